// The merchandise table and the sales by family over the generated history of 300,000 operations,
// as the reports menu prepares them (set statements in the engine), each beside the row-by-row
// way they were computed before: every movement and line of the period read into the program,
// added up there per product, and the work table written row by row. That way is kept here only,
// as the reference: its time gives the counter xFilaAFila, and its work table must equal the
// engine's.
#include "Baseline.h"
#include "Historia.h"
#include "data/Database.h"
#include "catalogue/Demo.h"
#include "catalogue/DemoHistoria.h"
#include "foundation/APICaja.h"
#include "foundation/Money.h"
#include "foundation/Settings.h"
#include "foundation/Startup.h"
#include "reports/CatalogoInformes.h"
#include "reports/OpcionesInforme.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace abarrix;

namespace {

// The history with what these reports read besides the sales: a stock movement for every sale
// line, every 7th sale on credit with a cash part, every 50th operation shrinkage, and a purchase
// of 30 lines each day (every 10th a return to the supplier) with its stock movements.
const char* const kMasHistoria = R"(
execute block
as
declare d integer = 0;
declare k integer;
declare f timestamp;
declare dias integer = %1;
declare productos integer = %2;
declare hoy timestamp = '%3';
begin
  update TOTOPERC set TIPOOPERACION = 1, FORMAPAGO = 3, NROOPERCREDITO = 500
   where mod(NROOPERACION, 7) = 0 and TIPOOPERACION = 0;
  update TOTOPERC set TIPOOPERACION = 2 where mod(NROOPERACION, 50) = 1;
  insert into TRXSTOCK (CODIDBASICO, FECHA, HORA, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN)
  select X.CODIDBASICO, cast(cast(T.FECHA as date) as timestamp),
         dateadd(mod(T.NROOPERACION, 60000) millisecond to T.FECHA), T.TIPOOPERACION, X.CANTIDAD,
         1000 - mod(T.NROOPERACION, 500), 1000 - mod(T.NROOPERACION, 500) + iif(T.TIPOOPERACION = 3, 1, -1)
    from TOTOPERC T join TRXSOPER X on X.NROOPERACION = T.NROOPERACION;
  while (d < dias) do
  begin
    f = dateadd(d - dias + 1 day to hoy);
    f = dateadd(7 hour to f);
    insert into COMPRAS (NRODOC, FECHA, HORA, RUTPROVEEDOR, TIPODOC, NROFACTURA, ESCOMPRA, DESCUENTO, IVA, IMPUESTO, TOTAL)
    values (:d + 1, :f, :f, '76123456-0', 1, :d + 1, iif(mod(:d, 10) = 9, 1, 0), 0, 0, 0, 0);
    k = 0;
    while (k < 30) do
    begin
      insert into PRODCOMP (NRODOCUMENTO, CODIDBASICO, FECHA, HORA, CANTIDAD, ASALA, COSTOBRUTOUNITARIO, COSTONETO,
                            DESCUENTO, MARGEN, PRECIONETO, PRECIOVENTA, PVENTAAUX)
      select :d + 1, CODIDBASICO, :f, :f, 12, 0, COSTO, COSTONETO, 0, 30, PRECIONETO, PRECIOVENTA,
             iif(mod(:k, 2) = 0, 0, PRECIONETO)
        from MAESPRDT where NROREGISTRO = mod(:d * 31 + :k * 331, :productos);
      insert into TRXSTOCK (CODIDBASICO, FECHA, HORA, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN)
      select CODIDBASICO, cast(cast(:f as date) as timestamp), dateadd(:k second to :f), iif(mod(:d, 10) = 9, 12, 8),
             12, 100, iif(mod(:d, 10) = 9, 88, 112)
        from MAESPRDT where NROREGISTRO = mod(:d * 31 + :k * 331, :productos);
      k = k + 1;
    end
    d = d + 1;
  end
end
)";

// Holds the history's sizes and a shop that already has the generated history; building it also
// runs kMasHistoria once, so the stock movements, credit sales, shrinkage and purchases the two
// reports read are in place before any report runs.
struct TiendaInformes {
    bench::Historia historia;
    bench::TiendaConHistoria tienda{QStringLiteral("bench_informes")};

    TiendaInformes()
    {
        Database& db = tienda.base.db();
        Transaction t(db);
        // The script's %1, %2 and %3 are filled in that order with the number of days, the number
        // of products and today as ISO text, which the block reads as a timestamp literal; the
        // whole script commits as one transaction.
        db.exec(QString::fromLatin1(kMasHistoria)
                    .arg(historia.dias)
                    .arg(historia.productos)
                    .arg(historia.hoy.toString(Qt::ISODate)));
        t.commit();
    }

