/*
 * Drives the till's operation screen from start to registration: seller code, receipt number,
 * product entry, then either a fast cash path or the operation path (type, discount, payment). Box
 * texts, focus and enabled flags live in m_vista; the three sales' running amounts and flags
 * shared with other screens live in ctx.Till; other screens are reached through EntornoOprVenta.
 * Every path ends in registrarVenta, which writes the sale, reads the next receipt number in the
 * same transaction, queues the receipt print and calls nuevaOperacion to reset the screen.
 * Database work goes through conBase, which reports a failure and lets the step continue.
 * enUnaTransaccion groups a step's reads into one transaction when one can be opened.
 */
#include "sales/OprVenta.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/ConBase.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "sales/Correlativos.h"
#include "sales/Descuento.h"
#include "sales/Promociones.h"
#include "sales/RedondeoEfectivo.h"
#include "sales/VentaTemporal.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace abarrix {

namespace {

// Messages shared by more than one step.
const QString kVendedorInvalido = QStringLiteral("Debe ingresar un código de vendedor mayor o igual a 0.");
const QString kBoletaInvalida = QStringLiteral("Debe ingresar un número de boleta mayor o igual a 0.");
const QString kIngresoAnulado = QStringLiteral("Ingreso de Productos Anulado.");
const QString kSinProductos = QStringLiteral("No hay productos ingresados para realizar la venta.");
const QString kOperacionExitosa = QStringLiteral("Operación Exitosa.");
const QString kCaptionCredito = QStringLiteral("El Abarrix v.2004 - Venta a Crédito");
const QString kTituloCredito = QStringLiteral("Venta a Crédito");
const QString kErrorTotal = QStringLiteral(
    "EXISTE UN ERROR EN EL TOTAL DE LA VENTA, POR FAVOR SUMAR MANUALMENTE LOS VALORES DE LA PANTALLA "
    "OPERACION TIPO VENTA...");
const QString kFaltaImpresora = QStringLiteral(
    "¡¡ Falta conectar la impresora de boletas  o Desactive la  casilla Imprimir Boleta !!");

// A box holding a whole number above 0.
bool esNumeroPositivo(const QString& texto)
{
    // toLongLong rejects decimals and letters, so "12.5", "abc" or an empty box fail; "0" parses
    // but is refused by the n > 0 test.
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok && n > 0;
}

// Goods that leave or come back without being sold (shrinkage, cash return, donation, owner's
// withdrawal, own production) are recorded without a receipt, whatever MinimoBoleta says.
bool llevaBoleta(int tipo)
{
    // The codes are those of codigoTipo: 2..5 for the shrinkage-screen types and 15 for
    // Elaboración. Codes 0, 1, 6, 7 and 25 can draw a receipt.
    return tipo != 2 && tipo != 3 && tipo != 4 && tipo != 5 && tipo != 15;
}

// What the cash rounding of a payment through the change screen adds to the register: sales and
// bottles going out bring the rounded amount in; bottles coming in pay it out. Nothing else is
// paid through the change screen, and nothing else is rounded.
double redondeoDeCaja(bool activo, int tipo, const DatosRegistroVenta& d)
{
    // Example: a rounding of 3 is registered as -3 for Envase Entra (code 6) and as +3 for a sale
    // (code 0) or Envase Sale (code 7).
    if (tipo != 0 && tipo != 6 && tipo != 7)
        return 0;
    const double redondeo = RedondeoDelPago(activo, d.FORMAPAGO, d.TOTALVENTA);
    return tipo == 6 ? -redondeo : redondeo;
}

// After a cash or credit sale that drew a receipt the counter has advanced: the till shows the
// next number again.
bool avanzaBoleta(int tipo, double totalPagar, double minimoBoleta)
{
    // Example: with MinimoBoleta 1000, a cash sale of 800 leaves the shown number as it is, while
    // one of 1200 moves it on.
    return totalPagar >= minimoBoleta && (tipo == 0 || tipo == 1);
}

QString textoBoleta(const std::optional<qint64>& numero)
{
    // With no number, the box is left empty, and iniciarVenta then refuses to start a sale until
    // one is typed.
    return numero ? QString::number(*numero) : QString();
}

bool esPagoConTarjeta(const QString& medio)
{
    const QString m = medio.trimmed();
    // These two means of payment keep imprimirPendiente from printing the receipt.
    return m == QLatin1String("T. CREDITO") || m == QLatin1String("T. DEBITO");
}

}  // namespace

// The index is the ComboTipo item; codigoTipo turns it into the operation code that is registered.
const QStringList OprVenta::kTipos{
    QStringLiteral("Venta"),        QStringLiteral("Merma"),        QStringLiteral("Dev.Contado"),
    QStringLiteral("Donación"),     QStringLiteral("Dueño"),        QStringLiteral("Envase Entra"),
    QStringLiteral("Envase Sale"),  QStringLiteral("Dev. Crédito"), QStringLiteral("Elaboración")};
