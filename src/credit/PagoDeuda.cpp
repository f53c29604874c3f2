/*
 * Drives the debt payment steps for one customer, who is held between calls. enterCodigo loads the
 * customer with both debts and keeps them only when some debt exists. enterCombo proposes the
 * chosen debt, enterMonto checks a typed amount and stores the balance left, and pagar records the
 * payment and forgets the customer. Each later step goes back to the code step when no customer is
 * held. Refusals and database errors are told through the context's prompter, and the returned
 * step tells the screen where to go next.
 */
#include "credit/PagoDeuda.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"

namespace abarrix {

PagoDeuda::PagoDeuda(AppContext& ctx) : m_ctx(ctx) {}

PagoDeuda::Paso PagoDeuda::enterCodigo(const QString& codigo)
{
    // The previous customer is dropped first, so a failed lookup leaves no customer for the later
    // steps.
    m_cliente.reset();
    bool sinTotales = false;
    std::optional<ClienteCredito> c;
    try {
        c = ClienteConDeudaLibreta(m_ctx.db, codigo, m_ctx.DeudaPrecioActual, &sinTotales);
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return Paso::Codigo;
    }
    if (!c) {
        m_ctx.prompter.information(QStringLiteral("Cliente no registrado."));
        return Paso::Codigo;
    }
    // A customer without a totals row cannot be paid for, so the step returns Cerrar instead of
    // asking for another code.
    if (sinTotales) {
        m_ctx.prompter.error(QStringLiteral("Cliente No se registra en totales. Contacte su distribuidor."));
        return Paso::Cerrar;
    }
    if (c->deudaBoleta == 0 && c->deudaLibreta == 0) {
        m_ctx.prompter.information(QStringLiteral("Cliente No Registra Deudas."));
        return Paso::Cerrar;
    }
    m_cliente = c;
    return Paso::Combo;
}

std::optional<double> PagoDeuda::enterCombo(TipoDeuda tipo)
{
    if (!m_cliente)
        return std::nullopt;
    const double b = m_cliente->deudaBoleta;
    const double l = m_cliente->deudaLibreta;
    if (tipo == TipoDeuda::Boleta && b == 0) {
        m_ctx.prompter.information(QStringLiteral("No Registra Deuda Boleta."));
        return std::nullopt;
    }
    if (tipo == TipoDeuda::Libreta && l == 0) {
        m_ctx.prompter.information(QStringLiteral("No Registra Deuda Libreta."));
        return std::nullopt;
    }
    // With a payment of 0, SaldoDeuda gives the amount proposed for that debt.
    return SaldoDeuda(tipo, 0, b, l);
}

PagoDeuda::Paso PagoDeuda::enterMonto(TipoDeuda tipo, const QString& texto, MomentoPago momento)
{
    if (!m_cliente)
        return Paso::Codigo;
    // Text that does not parse counts as 0, and RechazoPago then judges that amount.
    const double a = money::parse(texto).value_or(0);
    const QString rechazo = RechazoPago(tipo, a, m_cliente->deudaBoleta, m_cliente->deudaLibreta, momento);
    if (!rechazo.isEmpty()) {
        m_ctx.prompter.information(rechazo);
        return Paso::Monto;
    }
    m_saldo = SaldoDeuda(tipo, a, m_cliente->deudaBoleta, m_cliente->deudaLibreta);
    return Paso::Pagar;
}

PagoDeuda::Paso PagoDeuda::pagar(TipoDeuda tipo, const QString& texto)
{
    if (!m_cliente)
        return Paso::Codigo;
    const double a = money::parse(texto).value_or(0);
    // The notebook debt read at lookup goes both to the registration and to the confirmation text.
    const double l = m_cliente->deudaLibreta;
    Asignacion quedan;
    try {
        quedan = RegistrarPagoDeuda(m_ctx, m_cliente->rut, tipo, a, l);
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo registrar el pago; la deuda no cambió.\n") + e.message());
        // The customer is kept, so PAGAR can be pressed again.
        return Paso::Pagar;
    }
    // The customer is dropped before the confirmation, so a screen close after payment finds no
    // customer in progress.
    m_cliente.reset();
    m_ctx.prompter.information(ConfirmacionPago(tipo, a, l, quedan));
    return Paso::Terminado;
}

}  // namespace abarrix