    // The report options for the last `dias` days of the history.
    void periodo(int dias)
    {
        // The period the engine's reports read from the context, inclusive at both ends: for dias
        // = 30 it runs from hoy − 29 to hoy, written as day/month/year text.
        tienda.ctx.FechaDesde = historia.hoy.addDays(1 - dias).toString(QStringLiteral("dd/MM/yyyy"));
        tienda.ctx.FechaHasta = historia.hoy.toString(QStringLiteral("dd/MM/yyyy"));
    }
    // The same period for the row-by-row queries, as a half-open range of timestamps used as FECHA
    // >= :Desde and FECHA < :Hasta; for dias = 30, Desde is hoy − 29 at 00:00 and Hasta is hoy + 1
    // at 00:00, so every hour of hoy falls inside.
    QVariantMap binds(int dias) const
    {
        return {{QStringLiteral("Desde"), QDateTime(historia.hoy.addDays(1 - dias), QTime(0, 0))},
                {QStringLiteral("Hasta"), QDateTime(historia.hoy.addDays(1), QTime(0, 0))}};
    }
};

TiendaInformes& tiendaInformes()
{
    // Built on the first call only, so the costly history is generated once and shared by every
    // report benchmark and each day count; each run rewrites the work tables in this one database.
    static TiendaInformes t;
    return t;
}

// ---------------------------------------------------------------- the reference: the merchandise table

struct FilaCuadro {
    // Code of the product is the map key, not a field.
    QString descripcion;
    // Unit cost and price, and the product's own stock valuation (EXISTPCOSTO and EXISTPVENTA),
    // which wins over the unit values when nonzero.
    double precioCosto = 0, precioVenta = 0, valorCosto = 0, valorVenta = 0;
    double saldoAnt = 0, compras = 0, ventas = 0, mermas = 0, otrasEntradas = 0, otrasSalidas = 0;
    double saldoProx = 0, existCosto = 0, existVenta = 0, ventasCosto = 0, ventasVenta = 0;
    // Set once saldoAnt has a value, either from the product's first movement in the period or
    // from MAESTOCK; later steps must not overwrite it.
    bool primer = false;
};
using Cuadro = QMap<QString, FilaCuadro>;

// One default row per product, products 8000 and 8010 left out; since QMap orders by key, every
// later step and the write go in code order.
Cuadro productosCuadro(Database& db)
{
    Cuadro cuadro;
    QSqlQuery q = db.exec(QStringLiteral(
        "select CODIDBASICO, DESCRIPCION, COSTONETO, PRECIONETO, EXISTPCOSTO, EXISTPVENTA from MAESPRDT "
        " where CODIDBASICO not in ('8000', '8010')"));
    while (q.next()) {
        FilaCuadro& f = cuadro[q.value(0).toString()];
        f.descripcion = q.value(1).toString();
        f.precioCosto = q.value(2).toDouble();
        f.precioVenta = q.value(3).toDouble();
        f.valorCosto = q.value(4).toDouble();
        f.valorVenta = q.value(5).toDouble();
    }
    return cuadro;
}

// Adds up the period's stock movements per product; ordering by FECHA then HORA makes the first
// movement's STOCKINI the opening balance and the last one's STOCKFIN the closing balance.
void movimientosCuadro(Database& db, const QVariantMap& periodo, Cuadro& cuadro)
{
    QSqlQuery q = db.exec(QStringLiteral(
        "select CODIDBASICO, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN from TRXSTOCK "
        " where FECHA >= :Desde and FECHA < :Hasta order by FECHA, HORA"), periodo);
    while (q.next()) {
        const auto it = cuadro.find(q.value(0).toString());
        // Movements of products not in the table, including 8000 and 8010, are dropped.
        if (it == cuadro.end())
            continue;
        FilaCuadro& f = *it;
        if (!f.primer) {
            f.primer = true;
            f.saldoAnt = q.value(3).toDouble();
        }
        f.saldoProx = q.value(4).toDouble();
        const double cantidad = q.value(2).toDouble();
        // Types 0, 1, 27 and 28 add to ventas while 3 and 25 subtract, so a sale of 5 and a type 3
        // of 2 leave ventas at 3; types not listed leave every column unchanged.
        switch (q.value(1).toInt()) {
        case 0: case 1: case 27: case 28: f.ventas += cantidad; break;
        case 3: case 25: f.ventas -= cantidad; break;
        case 8: f.compras += cantidad; break;
        case 2: case 12: f.mermas += cantidad; break;
        case 4: case 5: case 11: f.otrasSalidas += cantidad; break;
        case 10: f.otrasEntradas += cantidad; break;
        default: break;
        }
    }
}