const QStringList OprVenta::kPagos{QStringLiteral("Mesa"), QStringLiteral("Contado"), QStringLiteral("Crédito"),
                                   QStringLiteral("Ctdo/Crdto")};
const QStringList OprVenta::kTiposCredito{QStringLiteral("Boleta"), QStringLiteral("Libreta")};

int OprVenta::codigoTipo(int item)
{
    // Item 7 (Dev. Crédito) gives 25 and item 8 (Elaboración) gives 15. An item out of range falls
    // back to 0, a plain sale.
    static constexpr int codigos[] = {0, 2, 3, 4, 5, 6, 7, 25, 15};
    return item >= 0 && item < int(std::size(codigos)) ? codigos[item] : 0;
}

OprVenta::OprVenta(AppContext& ctx, EntornoOprVenta& entorno) : m_ctx(ctx), m_entorno(entorno) {}

// ---------------------------------------------------------------- showing and preparing

void OprVenta::mostrar()
{
    // Deletes this register's temporary lines and promotion units before the screen is shown, so
    // no earlier sale is left to be paid.
    conBase([&] {
        BorrarVentasDeCaja(m_ctx.db, m_ctx.CajaActual);
        BorrarPromocionesDeCaja(m_ctx.db, m_ctx.CajaActual);
    });
    // The sales' running state is reset to match the emptied tables.
    m_ctx.Till.Ventas = {};
    m_enCurso = false;  // its lines are gone: nothing of it may stay on screen to be paid
    m_vista.ventaPendiente = false;
    m_vista.descuentoSoloLectura = false;
    m_vista.boletaSoloLectura = true;
    m_ctx.Till.PromocionAplicada = false;
    m_ctx.Till.DescuentoPromociones = 0;
}

void OprVenta::activar()
{
    // Activation always starts on sale 1; iniciarVenta may choose another sale later.
    m_ctx.Till.VentaActual = 1;
    // A sale already in progress keeps its screen and its lines.
    if (!m_enCurso)
        prepararNuevaOperacion();
}

void OprVenta::prepararNuevaOperacion()
{
    // The receipt read, the pending print and the line delete of nuevaOperacion share one
    // transaction when one can be opened.
    enUnaTransaccion([this] { nuevaOperacion(); });
}

void OprVenta::nuevaOperacion(bool trasRegistro)
{
    // While no operation has been registered yet (m_ultimoTipo is -1), the number is read
    // unconditionally.
    if (m_ultimoTipo == -1)
        mostrarSiguienteBoleta();
    // The previous operation's receipt prints before the boxes are cleared, inside the caller's
    // transaction.
    imprimirPendiente();
    if (avanzaBoleta(m_ultimoTipo, m_ultimoTotalPagar, m_ctx.MinimoBoleta)) {
        // After a registration, the number read in that registration's transaction is reused,
        // which saves a second read.
        if (trasRegistro && m_boletaSiguiente)
            m_vista.Boleta = *m_boletaSiguiente;
        else
            mostrarSiguienteBoleta();
    }
    // Dropped so a number read for one operation is never shown after a later one that read none.
    m_boletaSiguiente.reset();

    m_vista.Subtotal.clear();
    m_vista.Descuento.clear();
    m_vista.Total.clear();
    m_vista.descuentoSoloLectura = false;
    m_vista.grillaHabilitada = false;
    m_vista.tipo = Venta;
    m_vista.pago = Contado;
    m_vista.pagoHabilitado = false;
    m_vista.tipoCredito = 1;
    m_vista.tipoCreditoHabilitado = false;
    EstadoTill& till = m_ctx.Till;
    till.PromocionAplicada = false;
    till.DescuentoPromociones = 0;
    till.MedioDePago.clear();
    till.NumeroDocumento.clear();
    till.PuntosAbonados = false;

    // A registration's own transaction consumed the lines and their promotion units.
    if (!trasRegistro)
        borrarLineasVenta();
    // The cached afecto and exento amounts no longer match the emptied lines.
    lineasCambiadas();
    EstadoVenta& venta = till.venta();
    venta.SubtotalAcumulado = 0;
    venta.TotalAcumulado = 0;
    venta.MontoAfecto = 0;
    venta.MontoExento = 0;
    till.VentaTotalizada = 0;

    m_vista.Fecha = QDate::currentDate();
    m_enCurso = false;
    enfocar(Control::CodVendedor);
}

void OprVenta::mostrarSiguienteBoleta()
{
    std::optional<qint64> numero;
    // A failed read leaves numero empty and the box blank.
    conBase([&] { numero = SiguienteBoleta(m_ctx.db, m_ctx.ImpresoraCorrelativo); });
    m_vista.Boleta = textoBoleta(numero);
}

void OprVenta::imprimirPendiente()
{
    // Cleared first, so a print that fails or is skipped is never retried on the next operation.
    if (!m_impresionPendiente)
        return;
    m_impresionPendiente = false;
    // Printing needs the global setting, a payment other than card, a receipt the rules require,
    // and a print callback.
    if (!m_ctx.ImprimirBoleta || !m_impresionPermitida || !m_reciboNecesario || !m_imprimir)
        return;
    // The receipt's reads share one transaction (the next operation's, when it has one).
    enUnaTransaccion([this] {
        try {
            // Any standard exception from the print callback is reported as a missing printer; the
            // operation stays registered.
            m_imprimir(m_boletaPendiente);
        } catch (const std::exception&) {
            m_ctx.prompter.error(kFaltaImpresora);
        }
    });
}

