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
struct AppContext;

// The maintenance menu: the master-data screens, each after its privilege check.
class TMenuMantencion : public Pantalla {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` is true when the user, or a second user asked for, holds level n
    // or more.
    TMenuMantencion(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TMenuMantencion() override;

    // The product screen, created on first use and kept.
    TMantProductos& mantProductos();

    // Closing leaves the focus on Productos for the next visit.
    void done(int result) override;

private:
    void abrirProductos();
    void abrirClientes();

    std::unique_ptr<Ui::TMenuMantencion> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::unique_ptr<TMantProductos> m_productos;
    std::unique_ptr<TMantClientes> m_clientes;
};

}  // namespace abarrix