// Values each sale line of the period per product: type 2 lowers existCosto and existVenta, types
// 3 and 25 count as negative sales and the rest as sales.
void valoresCuadro(Database& db, const QVariantMap& periodo, Cuadro& cuadro)
{
    QSqlQuery q = db.exec(QStringLiteral(
        "select t.TIPOOPERACION, x.CODIDBASICO, x.CANTIDAD, x.PRECIONETO, x.COSTONETO "
        "  from TOTOPERC t join TRXSOPER x on x.NROOPERACION = t.NROOPERACION "
        " where t.FECHA >= :Desde and t.FECHA < :Hasta and t.TIPOOPERACION in (0, 1, 27, 28, 3, 25, 2)"), periodo);
    while (q.next()) {
        const auto it = cuadro.find(q.value(1).toString());
        if (it == cuadro.end())
            continue;
        const double cantidad = q.value(2).toDouble();
        // Rounded per line before adding up, so the sums are sums of rounded line values, not a
        // rounding of the sum.
        const double venta = money::round(cantidad * q.value(3).toDouble());
        const double costo = money::round(cantidad * q.value(4).toDouble());
        const int tipo = q.value(0).toInt();
        if (tipo == 2) {
            it->existCosto -= costo;
            it->existVenta -= venta;
        } else {
            const double signo = tipo == 3 || tipo == 25 ? -1 : 1;
            it->ventasVenta += signo * venta;
            it->ventasCosto += signo * costo;
        }
    }
}

// Must run after movimientosCuadro: a product with no movement in the period (primer still false)
// takes its opening and closing balance from ACTUALNEGOCIO, rounded; then the period's purchase
// lines are valued into existCosto and existVenta.
void saldosYCompras(Database& db, const QVariantMap& periodo, Cuadro& cuadro)
{
    QSqlQuery s = db.exec(QStringLiteral("select CODIDBASICO, ACTUALNEGOCIO from MAESTOCK"));
    while (s.next()) {
        const auto it = cuadro.find(s.value(0).toString());
        if (it == cuadro.end() || it->primer)
            continue;
        it->primer = true;
        it->saldoAnt = it->saldoProx = money::round(s.value(1).toDouble());
    }
    QSqlQuery q = db.exec(QStringLiteral(
        "select c.ESCOMPRA, p.CODIDBASICO, p.CANTIDAD, p.COSTONETO, p.PVENTAAUX, p.MARGEN "
        "  from COMPRAS c join PRODCOMP p on p.NRODOCUMENTO = c.NRODOC "
        " where c.FECHA >= :Desde and c.FECHA < :Hasta"), periodo);
    while (q.next()) {
        const auto it = cuadro.find(q.value(1).toString());
        if (it == cuadro.end())
            continue;
        const double cantidad = q.value(2).toDouble();
        const double costoNeto = q.value(3).toDouble();
        const double pventa = q.value(4).toDouble();
        const double costo = money::round(cantidad * costoNeto);
        // With no PVENTAAUX the sale value is the cost marked up by MARGEN percent: 12 units at
        // net cost 100 with MARGEN 30 give round(12 × 100 × 1.3) = 1560; in the generated history
        // the even lines of each purchase have PVENTAAUX 0.
        const double venta = pventa != 0 ? money::round(cantidad * pventa)
                                         : money::round(cantidad * costoNeto * (1 + q.value(5).toDouble() / 100));
        // A document with ESCOMPRA nonzero subtracts its lines; the history sets it on every 10th
        // day's purchase.
        const double signo = q.value(0).toInt() != 0 ? -1 : 1;
        it->existCosto += signo * costo;
        it->existVenta += signo * venta;
    }
}