void OprVenta::borrarLineasVenta()
{
    conBase([&] {
        // Both deletes commit together, and only when both succeeded, so the lines and their
        // promotion units never part.
        Transaction t(m_ctx.db);
        VentaTemporal(m_ctx.db, m_ctx.CajaActual, m_ctx.Till.VentaActual).borrar();
        // The units its promotions used go with the lines.
        BorrarPromocionesDeVenta(m_ctx.db, m_ctx.CajaActual, m_ctx.Till.VentaActual);
        t.commit();
    });
}

// ---------------------------------------------------------------- starting a sale

void OprVenta::enterCodVendedor()
{
    // The seller code must be a whole number above 0; otherwise the warning shows and the box is
    // reselected.
    if (!esNumeroPositivo(m_vista.CodVendedor)) {
        m_ctx.prompter.warning(kVendedorInvalido);
        enfocar(Control::CodVendedor, true);
        return;
    }
    enfocar(Control::Boleta, true);
}

void OprVenta::enterBoleta()
{
    // Once a promotion is applied the lines are fixed, so Enter on the receipt no longer reopens
    // product entry.
    if (!m_ctx.Till.PromocionAplicada)
        iniciarVenta();
}

void OprVenta::f2Boleta()
{
    // Changing the receipt number needs privilege level 1. An empty answer from the dialog keeps
    // the current number.
    if (!m_entorno.verificaPrivilegios(1))
        return;
    const QString nuevo = m_entorno.cambiarBoleta(m_vista.Boleta);
    if (!nuevo.isEmpty())
        m_vista.Boleta = nuevo;
    enfocar(Control::Boleta, true);
}

int OprVenta::elegirVenta() const
{
    int elegida = 1;
    conBase([&] {
        const std::array<bool, 3> conLineas = VentasConLineas(m_ctx.db, m_ctx.CajaActual);
        // The loop runs from 3 down to 1, so the lowest sale that has a total or lines wins.
        // Example: with lines in sales 2 and 3 it picks 2; with none it picks 1.
        for (int venta = 3; venta >= 1; --venta) {
            if (m_ctx.Till.Ventas[venta - 1].TotalAcumulado != 0 || conLineas[venta - 1])
                elegida = venta;
        }
    });
    return elegida;
}

void OprVenta::iniciarVenta()
{
    lineasCambiadas();  // the entry screen may change them, or another sale may be taken
    EstadoTill& till = m_ctx.Till;
    // Only an entry not yet totalized chooses the sale; after a totalize the till's current sale
    // is kept.
    if (till.VentaTotalizada == 0)
        till.VentaActual = elegirVenta();
    if (!esNumeroPositivo(m_vista.CodVendedor)) {
        m_ctx.prompter.warning(kVendedorInvalido);
        enfocar(Control::CodVendedor, true);
        return;
    }
    if (!esNumeroPositivo(m_vista.Boleta)) {
        m_ctx.prompter.warning(kBoletaInvalida);
        enfocar(Control::Boleta, true);
        return;
    }
    // Date and time are taken when entry starts and are printed later on this sale's receipt.
    const QDateTime ahora = QDateTime::currentDateTime();
    m_fechaVenta = ahora.toString(QStringLiteral("dd/MM/yyyy"));
    m_horaVenta = ahora.toString(QStringLiteral("hh:mm:ss"));
    // The entry screen may clear these flags; they are read as soon as ingresarProductos returns.
    till.ContinuarVenta = true;
    till.RevisarDescuentos = true;
    till.SonidoEspecial = false;
    m_enCurso = true;
    m_entorno.ingresarProductos();

    // An aborted entry ends here, and prepararNuevaOperacion deletes its lines.
    if (!till.ContinuarVenta) {
        m_ctx.prompter.information(kIngresoAnulado);
        m_entorno.sonido(rutaSonido(QStringLiteral("Abortar.wav")));
        prepararNuevaOperacion();
        return;
    }
    bool exceso = false;
    // Promotions, sums and the stock check share one transaction.
    enUnaTransaccion([&] {
        conBase([&] { AplicarPromocionesAutomaticas(m_ctx); });
        mostrarSumas();
        mostrarPromociones();
        exceso = hayExcesoStock(QStringLiteral("exede"));
    });
    // The fast path runs only when the entry turned RevisarDescuentos off and no line exceeds
    // stock.
    if (!till.RevisarDescuentos && !exceso)
        caminoRapido();
    else
        caminoOperacion();
}

