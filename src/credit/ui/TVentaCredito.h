#pragma once

#include "credit/FlujoVentaCredito.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TVentaCredito;
}

namespace abarrix {

struct AppContext;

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

    AppContext& m_ctx;
    std::unique_ptr<Ui::TVentaCredito> ui;
    std::unique_ptr<FlujoVentaCredito> m_flujo;
    std::optional<DatosCredito> m_credito;
    bool m_cerrando = false;  // closing after a refusal: no question
};

}  // namespace abarrix