// Empties CUADRO and writes one row per product in code order, with the derived columns computed
// here, not stored in the rows.
void escribirCuadro(Database& db, const Cuadro& cuadro)
{
    db.exec(QStringLiteral("delete from CUADRO"));
    for (auto it = cuadro.cbegin(); it != cuadro.cend(); ++it) {
        const FilaCuadro& f = *it;
        // The opening balance is valued at the product's own stock values when EXISTPCOSTO is
        // nonzero, else at its unit cost and price: saldoAnt 10, no own value, unit cost 50 and
        // existCosto −100 give EXISTPCOSTO = −100 + 10 × 50 = 400.
        const bool valorPropio = f.valorCosto != 0;
        db.exec(QStringLiteral(
            "insert into CUADRO (CODIGO, DESCRIPCION, UE, PRECIOCOSTO, PRECIOVENTA, SALDOANT, COMPRASMES, "
            " VENTASMES, MERMASDEV, OTRASENTRADAS, OTRASSALIDAS, TOTALEXIST, SALDOPROXMES, EXISTPCOSTO, "
            " EXISTPVENTA, SALDOPCOSTO, SALDOPVENTA, VENTASPCOSTO, VENTASPVENTA, PRIMERSALDOANT) "
            "values (:C, :D, 'NR', :PC, :PV, :SA, :CO, :VE, :ME, :OE, :OS, :TE, :SP, :EC, :EV, :SC, :SV, :VC, :VV, :PR)"),
            {{"C", it.key()}, {"D", f.descripcion}, {"PC", f.precioCosto}, {"PV", f.precioVenta},
             {"SA", f.saldoAnt}, {"CO", f.compras}, {"VE", f.ventas}, {"ME", f.mermas},
             {"OE", f.otrasEntradas}, {"OS", f.otrasSalidas}, {"TE", f.saldoAnt + f.compras - f.mermas},
             {"SP", f.saldoProx},
             {"EC", f.existCosto + f.saldoAnt * (valorPropio ? f.valorCosto : f.precioCosto)},
             {"EV", f.existVenta + f.saldoAnt * (valorPropio ? f.valorVenta : f.precioVenta)},
             {"SC", f.precioCosto * f.saldoProx}, {"SV", f.precioVenta * f.saldoProx},
             {"VC", f.ventasCosto}, {"VV", f.ventasVenta}, {"PR", f.primer ? 1 : 0}});
    }
}

// The steps go in this order because each needs the one before it: the product rows give the keys
// the others look up, and movements come before saldosYCompras so that balances from MAESTOCK fill
// in only the products with no movement; all of it commits at once.
void cuadroFilaAFila(Database& db, const QVariantMap& periodo)
{
    Transaction t(db);
    Cuadro cuadro = productosCuadro(db);
    movimientosCuadro(db, periodo, cuadro);
    valoresCuadro(db, periodo, cuadro);
    saldosYCompras(db, periodo, cuadro);
    escribirCuadro(db, cuadro);
    t.commit();
}

// ---------------------------------------------------------------- the reference: sales by family

struct FilaFamilia {
    QString descripcion;
    // Sums of line totals per product: cash and credit sales, and the returns of each kind.
    double contado = 0, credito = 0, devContado = 0, devCredito = 0;
};

// A credit sale paid in part: the cash paid and its lines as (product, total in whole pesos).
struct VentaMixta {
    // Read from NROOPERCREDITO of the operation.
    double pagado = 0;
    // Lines of products outside the table are kept too, since their totals count in the share.
    QList<QPair<QString, double>> lineas;
};

// The cash paid shared among the sale's lines in proportion to their totals, each share in whole
// pesos; the last line by product and total takes what the rounding left.
void repartirContado(QMap<QString, FilaFamilia>& filas, VentaMixta venta)
{
    // Sorting by code then total makes the line that takes the rounding remainder the same
    // whatever order the query returned the lines in.
    std::sort(venta.lineas.begin(), venta.lineas.end());
    double totalVenta = 0;
    for (const auto& linea : venta.lineas)
        totalVenta += linea.second;
    double repartido = 0;
    for (qsizetype i = 0; i < venta.lineas.size(); ++i) {
        const auto& [codigo, total] = venta.lineas[i];
        // With 100 paid on lines A 30 and B 70, A gets round(100 × 30 / 100) = 30 and B the
        // remaining 70; with 10 paid on three lines of 1 the shares are 3, 3 and 4; when the lines
        // total 0 every line but the last gets 0 and the last takes all that was paid.
        const double contado = i + 1 == venta.lineas.size() ? venta.pagado - repartido
                               : totalVenta == 0          ? 0
                                                          : money::round(venta.pagado * total / totalVenta);
        // Counted before the product check, so a skipped product's share still leaves the right
        // remainder for the last line.
        repartido += contado;
        const auto it = filas.find(codigo);
        if (it == filas.end())
            continue;
        it->contado += contado;
        // The part not paid in cash stays on credit: a line of 70 with a cash share of 70 adds
        // nothing to credito.
        it->credito += total - contado;
    }
}