void OprVenta::mostrarSumas()
{
    VentaTemporal::Sumas sumas;
    conBase([&] {
        const VentaTemporal venta(m_ctx.db, m_ctx.CajaActual, m_ctx.Till.VentaActual);
        sumas = venta.sumas();
        // Read here, where the lines were read anyway, for the payment that follows.
        m_afectoExento = venta.afectoExento();
    });
    m_vista.Total = monto(sumas.total);
    m_vista.Subtotal = monto(sumas.subtotal);
    m_vista.Descuento = monto(sumas.descuento);
}

// Once a promotion is applied its discount is the sale's discount and cannot be typed over.
void OprVenta::mostrarPromociones()
{
    if (!m_ctx.Till.PromocionAplicada)
        return;
    m_vista.Descuento = monto(m_ctx.Till.DescuentoPromociones);
    m_vista.descuentoSoloLectura = true;
}

bool OprVenta::hayExcesoStock(const QString& verbo)
{
    // Only ValidarSaldo 1 turns the check on.
    if (m_ctx.ValidarSaldo != 1)
        return false;
    std::optional<VentaTemporal::Exceso> exceso;
    // No value means no line exceeds stock, or the read failed and conBase already reported it;
    // either way the sale goes on.
    conBase([&] { exceso = VentaTemporal(m_ctx.db, m_ctx.CajaActual, m_ctx.Till.VentaActual).excesoStock(); });
    if (!exceso)
        return false;
    m_ctx.prompter.warning(QStringLiteral("Venta de producto ") + exceso->descripcion + QLatin1Char(' ') + verbo
                           + QStringLiteral(" disponible en Stock en ") + QString::number(exceso->exceso)
                           + QStringLiteral(" Unidades/Kilos. Favor ajustar"));
    return true;
}

// A fast totalize goes straight to the change screen and registers a cash sale. Leaving the
// change screen without recording it opens the operation path, where the sale can be paid
// again or cancelled.
void OprVenta::caminoRapido()
{
    EstadoTill& till = m_ctx.Till;
    const EstadoVenta& venta = till.venta();
    // The discount comes off the afecto amount only, and the result is never negative. Example:
    // afecto 1000 with discount 1500 pays 0.
    m_totalPagar = std::max(0.0, venta.MontoAfecto - numeroDe(m_vista.Descuento, 0));
    till.VentaNoGrabada = false;
    till.MedioDePago.clear();
    till.NumeroDocumento.clear();
    // The change screen records the means of payment and the document in the till state, and
    // registrarVenta reads them from there.
    m_entorno.entregarVuelto(numeroDe(m_vista.Total, 0), venta.MontoExento, venta.MontoAfecto);
    // Registered as code 0, a cash sale. A failure was already reported by registrar, and the sale
    // stays for the operation path.
    if (till.VentaNoGrabada || !registrar(0)) {
        caminoOperacion();
        return;
    }
    const bool especial = till.SonidoEspecial;
    m_entorno.limpiarVuelto();
    if (especial)
        sonidoEspecial();
}

void OprVenta::sonidoEspecial()
{
    const QString ruta = rutaSonido(QStringLiteral("cocacola.mid"));
    // Each outcome gets its own message, and a sound that played shows none.
    switch (m_entorno.sonido(ruta)) {
    case EntornoOprVenta::Sonido::Reproducido:
        return;
    case EntornoOprVenta::Sonido::SinArchivo:
        m_ctx.prompter.information(QStringLiteral("Operación Realizada con Exito, Pero Problema al leer archivo de sonido ")
                                   + ruta + QStringLiteral(". Contacte su distribuidor."));
        return;
    case EntornoOprVenta::Sonido::NoReproducido:
        if (m_ctx.prompter.question(QStringLiteral(
                "Operación Realizada con Exito, Pero Problemas al Reproducir Sonido. Desea Mas Información del Problema?")))
            m_ctx.prompter.information(QStringLiteral("No se pudo reproducir el archivo ") + ruta
                                       + QStringLiteral(": este equipo no tiene cómo reproducir ese formato."));
        return;
    }
}

void OprVenta::caminoOperacion()
{
    // The grid is enabled only here, after product entry or after a fast path that did not record.
    m_vista.grillaHabilitada = true;
    enfocar(Control::Grilla);
}

// ---------------------------------------------------------------- operation path

void OprVenta::enterGrilla()
{
    // Checked again: another register may have sold the last units since TOTALIZAR.
    if (hayExcesoStock(QStringLiteral("excede"))) {
        enfocar(Control::Grilla);
        return;
    }
    entrarComboTipo();
}

void OprVenta::masGrilla()
{
    // Same rule as Enter on the receipt: a sale with a promotion applied cannot be reopened for
    // entry.
    if (!m_ctx.Till.PromocionAplicada)
        iniciarVenta();
}

void OprVenta::f2Grilla()
{
    m_entorno.elegirPromocion();
    lineasCambiadas();
    // The sums and the promotion discount are read again only when a promotion ended up applied.
    if (m_ctx.Till.PromocionAplicada) {
        mostrarSumas();
        mostrarPromociones();
    }
    enfocar(Control::Grilla);
}

