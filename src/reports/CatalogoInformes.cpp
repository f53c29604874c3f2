/*
 * Keeps one static catalogue of report definitions and turns the report options held in
 * `AppContext` and the dialog's choices into a ready template request or a message. Each
 * definition pairs a report id with its dialog mode, title, template file names and the text shown
 * when the dialog is cancelled; `definicion` and `informePorPlantilla` look entries up by id or by
 * template name. The menu calls `antesDelDialogo` before the dialog opens and `prepararInforme`
 * after it. Some reports first fill work tables through stored procedures, each inside its own
 * committed transaction, or sum rows themselves. Each `PedidoInforme` carries the template path
 * and positional parameters in the order the template expects.
 */
#include "reports/CatalogoInformes.h"

#include "data/Database.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "reports/OpcionesInforme.h"
#include "reports/TextoFecha.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace abarrix::reports {

namespace {

using V = ValorParametro;

// Cancellation text shared by every definition unless one is overridden after the list is built.
QString anulado()
{
    return QString::fromUtf8(kInformeAnulado);
}

QList<DefInforme> definiciones()
{
    using I = InformeCatalogo;
    // Builds one definition; every entry starts with the default cancellation text.
    const auto d = [](I id, std::optional<int> modo, const char* titulo, QStringList plantillas) {
        return DefInforme{id, modo, QString::fromUtf8(titulo), std::move(plantillas), anulado()};
    };
    // Lookups go by id, so entry order does not follow the enum; it matters only for the index
    // used below and for the first entry, which `definicion` falls back to.
    QList<DefInforme> lista{
        d(I::MovimientosCaja, 20, "Movimientos de Caja", {"InfMovCaja.rpt"}),
        d(I::MovimientosStock, 30, "Movimientos de Stock", {"InfStock.rpt"}),
        d(I::AjustesStock, 80, "Ajustes Autorizados Stock", {"infajusStock.rpt"}),
        d(I::Descuentos, 50, "Descuentos por Periodo", {"InfDescu.rpt"}),
        d(I::AjustesCaja, 20, "Ajustes Autorizados de Caja", {"InfAjuCaja.rpt"}),
        d(I::CuadroMercaderia, 200, "Cuadro de Mercaderías", {"cuadrome.rpt"}),
        d(I::ProductosVendidos, 200, "Cuadro de Mercaderías", {"prodvendidos.rpt"}),
        d(I::ListadoProveedores, std::nullopt, "", {"infprov.rpt"}),
        d(I::ComprasRealizar, 10, "Compras Totalizadas", {"CompNeg.rpt", "CompSala.rpt"}),
        d(I::ComprasTotalizadas, 50, "Compras Totalizadas", {"infCompras.rpt"}),
        d(I::ListadoCompras, 50, "Listado de Compras por Periodo", {"ListComp.rpt"}),
        d(I::DetalleOperacion, 60, "Detalle Operación Venta", {"detopvta.rpt"}),
        d(I::CartolaCliente, 31, "Cartola Cliente", {"infCartolaC.rpt"}),
        d(I::VariosDeudores, 50, "Varios Deudores", {"ListDeudor.rpt"}),
        d(I::UtilidadesPeriodo, 50, "Utilidades por Período", {"ReplUtil.rpt"}),
        d(I::VentasBrutas, 40, "Ventas Brutas", {"InfVtas.rpt"}),
        d(I::Inventario, 90, "Inventario de Productos", {"InfInven.rpt"}),
        d(I::Codificacion, 90, "Codificación de Productos", {"InfCodi.rpt"}),
        d(I::UtilidadesProducto, 30, "Utilidades por Producto", {"ReplUtilPr.rpt"}),
        d(I::Ranking, 100, "Ranking", {"ranking.rpt"}),
        d(I::VentasFamilia, 100, "Detalle Ventas por Familia", {"VtasFamilia.rpt"}),
        d(I::VentasPorBoleta, 50, "Ventas por Boleta", {"InfBoletas.rpt"}),
        d(I::DetallePorBoleta, 50, "Detalle de Boletas", {"InfDetVta.rpt"}),
        d(I::DetalleVentas, 50, "Detalle de Ventas", {"DetalleVentas.rpt"}),
        d(I::ResumenVentasFamilia, 101, "Resumen Ventas por Familia", {"VtasFamiliaRes.rpt"}),
        d(I::InventarioTotalizado, 90, "Inventario Totalizado", {"InfInvTot.rpt", "InfInvTotTodos.rpt"}),
        d(I::ListaCompras, 100, "Lista de Compras", {"ListaCompras.rpt"}),
    };
    // Index 10 is the ListadoCompras entry, so inserting or moving an earlier entry would give
    // this cancellation text to another report.
    lista[10].anulado = QStringLiteral("Emision Cancelada");
    return lista;
}

// The from date-time of the options: the from date, a blank and the from time (midnight when
// no time was ever confirmed).
QString textoDesde(const AppContext& ctx)
{
    // With an empty HoraDesde the trailing blank is trimmed away, leaving only the date, which the
    // template reads as that day's midnight.
    return (ctx.FechaDesde + QLatin1Char(' ') + ctx.HoraDesde).trimmed();
}

// The to date-time; with no time confirmed the period runs to the end of its last day. The
// templates take every moment before the next minute.
QString textoHasta(const AppContext& ctx)
{
    // An empty or blank HoraHasta becomes "23:59". A non-blank one is used as it stands,
    // untrimmed.
    const QString hora = ctx.HoraHasta.trimmed().isEmpty() ? QStringLiteral("23:59") : ctx.HoraHasta;
    return ctx.FechaHasta + QLatin1Char(' ') + hora;
}

// Wraps the from date-time text as a date-time parameter for the template.
V desdeFechaHora(const AppContext& ctx)
{
    return V::fechaHora(textoDesde(ctx));
}

// Wraps the to date-time text, with its "23:59" default, as a date-time parameter.
V hastaFechaHora(const AppContext& ctx)
{
    return V::fechaHora(textoHasta(ctx));
}

// Parses option text for use in a query bind. Invalid text throws `ErrorInforme` quoting the text,
// so a report never runs on a bad period.
QDateTime fechaHoraDe(const QString& texto)
{
    const QDateTime d = leerFechaHora(texto);
    if (!d.isValid())
        throw ErrorInforme(QStringLiteral("La fecha y hora \"%1\" no es válida.").arg(texto));
    return d;
}

// Date-only counterpart of `fechaHoraDe`; it also throws `ErrorInforme` on text that does not
// parse.
QDate fechaDe(const QString& texto)
{
    const QDate d = leerFecha(texto);
    if (!d.isValid())
        throw ErrorInforme(QStringLiteral("La fecha \"%1\" no es válida.").arg(texto));
    return d;
}

// A period of whole days: from the from date's start to just before the day after the to date.
QVariantMap periodoDias(const AppContext& ctx)
{
    // Queries compare with >= Desde and < Hasta. A period whose from and to dates are the same day
    // therefore spans exactly 24 hours from that day's midnight. Any option hour is ignored here.
    return {{QStringLiteral("Desde"), QDateTime(fechaDe(ctx.FechaDesde), QTime(0, 0))},
            {QStringLiteral("Hasta"), QDateTime(fechaDe(ctx.FechaHasta).addDays(1), QTime(0, 0))}};
}

// The template name is resolved against `ctx.root`. The filter fields keep their defaults unless
// the caller sets them.
PedidoInforme pedido(const AppContext& ctx, const QString& plantilla, QList<V> parametros)
{
    PedidoInforme p;
    p.archivo = rutaPlantilla(ctx.root, plantilla);
    p.parametros = std::move(parametros);
    return p;
}

// A request with no message, so the report runs straight away.
InformePreparado listo(PedidoInforme p)
{
    return {std::move(p), {}};
}

// A message with no request: the report is not run.
InformePreparado mensaje(const char* texto)
{
    return {std::nullopt, QString::fromUtf8(texto)};
}

// An empty family counts as all families, the same as the `kFamiliaTodas` value.
bool esFamiliaTodas(const QString& familia)
{
    return familia.isEmpty() || familia == QString::fromLatin1(kFamiliaTodas);
}

// ---------------------------------------------------------------- cash movements

struct SumasCaja {
    // `inicial` and `final_` are balances taken from the first and last rows, not sums. The `codN`
    // fields are totals of the operation codes named.
    double inicial = 0, final_ = 0, ventas = 0, ingresos = 0, abonos = 0, egresos = 0;
    double cod3 = 0, cod6 = 0, cod7 = 0, cod17 = 0;
    // Keys are the trimmed CAUSA texts, compared exactly and case-sensitively with the literals
    // looked up when the request is built.
    QHash<QString, double> retiros;   // code -1 by cause
    QHash<QString, double> depositos; // code 10 by cause
    QHash<QString, double> medios;    // sales and debt payments by means of payment
};

// Sorts one cash row's total into the sums by operation code. Example: code 10, total 5000, cause
// "Sencillo" adds 5000 to `ingresos` and to `depositos["Sencillo"]`. Code 25 counts only toward
// `egresos`, and codes not listed touch no sum at all.
void sumarMovimiento(SumasCaja& s, int codigo, double total, const QString& causa)
{
    switch (codigo) {
    // Sales and debt payments (15, 16) are the only codes whose CAUSA is treated as a means of
    // payment.
    case 0:
    case 1:
        s.ventas += total;
        s.ingresos += total;
        s.medios[causa] += total;
        break;
    case 15:
    case 16:
        s.abonos += total;
        s.ingresos += total;
        s.medios[causa] += total;
        break;
    case 7:
        s.cod7 += total;
        s.ingresos += total;
        break;
    case 17:
        s.cod17 += total;
        s.ingresos += total;
        break;
    case 10:
        s.ingresos += total;
        s.depositos[causa] += total;
        break;
    case -1:
    case 3:
    case 6:
    case 25:
        s.egresos += total;
        if (codigo == -1)
            s.retiros[causa] += total;
        else if (codigo == 3)
            s.cod3 += total;
        else if (codigo == 6)
            s.cod6 += total;
        break;
    default:
        break;
    }
}

// Sums one cash box's movements over the option period and passes the totals to InfMovCaja.rpt as
// a fixed-order list of parameters.
InformePreparado movimientosCaja(AppContext& ctx)
{
    // A cash box name that is not found binds number 0 rather than failing.
    const std::optional<TEntidadCaja> caja = CajaPorNombre(ctx.db, ctx.Caja);
    const QDateTime desde = fechaHoraDe(textoDesde(ctx));
    // Both date-times are parsed before querying, so a bad period throws `ErrorInforme` instead of
    // returning a message.
    const QDateTime hasta = fechaHoraDe(textoHasta(ctx));
    // In order of time, so the first row gives the opening balance and the last the closing one.
    QSqlQuery q = ctx.db.exec(QStringLiteral(
        "select CODOPERACION, TOTAL, CAUSA, INICAJA, FINCAJA from TRXCAJA "
        " where cast(FECHA as date) + cast(HORA as time) >= :Desde "
        "   and cast(FECHA as date) + cast(HORA as time) < :Hasta "
        "   and CAJA = :Caja "
        " order by FECHA, HORA, NROOPERACION"),
        {{QStringLiteral("Desde"), desde}, {QStringLiteral("Hasta"), hasta.addSecs(60)},
         {QStringLiteral("Caja"), caja ? caja->numero : 0}});
    // Rows arrive in time order, so the first row sets the opening balance and each later row
    // overwrites the closing one.
    SumasCaja s;
    bool hay = false;
    while (q.next()) {
        if (!hay)
            s.inicial = q.value(3).toDouble();
        hay = true;
        sumarMovimiento(s, q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toString().trimmed());
        s.final_ = q.value(4).toDouble();
    }
    // No rows in the period gives the message only, with no report.
    if (!hay)
        return mensaje(kSinInfoCaja);
    // The parameter order below is the template's. The sixth slot is always zero, and each cause
    // or means of payment that has no rows reads as 0.
    const auto n = [](double v) { return V::numero(v); };
    return listo(pedido(ctx, QStringLiteral("InfMovCaja.rpt"), {
        n(s.inicial), n(s.final_), n(s.ventas), n(s.ingresos), n(s.abonos), n(0), n(s.egresos),
        n(s.retiros.value(QStringLiteral("Retiro"))), n(s.retiros.value(QStringLiteral("Otras"))), n(s.cod3),
        n(s.retiros.value(QStringLiteral("P. Factura"))), n(s.cod6),
        n(s.retiros.value(QStringLiteral("Extravío"))), n(s.retiros.value(QStringLiteral("Hurto"))), n(s.cod7),
        n(s.depositos.value(QStringLiteral("Sencillo"))), n(s.depositos.value(QStringLiteral("Custodia"))),
        n(s.depositos.value(QStringLiteral("Reposición"))), n(s.cod17),
        n(s.retiros.value(QStringLiteral("Custodia"))),
        V::fecha(ctx.FechaDesde), V::fecha(ctx.FechaHasta),
        V::hora(desde.time()), V::hora(hasta.time()),
        n(ctx.NumeroCajaActual),
        n(s.medios.value(QStringLiteral("EFECTIVO"))), n(s.medios.value(QStringLiteral("T. DEBITO"))),
        n(s.medios.value(QStringLiteral("T. CREDITO"))), n(s.medios.value(QStringLiteral("CHEQUE"))),
        n(s.medios.value(QStringLiteral("O. COMPRA"))), n(s.medios.value(QStringLiteral("DOCUMENTO")))}));
}

// ---------------------------------------------------------------- stock movements

InformePreparado movimientosStock(AppContext& ctx)
{
    // Reports one product's stock movement over whole days of the period. The option hours play no
    // part here.
    const QString codigo = ctx.Codigo.trimmed();
    // An invalid result is taken to mean an unknown product code, which is reported as a message.
    const QVariant descripcion = ctx.db.scalar(
        QStringLiteral("select DESCRIPCION from MAESPRDT where CODIDBASICO = :Codigo"), {{QStringLiteral("Codigo"), codigo}});
    if (!descripcion.isValid())
        return mensaje(kProductoIncorrecto);
    QVariantMap binds = periodoDias(ctx);
    binds.insert(QStringLiteral("Prod"), codigo);
    QSqlQuery q = ctx.db.exec(QStringLiteral(
        "select TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN from TRXSTOCK "
        " where CODIDBASICO = :Prod and FECHA >= :Desde and FECHA < :Hasta "
        " order by FECHA, HORA"), binds);
    // Opening stock comes from the first row's STOCKINI and closing stock from the last row's
    // STOCKFIN. The sums are quantities grouped by operation type; types not listed are skipped.
    double inicial = 0, final_ = 0, ventas = 0, salidas = 0, entradas = 0, compras = 0;
    bool hay = false;
    while (q.next()) {
        if (!hay)
            inicial = q.value(2).toDouble();
        hay = true;
        const double cantidad = q.value(1).toDouble();
        switch (q.value(0).toInt()) {
        case 0: case 1: case 27: case 28: ventas += cantidad; break;
        case 2: case 4: case 5: case 7: case 11: case 12: salidas += cantidad; break;
        case 3: case 6: case 10: case 25: entradas += cantidad; break;
        case 8: compras += cantidad; break;
        // A transfer to the floor enters the shop only when made without the warehouse; then
        // its row moves the shop quantity, otherwise it leaves it as it was.
        case 9: entradas += q.value(3).toDouble() - q.value(2).toDouble(); break;
        default: break;
        }
        final_ = q.value(3).toDouble();
    }
    if (!hay)
        return mensaje(kSinInfoStock);
    // The product description is cut to 20 characters for the template.
    return listo(pedido(ctx, QStringLiteral("InfStock.rpt"), {
        V::texto(codigo), V::fecha(ctx.FechaDesde), V::fecha(ctx.FechaHasta),
        V::texto(descripcion.toString().left(20)), V::numero(inicial), V::numero(compras),
        V::numero(entradas), V::numero(ventas), V::numero(salidas), V::numero(final_)}));
}

// ---------------------------------------------------------------- merchandise table

InformePreparado cuadroMercaderia(AppContext& ctx, const EleccionInforme& eleccion, bool soloVendidos)
{
    // `Oficial` is 1 only for choice 1 of the dialog's list.
    QVariantMap binds = periodoDias(ctx);
    binds.insert(QStringLiteral("Vendidos"), soloVendidos ? 1 : 0);
    binds.insert(QStringLiteral("Oficial"), eleccion.indice == 1 ? 1 : 0);  // "Oficial": today's prices value the next table
    Transaction t(ctx.db);
    // The procedure fills the work table that `antesDelDialogo` emptied. A nonzero first column of
    // its result means rows were produced.
    QSqlQuery q = ctx.db.exec(QStringLiteral("execute procedure GENERACUADRO(:Desde, :Hasta, :Vendidos, :Oficial)"), binds);
    const bool hay = q.next() && q.value(0).toInt() != 0;
    // Releases the statement before the commit or the early return.
    q.finish();
    // With nothing produced the commit is skipped and the message is returned.
    if (!hay)
        return mensaje(kSinInfoPeriodo);
    t.commit();
    // The templates get the raw option date texts, not the whole-day bounds that were bound to the
    // procedure.
    return listo(pedido(ctx, soloVendidos ? QStringLiteral("prodvendidos.rpt") : QStringLiteral("cuadrome.rpt"),
                        {V::fechaHora(ctx.FechaDesde), V::fechaHora(ctx.FechaHasta)}));
}

// ---------------------------------------------------------------- sales by family

InformePreparado ventasFamilia(AppContext& ctx, const EleccionInforme& eleccion)
{
    // The request is built before the procedure runs, so it can be returned even alongside the
    // no-products message.
    const bool todas = esFamiliaTodas(eleccion.familia);
    const PedidoInforme p = pedido(ctx, QStringLiteral("VtasFamilia.rpt"),
                                   {V::texto(ctx.FechaDesde), V::texto(ctx.FechaHasta),
                                    V::texto(todas ? QString::fromLatin1(kFamiliaTodas) : eleccion.familia)});
    QVariantMap binds = periodoDias(ctx);
    // All families bind an empty string to the procedure, while the template is shown the
    // `kFamiliaTodas` label.
    binds.insert(QStringLiteral("Fam"), todas ? QString() : eleccion.familia);
    Transaction t(ctx.db);
    QSqlQuery q = ctx.db.exec(QStringLiteral("execute procedure GENERAVENTASFAMILIA(:Desde, :Hasta, :Fam)"), binds);
    const bool conProductos = q.next() && q.value(0).toInt() > 0;
    q.finish();
    // Unlike the merchandise table, the work is committed whether or not products were found.
    t.commit();
    if (!conProductos)
        return {p, QString::fromUtf8(kFamiliaSinProductos)};
    return listo(p);
}

// ---------------------------------------------------------------- the other reports

InformePreparado detalleOperacion(AppContext& ctx)
{
    bool ok = false;
    // A code that is not an integer binds operation 0 and ends in the message below, even if a row
    // for 0 exists.
    const int operacion = ctx.Codigo.trimmed().toInt(&ok);
    {
        // The procedure's transaction is committed before TOTOPERC is read.
        Transaction t(ctx.db);
        ctx.db.exec(QStringLiteral("execute procedure DETALLEOPERVTA(:Operacion, :Caja)"),
                    {{QStringLiteral("Operacion"), ok ? operacion : 0}, {QStringLiteral("Caja"), ctx.NumeroCajaActual}});
        t.commit();
    }
    QSqlQuery q = ctx.db.exec(QStringLiteral("select NRODOC, FECHA, SUBTOTAL, DESCUENTO, TOTAL from TOTOPERC "
                                             " where NROOPERACION = :Operacion"),
                              {{QStringLiteral("Operacion"), ok ? operacion : 0}});
    if (!ok || !q.next())
        return mensaje(kOperacionNoExiste);
    // Parameters: operation, document number, date, subtotal, discount and total, in the
    // template's order.
    return listo(pedido(ctx, QStringLiteral("detopvta.rpt"),
                        {V::numero(operacion), V::numero(q.value(0).toDouble()), V::fechaHora(q.value(1).toDateTime()),
                         V::numero(q.value(2).toDouble()), V::numero(q.value(3).toDouble()),
                         V::numero(q.value(4).toDouble())}));
}

InformePreparado cartolaCliente(AppContext& ctx)
{
    // An empty code is replaced by `kTodos` before the lookup. A code with no row in MAESDEUR
    // gives the message only.
    const QString codigo = ctx.Codigo.trimmed().isEmpty() ? QString::fromLatin1(kTodos) : ctx.Codigo.trimmed();
    QSqlQuery q = ctx.db.exec(QStringLiteral("select RUT, NOMBRE, FONO, DIRECCION, PRIFECHPAGO, SEGFECHPAGO "
                                             "  from MAESDEUR where CODINTDEUDOR = :Codigo"),
                              {{QStringLiteral("Codigo"), codigo}});
    if (!q.next())
        return mensaje(kClienteNoExiste);
    return listo(pedido(ctx, QStringLiteral("infCartolaC.rpt"),
                        {V::texto(q.value(0).toString()), desdeFechaHora(ctx), hastaFechaHora(ctx), V::texto(codigo),
                         V::texto(q.value(1).toString()), V::texto(q.value(2).toString()),
                         V::texto(q.value(3).toString()), V::numero(q.value(4).toDouble()),
                         V::numero(q.value(5).toDouble())}));
}

InformePreparado ventasBrutas(AppContext& ctx, const EleccionInforme& eleccion)
{
    static const QStringList rangos{QStringLiteral("Todas"), QStringLiteral("Mayor o igual a 180"),
                                    QStringLiteral("Menor a 180")};
    // Out-of-range choices are clamped to the three labels. For example, index 5 becomes 2, "Menor
    // a 180".
    const int indice = std::clamp(eleccion.indice, 0, 2);
    PedidoInforme p = pedido(ctx, QStringLiteral("InfVtas.rpt"),
                             {desdeFechaHora(ctx), hastaFechaHora(ctx), V::texto(QString()), V::texto(rangos[indice])});
    // Choice 0 runs unfiltered. Choices 1 and 2 select the template's named filter "Mayor" or
    // "Menor".
    if (indice > 0) {
        p.filtro = PedidoInforme::Filtro::Nombrado;
        p.nombreFiltro = indice == 1 ? QStringLiteral("Mayor") : QStringLiteral("Menor");
    }
    return listo(p);
}

// Inventory and coding: all products, or one family through the template's filter "Familia".
InformePreparado productosPorFamilia(AppContext& ctx, const QString& plantilla, const EleccionInforme& eleccion)
{
    const bool todas = esFamiliaTodas(eleccion.familia);
    // Both date parameters are the current moment, since these lists carry no period.
    PedidoInforme p = pedido(ctx, plantilla,
                             {V::fechaHora(QDateTime::currentDateTime()), V::fechaHora(QDateTime::currentDateTime()),
                              V::texto(todas ? QString::fromLatin1(kTodos) : eleccion.familia)});
    // The filter is active only for a single family; the filter name is set in both cases.
    p.filtro = todas ? PedidoInforme::Filtro::Ninguno : PedidoInforme::Filtro::Nombrado;
    p.nombreFiltro = QStringLiteral("Familia");
    return listo(p);
}

// The products bought in the period, of one family through the template's filter "Familia" or of all.
InformePreparado listaCompras(AppContext& ctx, const EleccionInforme& eleccion)
{
    const bool todas = esFamiliaTodas(eleccion.familia);
    PedidoInforme p = pedido(ctx, QStringLiteral("ListaCompras.rpt"),
                             {V::fecha(ctx.FechaDesde), V::fecha(ctx.FechaHasta),
                              V::texto(todas ? QString::fromLatin1(kFamiliaTodas) : eleccion.familia)});
    p.filtro = todas ? PedidoInforme::Filtro::Ninguno : PedidoInforme::Filtro::Nombrado;
    p.nombreFiltro = QStringLiteral("Familia");
    return listo(p);
}

InformePreparado comprasRealizar(AppContext& ctx, const EleccionInforme& eleccion)
{
    const bool todas = esFamiliaTodas(eleccion.familia);
    // Choice 1 selects the second template and anything else selects the first. The filter below
    // is applied when all families are asked for, not for a single family.
    PedidoInforme p = pedido(ctx, definicion(InformeCatalogo::ComprasRealizar).plantillas.value(eleccion.indice == 1 ? 1 : 0),
                             {V::texto(todas ? QString::fromLatin1(kTodos) : eleccion.familia)});
    if (todas) {
        p.filtro = PedidoInforme::Filtro::Nombrado;
        p.nombreFiltro = QStringLiteral("Todas");
    }
    return listo(p);
}

InformePreparado utilidadesProducto(AppContext& ctx)
{
    const QString codigo = ctx.Codigo.trimmed();
    // An empty code becomes `kTodos` and turns on the template's "Periodo" filter. A given code
    // runs unfiltered.
    PedidoInforme p = pedido(ctx, QStringLiteral("ReplUtilPr.rpt"),
                             {V::texto(codigo.isEmpty() ? QString::fromLatin1(kTodos) : codigo), desdeFechaHora(ctx),
                              hastaFechaHora(ctx)});
    if (codigo.isEmpty()) {
        p.filtro = PedidoInforme::Filtro::Nombrado;
        p.nombreFiltro = QStringLiteral("Periodo");
    }
    return listo(p);
}

// The totalized inventory: one family's products, or ("TODAS") one line per family.
InformePreparado inventarioTotalizado(AppContext& ctx, const EleccionInforme& eleccion)
{
    const bool todas = esFamiliaTodas(eleccion.familia);
    const QString familia = todas ? QString::fromLatin1(kFamiliaTodas) : eleccion.familia;
    // All families select the second template (one line per family) and a single family selects
    // the first.
    return listo(pedido(ctx, definicion(InformeCatalogo::InventarioTotalizado).plantillas.value(todas ? 1 : 0),
                        {V::texto(familia)}));
}

// The two leading date-time parameters most period reports share. Callers append more with `<<`.
QList<V> periodoFechaHora(const AppContext& ctx)
{
    return {desdeFechaHora(ctx), hastaFechaHora(ctx)};
}

}  // namespace

