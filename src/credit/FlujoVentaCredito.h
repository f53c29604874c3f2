#pragma once

#include "credit/VentaCredito.h"

#include <optional>

namespace abarrix {

struct AppContext;

// The steps of the credit screen: identify the customer, check kind, state and limit for the
// sale, take the signer and, for a mixed payment, the credit part. Messages go through the
// context's prompter; the result is the credit to register with the sale.
class FlujoVentaCredito {
public:
    enum class Paso { Codigo, Repres, Parte, Listo, Cerrar };

    FlujoVentaCredito(AppContext& ctx, double total);

    // Enter in the customer code box: where the focus goes next. A refusal of the customer
    // closes the screen; an unknown code keeps it on the code.
    Paso enterCodigo(const QString& codigo);
    Paso enterRepres(const QString& repres);
    Paso enterParte(const QString& texto);

    const std::optional<ClienteCredito>& cliente() const { return m_cliente; }
    bool mixto() const;
    bool listo() const { return m_listo; }
    double total() const { return m_total; }
    // The customer's limit and debt of the kind at hand, as the screen shows them.
    double deudaMaxima() const;
    double deudaActual() const;
    // The customer's debt of the other kind (receipt debt on a notebook sale and the other way
    // round), so the screen shows all the customer owes: the unpaid rest of a notebook payment
    // is receipt debt.
    double otraDeuda() const;
    // The accepted credit (RUT, signer, part); none until the screen is ready.
    std::optional<DatosCredito> credito() const;

private:
    AppContext& m_ctx;
    double m_total;
    std::optional<ClienteCredito> m_cliente;
    QString m_repres;
    double m_parte = 0;
    bool m_listo = false;
};

}  // namespace abarrix