void OprVenta::entrarComboTipo()
{
    // Payment stays disabled until the type has been confirmed.
    m_vista.pagoHabilitado = false;
    enfocar(Control::ComboTipo);
}

void OprVenta::enterDescuento()
{
    // A promotion's discount is fixed, so Enter goes straight to payment.
    if (m_ctx.Till.PromocionAplicada) {
        habilitarPago();
        return;
    }
    const QString texto = m_vista.Descuento.trimmed();
    // More than 7 characters is taken as a scanned authorisation code, not as an amount.
    if (texto.size() > 7) {
        descuentoAutorizado(texto);
        return;
    }
    // Unparsable text becomes -1, so it is refused together with negative amounts.
    double descuento = numeroDe(texto, -1);
    if (descuento < 0) {
        m_ctx.prompter.warning(QStringLiteral("Monto de Descuento Incorrecto. Ingrese Nuevamente."));
        enfocar(Control::Descuento, true);
        return;
    }
    const double subtotal = numeroDe(m_vista.Subtotal, 0);
    // A zero subtotal means there are no lines to discount.
    if (subtotal == 0) {
        noHayProductos();
        return;
    }
    if (descuento == 0) {
        habilitarPago();
        return;
    }
    // Example in percent mode: subtotal 2000, DescuentoMaximo 10 and 5 typed give a limit of 200
    // and a discount of 100, which is accepted.
    double limite = m_ctx.DescuentoMaximo;
    if (m_ctx.DescuentoEnPorcentaje) {
        // The typed value is a percentage of the subtotal, and so is the limit.
        limite = subtotal * m_ctx.DescuentoMaximo / 100;
        descuento = descuento * subtotal / 100;
    }
    if (descuento > limite) {
        m_ctx.prompter.warning(QStringLiteral("El Descuento no puede Exceder el Máximo permitido."));
        m_vista.Descuento = QStringLiteral("0");
        enfocar(Control::Descuento, true);
        return;
    }
    if (m_ctx.DescuentoEnPorcentaje) {
        // Rounded to 2 decimals or to whole units, following MontosConDecimales. In amount mode
        // the typed value stays as it is.
        descuento = money::round(descuento, m_ctx.MontosConDecimales ? 2 : 0);
        m_vista.Descuento = monto(descuento);
    }
    aplicarDescuento(descuento);
}

// A supervisor's scanned card grants the configured percentage of the subtotal.
void OprVenta::descuentoAutorizado(const QString& codigo)
{
    // Refused when no key is configured or when the scanned code differs from it.
    if (m_ctx.ClavePermisoDescuento.isEmpty() || codigo != m_ctx.ClavePermisoDescuento) {
        m_vista.Descuento = QStringLiteral("0");
        m_ctx.prompter.warning(QStringLiteral("Permiso para Descuento Inválido."));
        enfocar(Control::Descuento, true);
        return;
    }
    // Example: subtotal 3000 and 5 percent give 150, shown and applied. This path does not check
    // DescuentoMaximo.
    const double subtotal = money::round(numeroDe(m_vista.Subtotal, 0));
    const double descuento = money::round(subtotal * m_ctx.PorcentajePermisoDescuento / 100);
    m_vista.Descuento = monto(descuento);
    aplicarDescuento(descuento);
}

void OprVenta::aplicarDescuento(double descuento)
{
    // The subtotal is read from the box again, and the total shown is subtotal minus discount.
    const double subtotal = numeroDe(m_vista.Subtotal, 0);
    m_vista.Total = monto(subtotal - descuento);
    // The lines are about to carry the discount, so the cached afecto and exento amounts are
    // dropped.
    lineasCambiadas();
    conBase([&] {
        // A failed write is reported by conBase, and the step still moves on to payment.
        AplicarDescuento(m_ctx.db, m_ctx.CajaActual, m_ctx.Till.VentaActual, subtotal, descuento);
    });
    habilitarPago();
}

void OprVenta::habilitarPago()
{
    m_vista.pagoHabilitado = true;
    enfocar(Control::ComboPago);
}

void OprVenta::noHayProductos()
{
    m_ctx.prompter.warning(kSinProductos);
    enfocar(Control::CodVendedor);
}

void OprVenta::enterTipo()
{
    // Sale and bottle types go to the discount box, shrinkage-like types to the shrinkage screen,
    // and Dev. Crédito to the credit type box. Elaboración registers at once.
    switch (m_vista.tipo) {
    case Venta:
    case EnvaseEntra:
    case EnvaseSale:
        m_vista.pagoHabilitado = true;
        enfocar(Control::Descuento, true);
        return;
    case Merma:
    case DevContado:
    case Donacion:
    case Dueno:
        tipoConMerma(m_vista.tipo);
        return;
    case DevCredito:
        // A credit return shows cash payment with the first credit type preselected.
        m_vista.pago = Contado;
        m_vista.tipoCredito = 1;
        m_vista.tipoCreditoHabilitado = true;
        enfocar(Control::ComboTipoCredito);
        return;
    case Elaboracion:
        // Registered as code 15 with nothing to pay, so no receipt is drawn.
        registrarPorTipo(codigoTipo(Elaboracion));
        return;
    }
}