// Sales by product for the period: plain lines go straight to their column, while lines of credit
// sales with a cash part are first gathered per operation and then split between cash and credit.
void familiaFilaAFila(Database& db, const QVariantMap& periodo)
{
    Transaction t(db);
    db.exec(QStringLiteral("delete from RANKFAM"));
    QMap<QString, FilaFamilia> filas;
    QSqlQuery productos = db.exec(QStringLiteral(
        "select CODIDBASICO, DESCRIPCION from MAESPRDT where CODIDBASICO not in ('8000', '8010')"));
    while (productos.next())
        filas[productos.value(0).toString()].descripcion = productos.value(1).toString();
    QSqlQuery q = db.exec(QStringLiteral(
        "select xp.CODIDBASICO, tr.FORMAPAGO, tr.TIPOOPERACION, tr.NROOPERCREDITO, "
        "       xp.CANTIDAD * xp.PRECIOVENTA - xp.DESCUENTO as TOTAL, tr.NROOPERACION "
        "  from TRXSOPER xp join TOTOPERC tr on tr.NROOPERACION = xp.NROOPERACION "
        " where tr.FECHA >= :Desde and tr.FECHA < :Hasta"), periodo);
    QHash<int, VentaMixta> mixtas;
    while (q.next()) {
        // The line total is quantity times price less the line discount, rounded before it is
        // used.
        const double total = money::round(q.value(4).toDouble());
        // Type 1 with payment form 3 is a credit sale with a cash part (every 7th operation in the
        // history); each of its lines sets the same paid amount again and joins its sale's list.
        if (q.value(2).toInt() == 1 && q.value(1).toInt() == 3) {
            VentaMixta& venta = mixtas[q.value(5).toInt()];
            venta.pagado = money::round(q.value(3).toDouble());
            venta.lineas.append({q.value(0).toString(), total});
            continue;
        }
        const auto it = filas.find(q.value(0).toString());
        if (it == filas.end())
            continue;
        // Type 0 counts as cash, 1 as credit, 3 and 25 as the two kinds of return; other types,
        // such as the history's type 2 shrinkage, are left out.
        switch (q.value(2).toInt()) {
        case 0: it->contado += total; break;
        case 1: it->credito += total; break;
        case 3: it->devContado += total; break;
        case 25: it->devCredito += total; break;
        default: break;
        }
    }
    // Shared only after every line is read, since a sale's share needs all its lines.
    for (const VentaMixta& venta : std::as_const(mixtas))
        repartirContado(filas, venta);
    // Only products with some cash or credit sale get a row, so a product with returns alone is
    // left out.
    for (auto it = filas.cbegin(); it != filas.cend(); ++it)
        if (it->contado != 0 || it->credito != 0)
            db.exec(QStringLiteral("insert into RANKFAM (CODIGO, DESCRIPCION, VTACTDO, VTACRED, DEVCTDO, DEVCRED) "
                                   "values (:C, :D, :VC, :VR, :DC, :DR)"),
                    {{"C", it.key()}, {"D", it->descripcion}, {"VC", it->contado}, {"VR", it->credito},
                     {"DC", it->devContado}, {"DR", it->devCredito}});
    t.commit();
}

// ---------------------------------------------------------------- the benchmarks

// A work table's rows in code order, every column, as one comparable list.
QList<QVariantList> contenido(Database& db, const QString& tabla)
{
    // Columns are read by position and rows ordered by the first column, so two runs compare equal
    // only when they leave the same values in the same order.
    QList<QVariantList> filas;
    QSqlQuery q = db.exec(QStringLiteral("select * from %1 order by 1").arg(tabla));
    while (q.next()) {
        QVariantList fila;
        for (int i = 0; i < q.record().count(); ++i)
            fila << q.value(i);
        filas << fila;
    }
    return filas;
}

