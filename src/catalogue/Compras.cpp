/*
 * Records purchase and return documents. A register's lines are staged in PRODCOMPTEMP and its
 * header in COMPRASTEMP, both keyed by CAJA, until grabar turns them into a recorded document. The
 * compra namespace holds the arithmetic that aplicar relies on: tax rates, unit costs after
 * discounts, average cost and the cost-difference pair. iniciar clears the register's staged rows,
 * agregar adds or merges a line and keeps running totals, and grabar checks every line, then runs
 * grabarUnaVez as one transaction, retrying on conflicts up to kIntentos times. grabarUnaVez gets
 * the document number from REGISTRACOMPRA, applies each line to cost, stock and the stock log, and
 * empties the staged rows.
 */
#include "catalogue/Compras.h"

#include "catalogue/Recetas.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"

#include <QSqlQuery>

namespace abarrix {

namespace compra {

// Exempt items pay nothing; any other kind pays IVA plus the additional rate for that kind.
double tasa(int impuesto, const Tasas& tasas)
{
    if (impuesto == kExento)
        return 0;
    return tasas.iva + tasas.adicional(impuesto);
}

CostosUnitarios costos(double valor, double descuentoLinea, double descuentoDocumento, int impuesto,
                       bool sinImpuesto, const Tasas& tasas)
{
    // The discounts compound: 1000 with 10% off the line and 5% off the document gives 900, then
    // 855.
    double x = valor;
    if (descuentoLinea != 0)
        x = x * (100 - descuentoLinea) / 100;
    if (descuentoDocumento != 0)
        x = x * (100 - descuentoDocumento) / 100;
    if (impuesto == kExento)
        return {x, 0, x};
    const double r = tasa(impuesto, tasas);
    CostosUnitarios c;
    // With a rate of 0.19, a net 100 typed without tax gives a gross of 119, a gross 119 typed
    // with tax gives a net of 100, and the tax is 19 either way.
    if (sinImpuesto) {
        c.neto = x;
        c.bruto = x * (1 + r);
    } else {
        c.bruto = x;
        c.neto = x / (1 + r);
    }
    c.impuesto = c.bruto - c.neto;
    return c;
}

double valorSugerido(int impuesto, double costo, double costoNeto, bool sinImpuesto, const Tasas& tasas)
{
    // When amounts are typed without tax, the net cost is offered; for a kind with an additional
    // tax, that rate is also removed. A net 110 with an additional 0.10 gives 100.
    if (!sinImpuesto)
        return costo;
    if (impuesto == kExento || impuesto == kIVA)
        return costoNeto;
    return costoNeto / (1 + tasas.adicional(impuesto));
}

double promedio(TipoCompra tipo, double actual, double stock, double nuevo, double unidades)
{
    // With nothing in stock, the new cost replaces the old outright.
    if (stock <= 0)
        return nuevo;
    // Weighted average: a cost of 100 on 10 units plus 5 units at 130 gives (1000 + 650) / 15 =
    // 110.
    if (tipo == TipoCompra::Compra)
        return (actual * stock + nuevo * unidades) / (stock + unidades);
    // A return that empties or overdraws the stock keeps the current cost; otherwise the average
    // is undone: (110 × 15 − 130 × 5) / 10 = 100.
    if (stock - unidades <= 0)
        return actual;
    return (actual * stock - nuevo * unidades) / (stock - unidades);
}

DiferenciaCosto diferencia(TipoCompra tipo, double nuevo, double anterior, double linea, double stock,
                           double unidades)
{
    // m is the new average, o the old cost, n the line cost, s the stock before the line and q its
    // units. A purchase with o = 100, m = 110, n = 130, s = 10 and q = 5 takes the m > o branch
    // and gives {(110 − 100) × 10, (130 − 110) × 5} = {100, 100}.
    const double m = nuevo, o = anterior, n = linea, s = stock, q = unidades;
    if (tipo == TipoCompra::Compra) {
        if (m > o)
            return {(m - o) * s, (n - m) * q};
        if (m < o)
            return {(m - n) * q, (o - m) * s};
        return n <= m ? DiferenciaCosto{(m - n) * q, 0} : DiferenciaCosto{0, (n - m) * q};
    }
    if (m > o)
        return {(m - o) * (s - q), (o - n) * q};
    if (m < o)
        return {(n - o) * q, (o - m) * (s - q)};
    return n <= m ? DiferenciaCosto{0, (m - n) * q} : DiferenciaCosto{(n - o) * q, 0};
}

}  // namespace compra

namespace {

// Two registers saving documents with a product in common clash on its rows: the one that
// waited rolls back whole and tries again.
constexpr int kIntentos = 10;

// aplicar throws these messages as DbError when a line's product or stock row is missing, and
// verificarLineas returns them.
const QString kSinProducto = QStringLiteral("Problemas con base de Productos de Compra.");
const QString kSinStock = QStringLiteral("Error en el registro de Stock. Contacte a su distribuidor.");

QVariant opcional(const std::optional<double>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

double centavos(double v) { return money::round(v, 2); }

}  // namespace

std::optional<Existencias> existencias(Database& db, const QString& codigo)
{
    // NULL quantities read as 0; a product without a stock row gives nothing.
    QSqlQuery q = db.exec(QStringLiteral("select coalesce(ACTUALNEGOCIO, 0), coalesce(ACTUALSALA, 0) from MAESTOCK"
                                         " where CODIDBASICO = :c"),
                          {{"c", codigo}});
    if (!q.next())
        return std::nullopt;
    return Existencias{q.value(0).toDouble(), q.value(1).toDouble()};
}

// One saved line with what it is applied as.
struct DocumentoCompra::Aplicacion {
    TipoCompra tipo;
    QString codigo;
    double cantidad;
    std::optional<double> aSala;
    double costoBruto;
    double costoNeto;
    double margen;
    double precioVenta;
    double precioNeto;
};

DocumentoCompra::DocumentoCompra(AppContext& ctx, TipoCompra tipo) : m_ctx(ctx), m_db(ctx.db), m_tipo(tipo) {}

void DocumentoCompra::iniciar(TipoCompra tipo)
{
    m_tipo = tipo;
    m_hora = QDateTime::currentDateTime();
    // Both staging tables are keyed by register, so starting a document clears only this
    // register's leftovers and resets the totals.
    m_db.exec(QStringLiteral("delete from COMPRASTEMP where CAJA = :caja"), {{"caja", m_ctx.CajaActual}});
    borrarIngresos();
}

void DocumentoCompra::borrarIngresos()
{
    m_db.exec(QStringLiteral("delete from PRODCOMPTEMP where CAJA = :caja"), {{"caja", m_ctx.CajaActual}});
    m_subtotal = m_impuestos = m_bruto = 0;
}

std::optional<double> DocumentoCompra::cantidadIngresada(const QString& codigo)
{
    const QVariant v = m_db.scalar(
        QStringLiteral("select CANTIDAD from PRODCOMPTEMP where CAJA = :caja and CODIDBASICO = :c"),
        {{"caja", m_ctx.CajaActual}, {"c", codigo}});
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

void DocumentoCompra::agregar(const LineaCompra& linea, const Producto& producto, bool redondearSala)
{
    const ValoresNetos netos =
        Calcula_CostoNeto(producto.impuesto, linea.costos.bruto, linea.precioVenta, Tasas::desde(m_ctx));
    // Sala sends every unit to the floor and BodSala only the split amount; any other destination
    // leaves the floor quantity empty.
    std::optional<double> aSala;
    if (linea.destino == Destino::Sala)
        aSala = linea.unidades;
    else if (linea.destino == Destino::BodSala)
        aSala = linea.aSala;
    QVariantMap valores{
        {"caja", m_ctx.CajaActual}, {"c", linea.codigo}, {"q", linea.unidades},
        {"bruto", linea.costos.bruto}, {"neto", netos.costoNeto}, {"desc", linea.descuento},
        {"margen", linea.margen}, {"precio", linea.precioVenta}, {"pneto", netos.precioNeto},
    };
    // Reading the existing line and writing it happen in one transaction.
    Transaction tr(m_db);
    const std::optional<double> antes = cantidadIngresada(linea.codigo);
    if (antes) {
        const QVariant sala = m_db.scalar(
            QStringLiteral("select ASALA from PRODCOMPTEMP where CAJA = :caja and CODIDBASICO = :c"),
            {{"caja", m_ctx.CajaActual}, {"c", linea.codigo}});
        // A second entry adds to the floor quantity already staged: 2 staged and 3 now give 5,
        // rounded when asked. An entry without a floor part keeps the staged amount, and if
        // neither has one it stays NULL.
        if (aSala) {
            const double suma = sala.toDouble() + *aSala;
            aSala = redondearSala ? money::round(suma) : suma;
        } else if (!sala.isNull()) {
            aSala = sala.toDouble();
        }
        valores.insert("sala", opcional(aSala));
        // The quantity accumulates, but cost, discount, margin and prices are replaced by this
        // entry's.
        m_db.exec(QStringLiteral("update PRODCOMPTEMP set CANTIDAD = CANTIDAD + :q, ASALA = :sala,"
                                 " COSTOBRUTOUNITARIO = :bruto, COSTONETO = :neto, DESCUENTO = :desc,"
                                 " MARGEN = :margen, PRECIOVENTA = :precio, PRECIONETO = :pneto"
                                 " where CAJA = :caja and CODIDBASICO = :c"),
                  valores);
    } else {
        valores.insert("sala", opcional(aSala));
        valores.insert("fecha", m_hora.date().startOfDay());
        valores.insert("hora", m_hora);
        // PVENTAAUX is set only when the line is first inserted, from its gross cost at the
        // product's stored margin.
        valores.insert("aux", precio::conMargen(linea.costos.bruto, producto.margen));
        m_db.exec(QStringLiteral("insert into PRODCOMPTEMP (CAJA, CODIDBASICO, FECHA, HORA, CANTIDAD, ASALA,"
                                 " COSTOBRUTOUNITARIO, COSTONETO, DESCUENTO, MARGEN, PRECIONETO, PRECIOVENTA,"
                                 " PVENTAAUX) values (:caja, :c, :fecha, :hora, :q, :sala, :bruto, :neto,"
                                 " :desc, :margen, :pneto, :precio, :aux)"),
                  valores);
    }
    tr.commit();
    // The totals grow only after a successful commit and count only lines added through this
    // object since the last reset; they are not recomputed from the staged rows.
    m_subtotal += linea.costos.neto * linea.unidades;
    m_impuestos += linea.costos.impuesto * linea.unidades;
    m_bruto += linea.costos.bruto * linea.unidades;
}

QList<LineaGuardada> DocumentoCompra::lineas()
{
    // The inner join leaves out lines whose product is gone; verificarLineas reports such lines
    // before saving.
    QSqlQuery q = m_db.exec(
        QStringLiteral("select t.CODIDBASICO, p.DESCRIPCION, t.CANTIDAD, t.COSTOBRUTOUNITARIO, t.PRECIOVENTA,"
                       " t.ASALA, p.COSTO from PRODCOMPTEMP t join MAESPRDT p on p.CODIDBASICO = t.CODIDBASICO"
                       " where t.CAJA = :caja order by t.CODIDBASICO"),
        {{"caja", m_ctx.CajaActual}});
    QList<LineaGuardada> lineas;
    while (q.next()) {
        lineas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                       q.value(4).toDouble(),
                       q.value(5).isNull() ? std::nullopt : std::optional<double>(q.value(5).toDouble()),
                       q.value(6).toDouble()});
    }
    return lineas;
}

QString DocumentoCompra::verificarLineas()
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("select t.CODIDBASICO, p.CODIDBASICO, s.CODIDBASICO from PRODCOMPTEMP t"
                       " left join MAESPRDT p on p.CODIDBASICO = t.CODIDBASICO"
                       " left join MAESTOCK s on s.CODIDBASICO = t.CODIDBASICO"
                       " where t.CAJA = :caja order by t.CODIDBASICO"),
        {{"caja", m_ctx.CajaActual}});
    // The first problem in code order is returned, a missing product before a missing stock row;
    // an empty text means every line is usable, and no lines at all gives its own message.
    bool hayLineas = false;
    while (q.next()) {
        hayLineas = true;
        const QString producto = QStringLiteral("\nProducto: ") + q.value(0).toString();
        if (q.value(1).isNull())
            return kSinProducto + producto;
        if (q.value(2).isNull())
            return kSinStock + producto;
    }
    return hayLineas ? QString() : QStringLiteral("Debe ingresar los Productos de la Factura");
}

