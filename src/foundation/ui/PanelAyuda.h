#pragma once

#include <QFrame>
#include <QHash>
#include <functional>
#include <memory>

class QLabel;

namespace Ui {
class PanelAyuda;
}

namespace abarrix {

class Database;
struct AppContext;

// Opens an address or file with the desktop's default application (a web address in the
// browser). Panels take another one in tests.
using Abridor = std::function<void(const QString&)>;
void AbrirDireccion(const QString& direccion);

// The help and advert panel carried by the screens: three help links (Ayuda1..3 with
// Lbl_Ayuda1..3), the advert pictures Afiche1..5 and the advert texts Texto1..3. A click on a
// picture or text opens its address.
class PanelAyuda : public QFrame {
    Q_OBJECT
public:
    explicit PanelAyuda(QWidget* parent = nullptr);
    ~PanelAyuda() override;

    // Loads the pictures and Link.txt of the data root and the help links' addresses.
    void cargar(const AppContext& ctx);
    void setAbridor(Abridor abridor) { m_abrir = std::move(abridor); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enlazar(QLabel* control, const QString& ayuda, const QString& destino);

    std::unique_ptr<Ui::PanelAyuda> ui;
    QHash<const QObject*, QString> m_destinos;
    Abridor m_abrir = AbrirDireccion;
};

// The web panel `MyWeb`: the shop's web address from CONFIG, opened in the browser on a click.
class TMyWeb : public QFrame {
    Q_OBJECT
public:
    explicit TMyWeb(QWidget* parent = nullptr);

    // Reads the address (the vendor's site when the shop has none or it cannot be read).
    void cargar(Database& db);
    QString direccion() const { return m_direccion; }
    void setAbridor(Abridor abridor) { m_abrir = std::move(abridor); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_enlace;
    QString m_direccion;
    Abridor m_abrir = AbrirDireccion;
};

}  // namespace abarrix
