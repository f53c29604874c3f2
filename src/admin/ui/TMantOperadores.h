#pragma once

#include "admin/Operadores.h"
#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TMantOperadores;
}

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// The operators screen "Mantención Usuarios": new operators by login, changes and deletion;
// or, in password-change mode, only the password of the operator logged in.
class TMantOperadores : public Pantalla {
    Q_OBJECT
public:
    explicit TMantOperadores(AppContext& ctx, QWidget* parent = nullptr);
    ~TMantOperadores() override;

    // Set by the menu before each opening: the mode, its caption and the access types the
    // operator logged in may give.
    void preparar(bool cambioClave);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    enum class Modo { Navegando, IngresandoLogin, Nuevo, Modificando, CambioClave };

    void nuevo();
    bool enterLogin();
    bool enterRut();
    bool enterClave();
    void modificar();
    void eliminar();
    void cancelar();
    void grabar();
    std::optional<QString> elegirOperador(const QString& titulo);
    void iniciarCambioClave();
    void mostrar(const Operador& o);
    Operador leer() const;
    void editar(bool visible);
    void fijarRut(const QString& guardado);
    void navegar();
    void enfocar(MantOperadores::Campo campo);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TMantOperadores> ui;
    MantOperadores m_mant;
    ConfirmacionClave m_clave;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    Modo m_modo = Modo::Navegando;
    bool m_cambioClave = false;
    bool m_abriendo = false;  // prepared by the menu, not yet shown
    bool m_rutValidado = false;
    bool m_claveTocada = false;
};

}  // namespace abarrix