// `nuevo` measured against one run of `referencia`; both must leave the same rows in `tabla`.
template<typename Nuevo, typename Referencia>
void medirContraReferencia(benchmark::State& state, const QString& tabla, Nuevo&& nuevo, Referencia&& referencia)
{
    // Runs the reference once, timed by its own clock, snapshots the work table, then runs the
    // engine's way in the benchmark loop, each iteration rewriting the same table, and finally
    // compares the table the last iteration left.
    TiendaInformes& t = tiendaInformes();
    Database& db = t.tienda.base.db();
    const int dias = int(state.range(0));
    t.periodo(dias);
    QElapsedTimer reloj;
    reloj.start();
    referencia(db, t.binds(dias));
    const double segundosReferencia = reloj.nsecsElapsed() / 1e9;
    const QList<QVariantList> esperado = contenido(db, tabla);
    double segundos = 0;
    {
        // Kept in its own block so it spans the timed loop only, not the reference run or the
        // comparisons.
        bench::RatioToBaseline ratio(state);
        reloj.restart();
        for (auto _ : state)
            nuevo(t.tienda.ctx);
        // Mean seconds per iteration, so the counter set below is per-run engine time over the
        // single reference run: 0.02 s against 0.5 s gives 0.04.
        segundos = reloj.nsecsElapsed() / 1e9 / double(state.iterations());
    }
    state.counters["xFilaAFila"] = segundos / segundosReferencia;
    state.counters["filas"] = double(esperado.size());
    // The comparison reads the table after the last iteration, so a difference in any engine run
    // that the next one overwrote would go unseen.
    if (contenido(db, tabla) != esperado)
        state.SkipWithError("the work table differs from the row-by-row one");
}

void Informe_Cuadro(benchmark::State& state)
{
    medirContraReferencia(
        state, QStringLiteral("CUADRO"),
        [](AppContext& ctx) {
            // A report that is not prepared throws, which ends the benchmark rather than comparing
            // a stale table.
            if (!reports::prepararInforme(ctx, reports::InformeCatalogo::CuadroMercaderia, {}).pedido)
                throw DbError(QStringLiteral("no merchandise table"));
        },
        cuadroFilaAFila);
}

void Informe_VentasFamilia(benchmark::State& state)
{
    medirContraReferencia(
        state, QStringLiteral("RANKFAM"),
        [](AppContext& ctx) {
            // The result is not checked here; a wrong RANKFAM shows up in the table comparison.
            reports::prepararInforme(ctx, reports::InformeCatalogo::VentasFamilia,
                                     {0, QString::fromLatin1(reports::kFamiliaTodas)});
        },
        familiaFilaAFila);
}

// The ranking of every family, as its button prepares it; no row-by-row way to compare with.
void Informe_Ranking(benchmark::State& state)
{
    // Only the period is set; the ranking's output is not compared with anything.
    TiendaInformes& t = tiendaInformes();
    t.periodo(int(state.range(0)));
    bench::RatioToBaseline ratio(state);
    for (auto _ : state)
        reports::generarRanking(t.tienda.ctx, QString::fromLatin1(reports::kFamiliaTodas));
}

}  // namespace

// Each report runs over the last 30 and the last 300 days of the same history, timed in wall-clock
// time.
BENCHMARK(Informe_Cuadro)->ArgName("dias")->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Informe_VentasFamilia)->ArgName("dias")->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Informe_Ranking)->ArgName("dias")->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// The first start of the demo: the sample shop laid out, then its 90 days of history written
// through the program's registrations (what `abarrix --demo` adds to its first start).
void Demo_Historia(benchmark::State& state)
{
    // Each iteration builds a fresh database in a new temporary directory while the timer is
    // paused, so only the history's generation is measured.
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        test::TestDatabase base(dir.path() + QStringLiteral("/demo.fdb"), QStringLiteral("bench_demo"));
        test::ScriptedPrompter prompter;
        AppContext ctx(platform::DataRoot(dir.path()), base.db(), prompter);
        // The translation function hands every key back unchanged.
        demo::llenarTienda(ctx.db, [](const QString& clave) { return clave; });
        ctx.CajaActual = RegistrarCaja(ctx.db, QStringLiteral("PCDEMO"));
        ctx.NumeroCajaActual = CajaPorNombre(ctx.db, ctx.CajaActual)->numero;
        SembrarCorrelativos(ctx.db, ctx.CajaActual);
        ActualizaVarios(ctx);
        state.ResumeTiming();
        demo::generarHistoria(ctx, QDate::currentDate());
        // The number of operations the history wrote, reported beside the time.
        state.counters["operaciones"] = ctx.db.scalar(QStringLiteral("select count(*) from TOTOPERC")).toDouble();
    }
}

}  // namespace

// A single iteration, since each one builds a whole new database.
BENCHMARK(Demo_Historia)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
