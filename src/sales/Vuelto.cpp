/*
 * Drives the change screen without widgets. It keeps the screen's state in m_vista and writes the
 * payment's outcome into the shared till state in AppContext. preparar loads the sale's amounts
 * and clears the previous sale's money, and activar sets the layout and selects the first means of
 * payment. Each Enter or OK returns a PasoVuelto telling the screen where the focus goes. With
 * several means of payment enabled, OK only checks the document number; otherwise it needs
 * whole-number money and change, both worked out by Enter in the money box.
 */
#include "sales/Vuelto.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "sales/Gaveta.h"
#include "sales/RedondeoEfectivo.h"

namespace abarrix {

namespace {

// An amount as a plain number: no thousands, decimals only when it has them.
QString textoPlano(double valor)
{
    // Two fixed decimals, then trailing zeros and the dot are trimmed: 1500.50 becomes "1500.5"
    // and 1500.00 becomes "1500". A tiny negative that prints "-0.00" ends as "0".
    QString texto = QString::number(valor, 'f', 2);
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto == QStringLiteral("-0") ? QStringLiteral("0") : texto;
}

}  // namespace

const QStringList& MediosDePagoVuelto()
{
    static const QStringList medios{
        QStringLiteral("EFECTIVO"), QStringLiteral("T. CREDITO"), QStringLiteral("T. DEBITO"),
        QStringLiteral("CHEQUE"),   QStringLiteral("O. COMPRA"),  QStringLiteral("DOCUMENTO")};
    return medios;
}

std::optional<int> PuntosDeLaVenta(double afecto, double factorPuntos)
{
    // A zero factor would divide by zero, so no value is returned and the caller reports it.
    if (factorPuntos == 0)
        return std::nullopt;
    // The taxable amount over the factor, rounded: a taxable 15000 with factor 100 gives 150
    // points.
    return static_cast<int>(money::round(afecto / factorPuntos));
}

Vuelto::Vuelto(AppContext& ctx, Gaveta& gaveta) : m_ctx(ctx), m_gaveta(gaveta) {}

void Vuelto::preparar(double afecto, double exento, double total)
{
    m_vista.conMontos = true;
    m_vista.afecto = afecto;
    m_vista.exento = exento;
    m_vista.total = total;
    m_vista.redondeo = 0;  // until a payment method is chosen
    m_vista.aPagar = total;
    // Nothing of the previous sale's money is handed back with this one.
    EstadoTill& till = m_ctx.Till;
    till.VentaNoGrabada = false;
    till.DineroRecibido = till.VueltoEntregado = till.DineroMonto = till.VueltoMonto = 0;
    till.DineroTexto.clear();
    till.VueltoTexto.clear();
}

void Vuelto::activar()
{
    // A cash sale carries no document number of an earlier card sale.
    m_ctx.Till.NumeroDocumento.clear();
    m_vista.variosMedios = m_ctx.MediosDePago;
    m_vista.okCancela = !m_vista.variosMedios;
    m_vista.alto = m_vista.variosMedios ? 450 : 390;
    // Cash, at index 0, is selected first, which also works out its rounding.
    elegirMedio(0);
}

void Vuelto::elegirMedio(int indice)
{
    // An index outside the list falls back to cash.
    m_vista.medio = (indice >= 0 && indice < MediosDePagoVuelto().size()) ? indice : 0;
    const bool efectivo = esEfectivo();
    m_vista.documentoVisible = !efectivo;
    m_vista.dineroVisible = efectivo;
    m_vista.dineroEditable = efectivo;
    m_vista.vueltoVisible = efectivo;
    // The rounding is recomputed for each means chosen; only cash is rounded, so for a card aPagar
    // equals the total.
    m_vista.redondeo = RedondeoDelPago(m_ctx.RedondeoEfectivo, textoMedio(), m_vista.total);
    m_vista.aPagar = m_vista.total + m_vista.redondeo;
    // For other means the money box shows the exact, unrounded total; for cash it is left empty
    // for the cashier.
    m_vista.dinero = efectivo ? QString() : textoPlano(m_vista.total);
    m_vista.vuelto.clear();
}

PasoVuelto Vuelto::enterMedio() const
{
    return esEfectivo() ? PasoVuelto::IrADinero : PasoVuelto::IrADocumento;
}

PasoVuelto Vuelto::enterDocumento(const QString& documento)
{
    if (!documento.trimmed().isEmpty())
        return PasoVuelto::IrAOk;
    m_ctx.prompter.information(QStringLiteral("Debe ingresar Documento."));
    return PasoVuelto::Quedarse;
}

PasoVuelto Vuelto::enterDinero(const QString& texto)
{
    const std::optional<double> dinero = money::parse(texto);
    if (!dinero) {
        // An unreadable amount sets DineroRecibido to zero, so no earlier value is left behind.
        m_ctx.Till.DineroRecibido = 0;
        m_ctx.prompter.information(QStringLiteral("Escriba un monto válido"));
        return PasoVuelto::SeleccionarDinero;
    }
    m_vista.dinero = texto;
    m_ctx.Till.DineroRecibido = *dinero;
    // Zero closes the screen at once with no change worked out, after recording the means and
    // opening the drawer.
    if (*dinero == 0) {
        // The exact amount was paid, or the cashier skips the change.
        m_ctx.Till.MedioDePago = textoMedio();
        m_gaveta.abrir();
        return PasoVuelto::Cerrar;
    }
    // Change is measured against aPagar, the rounded amount: 5000 paid on an aPagar of 3490 gives
    // 1510.
    m_ctx.Till.VueltoEntregado = *dinero - m_vista.aPagar;
    if (m_ctx.Till.VueltoEntregado < 0) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar una cantidad de dinero mayor."));
        return PasoVuelto::SeleccionarDinero;
    }
    m_vista.vuelto = textoPlano(m_ctx.Till.VueltoEntregado);
    m_gaveta.abrir();
    return PasoVuelto::IrAOk;
}