const QList<DefInforme>& catalogoInformes()
{
    // Built once, on the first call.
    static const QList<DefInforme> lista = definiciones();
    return lista;
}

// Linear search by id. An id not in the list returns the first entry instead of failing.
const DefInforme& definicion(InformeCatalogo id)
{
    for (const DefInforme& d : catalogoInformes())
        if (d.id == id)
            return d;
    return catalogoInformes().first();
}

std::optional<QPair<InformeCatalogo, int>> informePorPlantilla(const QString& plantilla)
{
    // Only the file name counts, and ".rpt" is added when missing. Example: "reports/compsala"
    // becomes "compsala.rpt", which matches the ComprasRealizar entry at index 1.
    QString nombre = QFileInfo(plantilla).fileName();
    if (!nombre.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
        nombre += QStringLiteral(".rpt");
    for (const DefInforme& d : catalogoInformes())
        for (int i = 0; i < d.plantillas.size(); ++i)
            if (d.plantillas[i].compare(nombre, Qt::CaseInsensitive) == 0)
                return QPair<InformeCatalogo, int>{d.id, i};
    return std::nullopt;
}

// Empties the work table of the two merchandise table reports or of sales by family; every other
// report returns without touching the database.
void antesDelDialogo(AppContext& ctx, InformeCatalogo id)
{
    const bool cuadro = id == InformeCatalogo::CuadroMercaderia || id == InformeCatalogo::ProductosVendidos;
    if (!cuadro && id != InformeCatalogo::VentasFamilia)
        return;
    Transaction t(ctx.db);
    ctx.db.exec(cuadro ? QStringLiteral("delete from CUADRO") : QStringLiteral("delete from RANKFAM"));
    t.commit();
}

// Fills the ranking data for the period. Unlike `periodoDias`, Fin is the to date itself at 00:00,
// not the following day.
void generarRanking(AppContext& ctx, const QString& familia)
{
    Transaction t(ctx.db);
    ctx.db.exec(QStringLiteral("execute procedure GENERARANKING(:Ini, :Fin, :Fam)"),
                {{QStringLiteral("Ini"), QDateTime(fechaDe(ctx.FechaDesde), QTime(0, 0))},
                 {QStringLiteral("Fin"), QDateTime(fechaDe(ctx.FechaHasta), QTime(0, 0))},
                 {QStringLiteral("Fam"), esFamiliaTodas(familia) ? QString() : familia}});
    t.commit();
}

// Dispatches on the report id. Each branch returns a request, a message or both, and may throw on
// a bad date or a database error.
InformePreparado prepararInforme(AppContext& ctx, InformeCatalogo id, const EleccionInforme& eleccion)
{
    using I = InformeCatalogo;
    // Adjustment type codes chosen by the dialog's index. An index out of range falls back to the
    // first code.
    static const QStringList ajustes{QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
                                     QStringLiteral("5"),  QStringLiteral("10"), QStringLiteral("11")};
    switch (id) {
    case I::MovimientosCaja:
        return movimientosCaja(ctx);
    case I::MovimientosStock:
        return movimientosStock(ctx);
    case I::AjustesStock:
        return listo(pedido(ctx, QStringLiteral("infajusStock.rpt"),
                            {V::fechaHora(ctx.FechaDesde), V::fechaHora(ctx.FechaHasta),
                             V::texto(ajustes.value(eleccion.indice, ajustes.first()))}));
    case I::Descuentos:
        return listo(pedido(ctx, QStringLiteral("InfDescu.rpt"), periodoFechaHora(ctx)));
    case I::AjustesCaja:
        // This report needs a cash box name; without one it returns only the message.
        if (ctx.Caja.trimmed().isEmpty())
            return mensaje(kSinCaja);
        return listo(pedido(ctx, QStringLiteral("InfAjuCaja.rpt"), periodoFechaHora(ctx) << V::texto(ctx.Caja)));
    case I::CuadroMercaderia:
    case I::ProductosVendidos:
        return cuadroMercaderia(ctx, eleccion, id == I::ProductosVendidos);
    case I::ListadoProveedores:
        return listo(pedido(ctx, QStringLiteral("infprov.rpt"), {}));
    case I::ComprasRealizar:
        return comprasRealizar(ctx, eleccion);
    case I::ComprasTotalizadas:
        return listo(pedido(ctx, QStringLiteral("infCompras.rpt"), periodoFechaHora(ctx)));
    case I::ListadoCompras:
        return listo(pedido(ctx, QStringLiteral("ListComp.rpt"), periodoFechaHora(ctx)));
    case I::DetalleOperacion:
        return detalleOperacion(ctx);
    case I::CartolaCliente:
        return cartolaCliente(ctx);
    case I::VariosDeudores:
        return listo(pedido(ctx, QStringLiteral("ListDeudor.rpt"), {V::fecha(ctx.FechaDesde), V::fecha(ctx.FechaHasta)}));
    case I::UtilidadesPeriodo:
        return listo(pedido(ctx, QStringLiteral("ReplUtil.rpt"), periodoFechaHora(ctx)));
    case I::VentasBrutas:
        return ventasBrutas(ctx, eleccion);
    case I::Inventario:
        return productosPorFamilia(ctx, QStringLiteral("InfInven.rpt"), eleccion);
    case I::Codificacion:
        return productosPorFamilia(ctx, QStringLiteral("InfCodi.rpt"), eleccion);
    case I::UtilidadesProducto:
        return utilidadesProducto(ctx);
    case I::Ranking:
        // The ranking data is generated before the request is built, so the template reads the
        // data just generated.
        generarRanking(ctx, eleccion.familia);
        return listo(pedido(ctx, QStringLiteral("ranking.rpt"),
                            {V::texto(ctx.FechaDesde), V::texto(ctx.FechaHasta),
                             V::texto(esFamiliaTodas(eleccion.familia) ? QString::fromLatin1(kFamiliaTodas) : eleccion.familia)}));
    case I::VentasFamilia:
        return ventasFamilia(ctx, eleccion);
    case I::VentasPorBoleta:
        // The template's third parameter is never given a value; it stays blank.
        return listo(pedido(ctx, QStringLiteral("InfBoletas.rpt"),
                            periodoFechaHora(ctx) << V::texto(QString()) << V::texto(ctx.Caja)));
    case I::DetallePorBoleta:
        return listo(pedido(ctx, QStringLiteral("InfDetVta.rpt"), periodoFechaHora(ctx) << V::texto(ctx.Caja)));
    case I::DetalleVentas:
        return listo(pedido(ctx, QStringLiteral("DetalleVentas.rpt"), periodoFechaHora(ctx)));
    case I::InventarioTotalizado:
        return inventarioTotalizado(ctx, eleccion);
    case I::ResumenVentasFamilia:
        return listo(pedido(ctx, QStringLiteral("VtasFamiliaRes.rpt"),
                            {V::fechaHora(ctx.FechaDesde), V::fechaHora(ctx.FechaHasta)}));
    case I::ListaCompras:
        return listaCompras(ctx, eleccion);
    }
    // Reached only for a value outside the enum: it returns neither a request nor a message.
    return {};
}

}  // namespace abarrix::reports
