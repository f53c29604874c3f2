/*
 * Drives the credit screen as a small state machine. enterCodigo, enterRepres and enterParte each
 * return the next Paso, and credito yields data only after the last step has set m_listo. The
 * till's TipoCreditoVenta picks the figures shown, notebook for 1 and receipt otherwise, and a
 * value of 2 adds the credit-part step. enterParte also writes the cash part back into the till. A
 * later step called without an accepted customer sends the focus back to Codigo.
 */
#include "credit/FlujoVentaCredito.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"

namespace abarrix {

FlujoVentaCredito::FlujoVentaCredito(AppContext& ctx, double total) : m_ctx(ctx), m_total(total) {}

bool FlujoVentaCredito::mixto() const { return m_ctx.Till.TipoCreditoVenta == 2; }

double FlujoVentaCredito::deudaMaxima() const
{
    if (!m_cliente)
        return 0;
    // A mixed sale (2) shows the receipt limit and receipt debt.
    return m_ctx.Till.TipoCreditoVenta == 1 ? m_cliente->maxLibreta : m_cliente->maxBoleta;
}

double FlujoVentaCredito::deudaActual() const
{
    if (!m_cliente)
        return 0;
    return m_ctx.Till.TipoCreditoVenta == 1 ? m_cliente->deudaLibreta : m_cliente->deudaBoleta;
}

double FlujoVentaCredito::otraDeuda() const
{
    if (!m_cliente)
        return 0;
    return m_ctx.Till.TipoCreditoVenta == 1 ? m_cliente->deudaBoleta : m_cliente->deudaLibreta;
}

FlujoVentaCredito::Paso FlujoVentaCredito::enterCodigo(const QString& codigo)
{
    // State is cleared first, so a new code, even one that fails, discards the previous customer
    // and readiness.
    m_cliente.reset();
    m_listo = false;
    bool sinTotales = false;
    std::optional<ClienteCredito> c;
    try {
        c = ClienteConDeudaLibreta(m_ctx.db, codigo, false, &sinTotales);
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return Paso::Codigo;
    }
    if (!c) {
        m_ctx.prompter.information(QStringLiteral("Cliente no registrado."));
        return Paso::Codigo;
    }
    // A customer found without a totals row closes the screen instead of staying on the code box.
    if (sinTotales) {
        m_ctx.prompter.error(QStringLiteral("Problemas con la base. Contacte su distribuidor."));
        return Paso::Cerrar;
    }
    const QString rechazo = RechazoCredito(*c, m_ctx.Till.TipoCreditoVenta, m_total);
    if (!rechazo.isEmpty()) {
        m_ctx.prompter.information(rechazo);
        return Paso::Cerrar;
    }
    m_cliente = c;
    // The signer defaults to the customer's name until enterRepres replaces it.
    m_repres = c->nombre;
    return Paso::Repres;
}

FlujoVentaCredito::Paso FlujoVentaCredito::enterRepres(const QString& repres)
{
    if (!m_cliente)
        return Paso::Codigo;
    // At most 30 characters of the signer's name are kept.
    m_repres = repres.left(30);
    if (mixto())
        return Paso::Parte;
    m_listo = true;
    return Paso::Listo;
}

FlujoVentaCredito::Paso FlujoVentaCredito::enterParte(const QString& texto)
{
    if (!m_cliente)
        return Paso::Codigo;
    const QString rechazo = RechazoParteCredito(*m_cliente, texto, m_total, &m_parte);
    if (!rechazo.isEmpty()) {
        m_ctx.prompter.information(rechazo);
        return Paso::Parte;
    }
    // RechazoParteCredito has filled m_parte. A total of 10000 with a credit part of 6000 leaves
    // 4000 to be paid in cash.
    m_ctx.Till.ParteContado = m_total - m_parte;
    m_listo = true;
    return Paso::Listo;
}

std::optional<DatosCredito> FlujoVentaCredito::credito() const
{
    if (!m_listo || !m_cliente)
        return std::nullopt;
    DatosCredito d;
    d.RUT = m_cliente->rut;
    d.REPRES = m_repres;
    d.TOTAL = m_total;
    d.TIPOCREDITO = m_ctx.Till.TipoCreditoVenta;
    // The part is reported as 0 on any sale that is not mixed.
    d.PARTE = mixto() ? m_parte : 0;
    return d;
}

}  // namespace abarrix
