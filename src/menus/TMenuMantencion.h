#pragma once

#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>

namespace Ui {
class TMenuMantencion;
}

namespace abarrix {

class TMantProductos;
class TMantClientes;
class TMantOperadores;
class TMantImpuestos;
struct AppContext;

// The maintenance menu: the master-data screens, each after its privilege check, and
// (Ctrl+Shift+F10) the cancellation of every customer's due debt.
class TMenuMantencion : public Pantalla {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` is true when the user, or a second user asked for, holds level n
    // or more.
    TMenuMantencion(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TMenuMantencion() override;

    // `verificaPersona()` is true when the operator logged in typed their own password again;
    // "Cambio Clave" asks it first. Without one, the password change is refused.
    void setVerificaPersona(std::function<bool()> verificaPersona);
    // How the settings are reloaded everywhere after the taxes screen saved them.
    void setRecargarAjustes(std::function<void()> recargar);

    // The product screen, created on first use and kept.
    TMantProductos& mantProductos();

    // Closing leaves the focus on Productos for the next visit.
    void done(int result) override;

private:
    void abrirProductos();
    void abrirClientes();
    void abrirOperadores(bool cambioClave);
    void abrirImpuestos(bool familias);
    void abrirParametros();
    void abrirPromociones();
    template <typename T, typename Crear>
    void abrirHija(const QString& nombre, Crear crear);
    void cancelarDeudas();

    std::unique_ptr<Ui::TMenuMantencion> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::function<bool()> m_verificaPersona;
    std::function<void()> m_recargarAjustes;
    std::unique_ptr<TMantProductos> m_productos;
    std::unique_ptr<TMantClientes> m_clientes;
    std::unique_ptr<TMantOperadores> m_operadores;
    std::unique_ptr<TMantImpuestos> m_impuestos;
};

}  // namespace abarrix
