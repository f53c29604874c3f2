#pragma once

#include "credit/CancelaCredito.h"
#include "credit/VentaCredito.h"

#include <optional>

namespace abarrix {

struct AppContext;

// The steps of the debt payment screen: look the customer up with both debts, propose the
// amount of the chosen debt, check it and pay. Messages go through the context's prompter.
class PagoDeuda {
public:
    enum class Paso { Codigo, Combo, Monto, Pagar, Cerrar, Terminado };

    explicit PagoDeuda(AppContext& ctx);

    Paso enterCodigo(const QString& codigo);
    // Enter in the debt kind: the amount proposed (the whole debt), or no value after a refusal.
    std::optional<double> enterCombo(TipoDeuda tipo);
    Paso enterMonto(TipoDeuda tipo, const QString& texto, MomentoPago momento = MomentoPago::Enter);
    // PAGAR with an accepted amount: the payment is recorded whole or not at all.
    Paso pagar(TipoDeuda tipo, const QString& texto);

    const std::optional<ClienteCredito>& cliente() const { return m_cliente; }
    double saldo() const { return m_saldo; }
    void limpiar() { m_cliente.reset(); }

private:
    AppContext& m_ctx;
    std::optional<ClienteCredito> m_cliente;
    double m_saldo = 0;
};

}  // namespace abarrix
