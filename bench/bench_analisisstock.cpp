// The stock analysis over the generated history (9,999 products, 300 days of sales, each sale line
// with its stock movement), for the last 90 days: worked out in the database a block of products
// at a time, as the parameters screen runs it, and beside it the plain way, one query per product
// for its sales and one per product and day for its movement, over one family.
#include "AnalisisDirecto.h"
#include "Baseline.h"
#include "Historia.h"
#include "data/Database.h"
#include "reports/AnalisisStock.h"

using namespace abarrix;

namespace {

// The history's stock movements as the sales wrote them: one row per sale line on its day.
bench::TiendaConHistoria& tiendaConMovimientos()
{
    bench::TiendaConHistoria& t = bench::tiendaConHistoria();
    static const bool listo = [&t] {
        Database& db = t.base.db();
        if (db.scalar(QStringLiteral("select count(*) from TRXSTOCK")).toInt() == 0) {
            Transaction tr(db);
            db.exec(QStringLiteral(
                "insert into TRXSTOCK (CODIDBASICO, FECHA, HORA, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN)"
                " select X.CODIDBASICO, cast(cast(T.FECHA as date) as timestamp), T.FECHA, T.TIPOOPERACION,"
                " X.CANTIDAD, 0, 0 from TOTOPERC T join TRXSOPER X on X.NROOPERACION = T.NROOPERACION"));
            tr.commit();
        }
        return true;
    }();
    (void)listo;
    return t;
}

reports::ParametrosAnalisis noventaDias(const QString& familia)
{
    const QDate hoy = QDate::currentDate();
    return {hoy.addDays(-90), hoy, 10, familia};
}

// Family "1" holds one product in twelve of the history's; "TODAS" every product.
QString familia(int64_t todas)
{
    return todas ? QStringLiteral("TODAS") : QStringLiteral("1");
}

void Analisis_Stock(benchmark::State& state)
{
    bench::TiendaConHistoria& t = tiendaConMovimientos();
    const reports::ParametrosAnalisis p = noventaDias(familia(state.range(0)));
    bench::RatioToBaseline ratio(state);
    int productos = 0;
    for (auto _ : state) {
        if (!reports::AnalisisStock(t.base.db()).generar(p, [&](int hechos, int) {
                productos = hechos;
                return true;
            }))
            state.SkipWithError("the analysis stopped");
    }
    state.counters["productos"] = productos;
}

void Analisis_Stock_FilaPorFila(benchmark::State& state)
{
    bench::TiendaConHistoria& t = tiendaConMovimientos();
    const reports::ParametrosAnalisis p = noventaDias(familia(state.range(0)));
    bench::RatioToBaseline ratio(state);
    qsizetype productos = 0;
    for (auto _ : state) {
        // All its reads in one transaction, as one screen's work would run; each read
        // committed on its own would wait on the disk every time.
        Transaction tr(t.base.db());
        productos = test::analisisDirecto(t.base.db(), p).size();
    }
    state.counters["productos"] = double(productos);
}

}  // namespace

BENCHMARK(Analisis_Stock)->ArgName("todas")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Analisis_Stock_FilaPorFila)->ArgName("todas")->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