std::optional<int> DocumentoCompra::grabar(const CabeceraCompra& cabecera)
{
    try {
        // This check runs once, before and outside the retried transaction; on failure the user is
        // told and nothing is written.
        if (const QString falta = verificarLineas(); !falta.isEmpty()) {
            m_ctx.prompter.error(falta + QStringLiteral("\nNo se grabó el documento."));
            return std::nullopt;
        }
        // Each attempt replays the whole transaction. A conflict is retried, while any other
        // DbError, or the tenth conflict, reaches the outer catch and is shown. The totals reset
        // only after a save succeeds.
        for (int intento = 1;; ++intento) {
            try {
                const int numero = grabarUnaVez(cabecera);
                m_subtotal = m_impuestos = m_bruto = 0;
                return numero;
            } catch (const DbError& e) {
                if (!esConflicto(e) || intento == kIntentos)
                    throw;
            }
        }
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se grabó el documento; nada de él quedó registrado.\n")
                             + e.message());
        return std::nullopt;
    }
}

int DocumentoCompra::grabarUnaVez(const CabeceraCompra& c)
{
    const QVariantMap caja{{"caja", m_ctx.CajaActual}};
    Transaction tr(m_db);
    // Any earlier header row for this register is removed so that one header is staged when the
    // procedure runs.
    m_db.exec(QStringLiteral("delete from COMPRASTEMP where CAJA = :caja"), caja);
    m_db.exec(QStringLiteral("insert into COMPRASTEMP (CAJA, FECHA, HORA, RUTPROVEEDOR, TIPODOC, NROFACTURA,"
                             " ESCOMPRA, DESCUENTO, IVA, IMPUESTO, TOTAL) values (:caja, :fecha, :hora, :rut,"
                             " :tipodoc, :nro, :escompra, :desc, :iva, :impuesto, :total)"),
              {{"caja", m_ctx.CajaActual}, {"fecha", m_hora.date().startOfDay()}, {"hora", m_hora},
               {"rut", c.rutProveedor}, {"tipodoc", c.tipoDoc}, {"nro", c.nroFactura},
               {"escompra", c.tipo == TipoCompra::Compra ? 0 : 1}, {"desc", c.descuento},
               {"iva", c.sinImpuesto ? 1 : 0}, {"impuesto", c.impuesto}, {"total", c.total}});
    // The procedure's first column is the document number; a result without a row throws and
    // abandons the attempt.
    QSqlQuery registro = m_db.exec(QStringLiteral("execute procedure REGISTRACOMPRA(:caja)"), caja);
    if (!registro.next())
        throw DbError(QStringLiteral("La base de datos no devolvió el número del documento."));
    const int numero = registro.value(0).toInt();
    registro.finish();

    // Every line is read into a list and the query finished before aplicar sends its own
    // statements on the same connection.
    QList<Aplicacion> aplicaciones;
    QSqlQuery q = m_db.exec(
        QStringLiteral("select CODIDBASICO, CANTIDAD, ASALA, COSTOBRUTOUNITARIO, COSTONETO, MARGEN, PRECIOVENTA,"
                       " PRECIONETO from PRODCOMPTEMP where CAJA = :caja order by CODIDBASICO"),
        caja);
    while (q.next()) {
        aplicaciones.append({c.tipo, q.value(0).toString(), q.value(1).toDouble(),
                             q.value(2).isNull() ? std::nullopt : std::optional<double>(q.value(2).toDouble()),
                             q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                             q.value(6).toDouble(), q.value(7).toDouble()});
    }
    q.finish();
    // Products in code order, so registers saving together lock shared rows in one order.
    for (const Aplicacion& a : aplicaciones)
        aplicar(a);
    // The staged rows are removed within the same transaction, so they disappear only when the
    // whole document commits.
    m_db.exec(QStringLiteral("delete from PRODCOMPTEMP where CAJA = :caja"), caja);
    m_db.exec(QStringLiteral("delete from COMPRASTEMP where CAJA = :caja"), caja);
    tr.commit();
    return numero;
}