PasoVuelto Vuelto::ok(const QString& dinero, const QString& documento)
{
    EstadoTill& till = m_ctx.Till;
    if (m_vista.variosMedios) {
        // With several means of payment, OK requires a document only for non-cash means; cash
        // amounts are not checked on this path.
        if (!esEfectivo() && documento.trimmed().isEmpty()) {
            m_ctx.prompter.information(QStringLiteral("Debe ingresar el número de documento"));
            return PasoVuelto::IrADocumento;
        }
        till.MedioDePago = textoMedio();
        if (!esEfectivo()) {
            m_vista.vuelto = QStringLiteral("0");
            till.NumeroDocumento = documento.trimmed();
        }
        return PasoVuelto::Cerrar;
    }

    till.NumeroDocumento.clear();
    // The typed texts go into the till state before validation, so they are stored even when OK is
    // refused.
    till.DineroTexto = dinero;
    till.VueltoTexto = m_vista.vuelto;
    if (dinero.trimmed().isEmpty()) {
        m_ctx.prompter.information(QStringLiteral(
            "Escriba con cuánto dinero le han pagado o simplemente escriba 0 y presione la tecla ENTER"));
        return PasoVuelto::SeleccionarDinero;
    }
    // Both boxes must hold whole numbers: the change is computed by Enter in the money box.
    for (const QString& texto : {dinero, m_vista.vuelto}) {
        if (!money::parseWhole(texto)) {
            m_ctx.prompter.error(QStringLiteral("\"%1\" no es un monto entero. Escriba el dinero "
                                                "recibido sin decimales y presione la tecla ENTER.")
                                     .arg(texto));
            return PasoVuelto::SeleccionarDinero;
        }
    }
    // The loop has already shown that both texts parse, so dereferencing parseWhole here is valid.
    till.DineroMonto = *money::parseWhole(dinero);
    till.MedioDePago = textoMedio();
    till.VueltoMonto = *money::parseWhole(m_vista.vuelto);
    return PasoVuelto::Cerrar;
}

bool Vuelto::escape()
{
    // A yes answer means "go back and register the sale", so the escape is refused. Only a no
    // marks the sale as unregistered and lets the screen close.
    if (m_ctx.prompter.question(
            QStringLiteral("¡¡ ESTA VENTA NO SE GRABO !! ¿ DESEA CONTINUAR Y GRABAR ESTA VENTA ?")))
        return false;
    m_ctx.Till.VentaNoGrabada = true;
    return true;
}

std::optional<int> Vuelto::puntosDeLaVenta()
{
    // A sale's points go to a customer once; the screen may still be opened to redeem.
    if (m_ctx.Till.PuntosAbonados)
        return 0;
    // Points come from the taxable amount only; exempt amounts earn none.
    const std::optional<int> puntos = PuntosDeLaVenta(m_vista.afecto, m_ctx.FactorPuntos);
    if (!puntos)
        m_ctx.prompter.error(QStringLiteral(
            "No se pueden calcular los puntos de la venta: el Factor de Puntos es 0."));
    return puntos;
}

void Vuelto::limpiar()
{
    // Only the screen's amounts are cleared; the till state is left for preparar to reset on the
    // next sale.
    m_vista.conMontos = false;
    m_vista.afecto = 0;
    m_vista.exento = 0;
    m_vista.total = 0;
    m_vista.redondeo = 0;
    m_vista.aPagar = 0;
    m_vista.dinero.clear();
    m_vista.vuelto.clear();
}

QString Vuelto::textoMedio() const
{
    // elegirMedio, which activar calls, keeps m_vista.medio within the list.
    return MediosDePagoVuelto().at(m_vista.medio);
}

}  // namespace abarrix
