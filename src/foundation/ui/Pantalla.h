#pragma once

#include <QDialog>

class QLineEdit;
class QWidget;

namespace abarrix {

struct AppContext;

// A screen that opens others modally and hides itself while they are shown, so only one
// screen is visible at a time. Menus and every screen that calls another derive from it.
class Pantalla : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Shows `otra` modally with this screen hidden, shows this one again afterwards and returns
    // the result of `otra`. This screen's own modal run goes on meanwhile.
    int abrir(QDialog& otra);

    void setVisible(bool visible) override;

protected:
    // Up and Down move between buttons, as Left and Right already do.
    void keyPressEvent(QKeyEvent* event) override;
    // A caption longer than its button is shown in a smaller font rather than cut.
    void showEvent(QShowEvent* event) override;

private:
    bool m_cediendo = false;  // hidden only while a screen it opened is shown
    QByteArray m_geometria;   // where it was when last hidden
};

// A box the user types in is white; one only shown is read-only on aqua.
void MarcarEditable(QLineEdit* caja, bool editable);

// Full-screen screens are 1024 × 768.
void PantallaCompleta(QWidget* form);

// The shop's configured look: form, label, button, edit, combo, grid, check box, masked edit,
// group box and panel fonts and the labels' colour; the logo `Image9` from utilitarios/Log1.bmp;
// the web panel sized, placed and loaded. Group boxes and panels are entered one level down.
void AplicarFuentes(QWidget* form, AppContext& ctx);

// What every screen does on creation: AplicarFuentes, the help and advert panels loaded, and
// the caption set to TituloVentanas.
void PrepararPantalla(QWidget* form, AppContext& ctx);

}  // namespace abarrix