void OprVenta::tipoConMerma(int item)
{
    // Privileges and the cause come from the environment. The registration callback stores the
    // auxiliary fields and sets nothing to pay before registrarVenta runs.
    abarrix::Merma merma(
        m_ctx, [this](int nivel) { return m_entorno.verificaPrivilegios(nivel); },
        [this](const TipoMerma& tipo) { return m_entorno.merma(tipo); },
        [this](int codigo, const QString& idAux, const QString& causaAux) {
            m_idAux = idAux;
            m_causaAux = causaAux;
            m_totalPagar = 0;
            // A DbError thrown here goes back to Merma::ejecutar, which reports it and returns
            // Fallo.
            registrarVenta(codigo);
        });
    // Success keeps the fresh operation set up by registrarVenta. Every other result clears the
    // auxiliary fields and returns to the type box.
    if (merma.ejecutar(*TipoMermaDelItem(item)) == abarrix::Merma::Resultado::Registrada) {
        m_ctx.prompter.information(kOperacionExitosa);
        return;
    }
    m_idAux.clear();
    m_causaAux.clear();
    enfocar(Control::ComboTipo);
}

// Goods that leave or come back without a sale: no receipt is drawn for them.
void OprVenta::registrarPorTipo(int tipo)
{
    m_totalPagar = 0;
    if (registrar(tipo))
        m_ctx.prompter.information(kOperacionExitosa);
}

void OprVenta::enterPago()
{
    // An empty subtotal box means no lines were summed.
    if (m_vista.Subtotal.trimmed().isEmpty()) {
        noHayProductos();
        return;
    }
    // This is the cash amount; the credit case replaces it with the whole afecto amount.
    m_totalPagar = m_ctx.Till.venta().MontoAfecto - numeroDe(m_vista.Descuento, 0);
    switch (m_vista.pago) {
    case Contado:
        contado();
        return;
    case Credito:
        recalcularAfectoExento();
        m_totalPagar = m_ctx.Till.venta().MontoAfecto;
        m_vista.tipoCreditoHabilitado = true;
        enfocar(Control::ComboTipoCredito);
        return;
    case Mesa:
        // Mesa and Ctdo/Crdto go to the credit screen with credit type 0 or 2; only Mesa sets a
        // credit mode.
        m_ctx.Till.TipoCreditoVenta = 0;
        m_ctx.Till.ModoCredito = QStringLiteral("ME");
        break;
    case CtdoCrdto:
        m_ctx.Till.TipoCreditoVenta = 2;
        m_ctx.Till.ModoCredito.clear();
        break;
    }
    const bool mesa = m_vista.pago == Mesa;
    // Elaboración paid this way registers as code 15; anything else registers as credit, code 1.
    if (!ventaCredito(mesa ? QStringLiteral("El Abarrix v.2004 - Mesa") : kCaptionCredito,
                      mesa ? QStringLiteral("Mesas") : kTituloCredito, m_vista.tipo == Elaboracion ? 15 : 1))
        enfocar(Control::ComboPago, true);
}

void OprVenta::enterTipoCredito()
{
    // A credit return keeps the amounts as they are and registers as code 25.
    const bool devolucion = m_vista.tipo == DevCredito;
    m_ctx.Till.TipoCreditoVenta = m_vista.tipoCredito;
    m_ctx.Till.ModoCredito.clear();
    if (!devolucion) {
        recalcularAfectoExento();
        m_totalPagar = m_ctx.Till.venta().MontoAfecto;
        m_entorno.limpiarVuelto();
    }
    if (!ventaCredito(devolucion ? QStringLiteral("El Abarrix v.2004 - Devolución Cédito") : kCaptionCredito,
                      devolucion ? QStringLiteral("Devolución Crédito") : kTituloCredito,
                      devolucion ? codigoTipo(DevCredito) : 1))
        enfocar(Control::ComboPago);
}

bool OprVenta::ventaCredito(const QString& caption, const QString& titulo, int tipo)
{
    EstadoTill& till = m_ctx.Till;
    // Cleared first, so a cancelled or failed credit leaves no trace of an earlier one.
    till.CreditoRegistrado = false;
    till.ParteContado = 0;
    const double total = numeroDe(m_vista.Total, 0);
    // The credit screen returns the customer's data, or nothing when it is cancelled.
    m_credito = m_entorno.ventaCredito(caption, titulo, total);
    if (!m_credito)
        return false;
    m_credito->DESCUENTOTOT = -numeroDe(m_vista.Descuento, 0);
    m_credito->CAJA = m_ctx.NumeroCajaActual;
    m_credito->TOTAL = total;
    m_credito->TEMPORAL = till.VentaActual;
    m_credito->TIPO = m_vista.tipo;
    m_credito->TIPOPAGO = m_vista.pago;
    m_credito->TIPOCREDITO = till.TipoCreditoVenta;
    // The customer's RUT is registered as the sale's auxiliary identifier.
    m_idAux = m_credito->RUT;
    // registrarVenta sees m_credito set and takes the credit registration.
    const bool hecho = registrar(tipo);
    // Reset either way, so the next cash registration is not taken as credit.
    m_credito.reset();
    if (!hecho) {
        m_idAux.clear();
        return false;
    }
    till.CreditoRegistrado = true;
    m_ctx.prompter.information(QStringLiteral("Operación Crédito Registrada OK."));
    return true;
}

