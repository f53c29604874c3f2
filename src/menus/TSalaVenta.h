#pragma once

#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>

namespace Ui {
class TSalaVenta;
}

namespace abarrix {

struct AppContext;
class TAjusteCaja;
class TCancelaCredCli;
class TFormMenuBoletas;
class TOprVenta;

// The sales floor menu: selling, price changes, debt payments, cash adjustments and the daily
// reports.
class TSalaVenta : public Pantalla {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` as for the main menu.
    TSalaVenta(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TSalaVenta() override;

    // Closing leaves the focus on Ventas for the next visit.
    void done(int resultado) override;

private:
    void abrirVentas();
    void abrirModificaPrecios();
    void abrirCancelarDeuda();
    void abrirAjustes();
    void abrirCorrelativo();

    std::unique_ptr<Ui::TSalaVenta> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::unique_ptr<TOprVenta> m_oprVenta;      // made on first use
    std::unique_ptr<TAjusteCaja> m_ajusteCaja;  // made on first use
    std::unique_ptr<TCancelaCredCli> m_cancelaCredito;  // made on first use
    std::unique_ptr<TFormMenuBoletas> m_menuBoletas;    // made on first use
};

}  // namespace abarrix
