#pragma once

#include "credit/FlujoVentaCredito.h"
#include "credit/ui/BusquedaCliente.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TVentaCredito;
}

namespace abarrix {

struct AppContext;
namespace reports {
class SalidaQt;
}

// The credit screen of the till: the customer, the signer and, for a mixed payment, the credit
// part. It hands back the accepted credit; the till registers it together with the sale.
class TVentaCredito : public Pantalla {
    Q_OBJECT
public:
    explicit TVentaCredito(AppContext& ctx, QWidget* parent = nullptr);
    ~TVentaCredito() override;

    // Shows the screen for a sale of `total` (Till.TipoCreditoVenta set by the till).
    std::optional<DatosCredito> pedir(const QString& caption, const QString& titulo, double total);

protected:
    void done(int resultado) override;

private:
    void ir(FlujoVentaCredito::Paso paso);
    void mostrarCliente();
    void limpiar();
    void prepararParte();
    void buscar();
    void imprimir();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TVentaCredito> ui;
    std::unique_ptr<FlujoVentaCredito> m_flujo;
    std::optional<DatosCredito> m_credito;
    BusquedaCliente m_busqueda;
    std::unique_ptr<reports::SalidaQt> m_salida;
    bool m_cerrando = false;  // closing after a refusal: no question
};

}  // namespace abarrix