void OprVenta::contado()
{
    EstadoTill& till = m_ctx.Till;
    const double descuento = numeroDe(m_vista.Descuento, 0);
    recalcularAfectoExento();
    const double total = numeroDe(m_vista.Total, 0);
    const double subtotal = numeroDe(m_vista.Subtotal, 0);
    // A total that differs from subtotal minus discount by more than half a cent is reported but
    // does not stop the sale.
    if (std::abs(total - (subtotal - descuento)) > 0.005)
        m_ctx.prompter.error(kErrorTotal);
    const EstadoVenta& venta = till.venta();
    // Never negative, and it decides below whether a receipt is drawn.
    m_totalPagar = std::max(0.0, venta.MontoAfecto);
    till.NumeroDocumento.clear();
    till.VentaNoGrabada = false;
    // The afecto amount is given as total minus exempt, so it already has the discount off.
    m_entorno.entregarVuelto(total, venta.MontoExento, total - venta.MontoExento);
    // Leaving the change screen without recording returns to the grid with the sale intact.
    if (till.VentaNoGrabada) {
        enfocar(Control::Grilla);
        return;
    }
    // The change screen is cleared only after a successful registration.
    if (!registrar(codigoTipo(m_vista.tipo)))
        return;
    m_entorno.limpiarVuelto();
}

void OprVenta::recalcularAfectoExento()
{
    // The cached amounts are reused until lineasCambiadas drops them. A failed read leaves both
    // amounts at zero.
    if (!m_afectoExento) {
        conBase([&] {
            m_afectoExento = VentaTemporal(m_ctx.db, m_ctx.CajaActual, m_ctx.Till.VentaActual).afectoExento();
        });
    }
    const VentaTemporal::AfectoExento montos = m_afectoExento.value_or(VentaTemporal::AfectoExento{});
    EstadoVenta& venta = m_ctx.Till.venta();
    venta.MontoAfecto = montos.afecto;
    venta.MontoExento = montos.exento;
}

// ---------------------------------------------------------------- registration

void OprVenta::registrarVenta(int tipo)
{
    EstadoTill& till = m_ctx.Till;
    // Unlocks the discount box for the next operation.
    m_vista.descuentoSoloLectura = false;
    DatosRegistroVenta d;
    d.TEMPORAL = till.VentaActual;
    d.TIPOVENTA = tipo;
    d.SUBTOTALVENTA = numeroDe(m_vista.Subtotal, 0);
    d.DESCUENTOVENTA = numeroDe(m_vista.Descuento, 0);
    d.TOTALVENTA = numeroDe(m_vista.Total, 0);
    d.USUARIO = m_ctx.UsuarioActual;
    d.TIPOCREDITO = m_vista.tipoCredito + 1;
    d.IDAUX = m_idAux;
    d.CAUSAAUX = m_causaAux;
    const bool conBoleta = llevaBoleta(tipo);
    // Example with MinimoBoleta 500 and RegistrarBoleta on: a sale paying 499 is registered
    // without a receipt, and one paying 500 with one.
    d.OPERCONBOL = conBoleta && m_totalPagar >= m_ctx.MinimoBoleta && m_ctx.RegistrarBoleta ? 1 : 0;
    d.TIPOCREDITOAUX = till.TipoCreditoVenta;
    d.TOTALCONBOL = till.ParteContado;
    d.CAJA = m_ctx.NumeroCajaActual;
    d.CODVENDEDOR = m_vista.CodVendedor.trimmed().toInt();
    d.AFECTO = till.venta().MontoAfecto;
    d.DOCUMENTO = till.NumeroDocumento;
    d.FORMAPAGO = till.MedioDePago;

    // What the next operation needs from the database is done in the registration's transaction:
    // the sale's promotion units go with its lines, and the next receipt number is read there.
    const bool avanza = avanzaBoleta(tipo, m_totalPagar, m_ctx.MinimoBoleta);
    const auto paraLaSiguiente = [&](Database& db) {
        BorrarPromocionesDeVenta(db, m_ctx.CajaActual, till.VentaActual);
        m_boletaSiguiente.reset();
        // The next number is read only when this operation advances the counter.
        if (avanza)
            m_boletaSiguiente = textoBoleta(SiguienteBoleta(db, m_ctx.ImpresoraCorrelativo));
    };
    VentaRegistrada venta;
    // Credit path, taken when ventaCredito has just filled m_credito.
    if (m_credito) {
        venta = RegistraVentaCredito(m_ctx.db, d, *m_credito,
                                     [&](Database& db, const VentaRegistrada&) { paraLaSiguiente(db); });
    } else {
        // The rounding is worked out before the transaction and written inside it, under the new
        // operation number.
        const double redondeo = redondeoDeCaja(m_ctx.RedondeoEfectivo, tipo, d);
        TrabajoDeVenta trabajo;
        trabajo.despues = [&](Database& db, const VentaRegistrada& v) {
            RegistrarRedondeo(db, v.NROOPERACION, d.CAJA, redondeo, d.USUARIO);
            paraLaSiguiente(db);
        };
        venta = RegistraVenta(m_ctx.db, d, trabajo);
    }
    // A DbError from either registration leaves this method before this point, so none of the
    // state below changes on failure.
    m_ultimaVenta = venta;
    m_impresionPendiente = true;
    // Card payments are registered, but imprimirPendiente does not print their receipt.
    m_impresionPermitida = !esPagoConTarjeta(d.FORMAPAGO);
    // TipoBoleta "0" asks for a receipt whatever the amount, though only for types that carry one.
    m_reciboNecesario =
        conBoleta && (m_totalPagar >= m_ctx.MinimoBoleta || m_ctx.TipoBoleta == QLatin1String("0"));
    // A receipt shows the number it drew, or none: the till's next number belongs to the next one.
    const QString numero = venta.BOLETA > 0 ? QString::number(venta.BOLETA) : QString();
    m_boletaPendiente = {till.VentaActual, venta.BOLETA, venta.NROOPERACION, numero,       m_fechaVenta,
                         m_horaVenta,      d.TOTALVENTA, d.DESCUENTOVENTA,   d.AFECTO,     venta.lineas};
    // The cash part of a credit is used up by this registration.
    till.ParteContado = 0;
    m_ultimoTipo = tipo;
    m_ultimoTotalPagar = m_totalPagar;
    m_entorno.sonido(rutaSonido(QStringLiteral("Grabar.wav")));
    m_idAux.clear();
    m_causaAux.clear();
    // Resets the screen for the next operation, printing this receipt and showing the number read
    // above.
    nuevaOperacion(true);
}

