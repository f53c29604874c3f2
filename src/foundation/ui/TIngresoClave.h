#pragma once

#include "foundation/Login.h"
#include "foundation/SegundoUsuario.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TIngresoClave;
}

namespace abarrix {

struct AppContext;

// The password screen: the main login at the start screen, and the second user who authorises
// one operation. The user box keeps its text between showings; a password is cleared once it
// has been checked.
class TIngresoClave : public QDialog, public SegundoUsuario {
    Q_OBJECT

public:
    // `claveInicial` is the password box's first text (the owner's first password).
    TIngresoClave(AppContext& ctx, Ingreso& ingreso, const QString& claveInicial, QWidget* parent = nullptr);
    ~TIngresoClave() override;

    // The main login, modally. True when it succeeded.
    bool ingresoPrincipal();
    bool pedir(const QString& usuarioPrefijado = {}) override;

    // Readies a showing in `modo`, with `usuarioPrefijado` in the user box when given; the two
    // above do this before they show the screen.
    void preparar(ModoIngreso modo, const QString& usuarioPrefijado = {});
    // Whether the last showing ended with a successful check.
    bool exito() const { return m_exito; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool usuarioConfirmado();
    void validar();
    void cerrar(int resultado);

    std::unique_ptr<Ui::TIngresoClave> ui;
    AppContext& m_ctx;
    Ingreso& m_ingreso;
    ModoIngreso m_modo = ModoIngreso::Principal;
    bool m_exito = false;
};

}  // namespace abarrix
