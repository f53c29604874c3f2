#pragma once

#include "foundation/Navegacion.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;

namespace Ui {
class TAyuda;
}

namespace abarrix {

class Pantalla;
class TFrm_Acerca;
struct AppContext;

// The help map: the menus of the program as labels, the caller's place highlighted.
class TAyuda : public QDialog {
    Q_OBJECT
public:
    explicit TAyuda(AppContext& ctx, QWidget* parent = nullptr);
    ~TAyuda() override;

    // The caller's context code (1 main menu, 2 sales floor, 21 sales...), set before showing.
    void setContexto(int contexto) { m_contexto = contexto; }
    int contexto() const { return m_contexto; }

    QLabel* etiqueta(EtiquetaMapa etiqueta) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void resaltar();
    void acercaDe();

    std::unique_ptr<Ui::TAyuda> ui;
    AppContext& m_ctx;
    std::array<QLabel*, kEtiquetasMapa> m_etiquetas{};
    std::unique_ptr<TFrm_Acerca> m_acerca;
    int m_contexto = 0;
};

// Shows the help map for `contexto` over `desde`, which steps aside meanwhile. The map is
// created on the first call and kept by `desde`.
void MostrarAyuda(Pantalla& desde, AppContext& ctx, int contexto);

}  // namespace abarrix