bool OprVenta::registrar(int tipo)
{
    // Only DbError is caught; the sale stays on screen for another attempt.
    try {
        registrarVenta(tipo);
        return true;
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo registrar la operación; la venta sigue en pantalla.\n")
                             + e.message());
        return false;
    }
}

// ---------------------------------------------------------------- keys anywhere

void OprVenta::anular()
{
    // Asks first; on Yes, prepararNuevaOperacion deletes the lines.
    if (!m_ctx.prompter.question(QStringLiteral("¿Desea Anular la operación en curso?")))
        return;
    m_ctx.prompter.information(kIngresoAnulado);
    m_entorno.sonido(rutaSonido(QStringLiteral("Abortar.wav")));
    prepararNuevaOperacion();
}

void OprVenta::f4()
{
    // Points need the feature turned on and privilege level 1.
    if (m_ctx.PuntosActivos && m_entorno.verificaPrivilegios(1))
        m_entorno.puntaje();
}

void OprVenta::f10()
{
    // The drawer opens only when a port is configured.
    if (!m_ctx.PuertoGaveta.trimmed().isEmpty())
        m_entorno.abrirGaveta();
}

bool OprVenta::puedeCerrar()
{
    // A pending-sale flag blocks closing outright; a sale in progress asks first.
    if (m_vista.ventaPendiente)
        return false;
    if (m_enCurso && !m_ctx.prompter.question(QStringLiteral("Desea terminar la operación?")))
        return false;
    return true;
}

// ---------------------------------------------------------------- helpers

void OprVenta::lineasCambiadas()
{
    // Afecto and exento are computed again from the lines the next time they are needed.
    m_afectoExento.reset();
}

void OprVenta::enfocar(Control control, bool seleccionar)
{
    m_vista.foco = control;
    m_vista.seleccionar = seleccionar;
}

double OprVenta::numeroDe(const QString& texto, double siNoEs) const
{
    // Unparsable text gives siNoEs; the callers pass 0, or -1 to tell bad input apart.
    return money::parse(texto).value_or(siNoEs);
}

QString OprVenta::monto(double valor) const
{
    return money::format(valor, m_ctx.MontosConDecimales);
}

QString OprVenta::rutaSonido(const QString& archivo) const
{
    // Looks the file up in the sounds folder of the data root, ignoring case.
    return platform::findCaseInsensitive(m_ctx.root.sounds(), archivo);
}

void OprVenta::enUnaTransaccion(const std::function<void()>& pasos) const
{
    std::optional<Transaction> t;
    try {
        // A transaction that cannot be opened does not stop the steps.
        t.emplace(m_ctx.db);
    } catch (const DbError&) {
        // Without it each step works, or fails and says so, on its own.
    }
    // The steps run either way. Only an opened transaction is committed, and a failed commit is
    // reported through conBase.
    pasos();
    if (t)
        conBase([&] { t->commit(); });
}

bool OprVenta::conBase(const std::function<void()>& trabajo) const
{
    return ConBase(m_ctx.prompter, trabajo);
}

}  // namespace abarrix
