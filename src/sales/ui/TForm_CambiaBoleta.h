#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TForm_CambiaBoleta;
}

namespace abarrix {

struct AppContext;

// "Correlativo Boleta": sets the next receipt number of this register's counter. Opened from
// the till's receipt box with F2 (after the privilege check), pre-filled with the number shown.
class TForm_CambiaBoleta : public QDialog {
    Q_OBJECT
public:
    TForm_CambiaBoleta(AppContext& ctx, const QString& numero, QWidget* parent = nullptr);
    ~TForm_CambiaBoleta() override;

    // The number accepted, once the dialog was accepted.
    QString numero() const;

    // Creates the screen, shows it modally and destroys it: the new next number, or an empty
    // text when it was closed without change.
    static QString cambiar(AppContext& ctx, const QString& numero, QWidget* parent = nullptr);

private:
    void aceptar();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TForm_CambiaBoleta> ui;
};

}  // namespace abarrix
