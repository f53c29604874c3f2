// Reports of many rows: the gross sales report (rows grouped by day, with subtotals and a grand
// total) over 1,000, 20,000 and 100,000 sales, read and laid out in pages, and also written as a
// PDF; beside it the plain read of the same rows through QSqlQuery. Each with its ratio to the
// shared insert + commit baseline, and the peak memory of the work.
#include "Baseline.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "reports/Informe.h"
#include "reports/ui/Maqueta.h"
#include "reports/ui/SalidaQt.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QSqlQuery>

#include <optional>

using namespace abarrix;
using namespace abarrix::reports;

namespace {

const QDateTime kDesde(QDate(2026, 3, 1), QTime(0, 0));

// `filas` cash sales, 20 a day from kDesde on, written inside the engine in one execute block.
struct Ventas {
    int filas;
    test::TempDataRoot root;
    test::TestDatabase base;

    explicit Ventas(int n) : filas(n), base(root.path() + QStringLiteral("/informe.fdb"), QStringLiteral("informe%1").arg(n))
    {
        instalarPlantillas(root.root());
        base.db().exec(QStringLiteral(R"(execute block as
declare i integer = 0;
begin
  while (i < %1) do
  begin
    insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA, SUBTOTAL, DESCUENTO, TOTAL, FORMAPAGO, TIPODOC, NRODOC, NROOPERCREDITO)
    values (:i + 1, mod(:i, 2), dateadd(:i * 72 minute to timestamp '%2'), 1000 + mod(:i, 97) * 50, mod(:i, 5) * 10,
            1000 + mod(:i, 97) * 50 - mod(:i, 5) * 10, 0, 1, :i + 1, 0);
    i = i + 1;
  end
end)")
                           .arg(filas)
                           .arg(kDesde.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    }

    PedidoInforme pedido() const
    {
        PedidoInforme p;
        p.archivo = rutaPlantilla(root.root(), QStringLiteral("InfVtas.rpt"));
        p.parametros = {ValorParametro::fechaHora(kDesde), ValorParametro::fechaHora(kDesde.addYears(10)),
                        ValorParametro::texto(QStringLiteral("TODOS")), ValorParametro::texto(QStringLiteral("Todas"))};
        return p;
    }
};

Ventas& ventas(int filas)
{
    static const bool conexiones = QSqlDatabase::contains(QString());
    static std::optional<Ventas> v;
    Q_UNUSED(conexiones);
    if (!v || v->filas != filas)
        v.emplace(filas);
    return *v;
}

// The process's peak resident memory is measured from here on (Linux: clear_refs 5).
void reiniciarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The peak resident memory since reiniciarPico(), in megabytes.
double picoMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// The report read and filled (args: rows, 0), also laid out in pages (rows, 1), or also written as
// a PDF (rows, 2).
void Informe_Filas(benchmark::State& state)
{
    Ventas& v = ventas(int(state.range(0)));
    const int etapa = int(state.range(1));
    bench::RatioToBaseline ratio(state);
    double pico = 0;
    int paginas = 0;
    for (auto _ : state) {
        reiniciarPico();
        const Documento documento = llenarInforme(v.base.db(), v.pedido());
        QBuffer salida;
        salida.open(QIODevice::WriteOnly);
        QPdfWriter escritor(&salida);
        if (etapa == 2) {
            pintarDocumento(documento, escritor);
        } else if (etapa == 1) {
            const Maqueta maqueta(documento, escritor, QSizeF(escritor.width(), escritor.height()));
            paginas = maqueta.paginas();
        }
        pico = std::max(pico, picoMb());
    }
    state.counters["pico_MB"] = pico;
    if (etapa == 1)
        state.counters["paginas"] = paginas;
}

// The raw read the report starts from: the same rows through one plain QSqlQuery.
void BM_Base_Filas(benchmark::State& state)
{
    Ventas& v = ventas(int(state.range(0)));
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        QSqlQuery q(v.base.db().db());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select cast(FECHA as date), NROOPERACION, FECHA, NRODOC, TIPOOPERACION, SUBTOTAL, "
                              "DESCUENTO, TOTAL from TOTOPERC order by FECHA, NROOPERACION"));
        int n = 0;
        while (q.next())
            n += q.value(7).toInt() > 0;
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

// Size by size, so each history is generated once.
#define INFORME_FILAS(n)                                                                                           \
    BENCHMARK(BM_Base_Filas)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();                               \
    BENCHMARK(Informe_Filas)->Args({n, 0})->Args({n, 1})->Args({n, 2})->ArgNames({"filas", "etapa"})->Unit(benchmark::kMillisecond)->UseRealTime();
INFORME_FILAS(1000)
INFORME_FILAS(20000)
INFORME_FILAS(100000)