void DocumentoCompra::aplicar(const Aplicacion& a)
{
    const QVariantMap codigo{{"c", a.codigo}};
    // Both rows are taken before they are read: another register saving the same product
    // waits here, or clashes and tries again, and never works from values about to change.
    for (const QString& tabla : {QStringLiteral("MAESPRDT"), QStringLiteral("MAESTOCK")}) {
        // The no-op update takes the row's lock before it is read; no row affected means the row
        // is missing, and the attempt throws.
        if (m_db.exec(QStringLiteral("update %1 set CODIDBASICO = CODIDBASICO where CODIDBASICO = :c").arg(tabla),
                      codigo)
                .numRowsAffected()
            == 0)
            throw DbError(tabla == QStringLiteral("MAESPRDT") ? kSinProducto : kSinStock);
    }
    QSqlQuery p = m_db.exec(QStringLiteral("select COSTO, COSTONETO from MAESPRDT where CODIDBASICO = :c"), codigo);
    if (!p.next())
        throw DbError(kSinProducto);
    const double costo = p.value(0).toDouble();
    const double costoNeto = p.value(1).toDouble();
    p.finish();
    QSqlQuery s = m_db.exec(QStringLiteral("select coalesce(ACTUALNEGOCIO, 0), coalesce(ACTUALSALA, 0),"
                                           " coalesce(ACTUALBOD, 0) from MAESTOCK where CODIDBASICO = :c"),
                            codigo);
    if (!s.next())
        throw DbError(kSinStock);
    const double negocio = s.value(0).toDouble();
    const double sala = s.value(1).toDouble();
    const double bodega = s.value(2).toDouble();
    s.finish();

    const double q = a.cantidad;
    // The gross cost is averaged only when the line's cost differs from the stored one; equal
    // costs leave it as it is.
    const double nuevoCosto = a.costoBruto != costo ? compra::promedio(a.tipo, costo, negocio, a.costoBruto, q) : costo;
    double nuevoNeto = costoNeto;
    if (a.costoNeto != costoNeto) {
        nuevoNeto = compra::promedio(a.tipo, costoNeto, negocio, a.costoNeto, q);
        // A cost difference is logged only when there was stock, since with none the new cost
        // simply replaces the old.
        if (negocio > 0) {
            const compra::DiferenciaCosto d =
                compra::diferencia(a.tipo, nuevoNeto, costoNeto, a.costoNeto, negocio, q);
            m_db.exec(QStringLiteral("insert into DIFCOSTOS (OPERACION, FECHA, GANANCIA, PERDIDA)"
                                     " values (0, :fecha, :g, :p)"),
                      {{"fecha", QDate::currentDate().startOfDay()}, {"g", d.ganancia}, {"p", d.perdida}});
        }
    }
    m_db.exec(QStringLiteral("update MAESPRDT set COSTO = :costo, MARGEN = :margen, PRECIOVENTA = :precio,"
                             " COSTONETO = :neto, PRECIONETO = :pneto where CODIDBASICO = :c"),
              {{"c", a.codigo}, {"costo", nuevoCosto}, {"margen", a.margen}, {"precio", a.precioVenta},
               {"neto", nuevoNeto}, {"pneto", a.precioNeto}});
    // Products that use this one are recalculated only when its net cost changed.
    if (nuevoNeto != costoNeto)
        RecalcularCostosConIngrediente(m_db, a.codigo);  // prepared products cost what goes into them

    const double aSala = a.aSala.value_or(0);
    double stockIni = negocio, stockFin = 0, nuevaSala = sala, nuevaBodega = 0;
    // A purchase adds q to the shop quantity, the floor part to the floor only when the line has
    // one, and the rest to the warehouse; q = 10 with 4 for the floor gives +4 and +6. Each result
    // is rounded to cents.
    if (a.tipo == TipoCompra::Compra) {
        stockIni = centavos(negocio);
        stockFin = centavos(stockIni + q);
        if (a.aSala)
            nuevaSala = centavos(centavos(sala) + aSala);
        nuevaBodega = centavos(centavos(bodega) + (q - aSala));
    } else {
        stockFin = negocio - q;
        if (a.aSala)
            nuevaSala = sala - aSala;
        nuevaBodega = bodega - (q - aSala);
    }
    m_db.exec(QStringLiteral("update MAESTOCK set ACTUALNEGOCIO = :negocio, ACTUALSALA = :sala, ACTUALBOD = :bod"
                             " where CODIDBASICO = :c"),
              {{"c", a.codigo}, {"negocio", stockFin}, {"sala", nuevaSala}, {"bod", nuevaBodega}});
    // Type 8 is written for a purchase and 12 for a return. STOCKINI and STOCKFIN are shop
    // quantities, so the log chains on ACTUALNEGOCIO.
    m_db.exec(QStringLiteral("insert into TRXSTOCK (CODIDBASICO, FECHA, HORA, TIPOOPERACION, CANTIDAD, STOCKINI,"
                             " STOCKFIN) values (:c, :fecha, :hora, :tipo, :q, :ini, :fin)"),
              {{"c", a.codigo}, {"fecha", m_hora.date().startOfDay()}, {"hora", m_hora},
               {"tipo", a.tipo == TipoCompra::Compra ? 8 : 12}, {"q", q}, {"ini", stockIni}, {"fin", stockFin}});
}

}  // namespace abarrix
