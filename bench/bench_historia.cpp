// The till's screens and walks over a shop with a history of 300,000 operations on the embedded
// engine: a scan through the sale entry screen, the shutdown export of stock and the day's sales,
// and the receipt review screen opened on this register. Each with its ratio to the shared
// insert + commit baseline.
#include "Baseline.h"
#include "Historia.h"
#include "data/Database.h"
#include "foundation/ExportSaldoVenta.h"
#include "sales/ui/TFormCorre.h"
#include "sales/ui/TIngresoProductoVenta.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace abarrix;

namespace {

void Cierre_Exportacion(benchmark::State& state)
{
    bench::TiendaConHistoria& t = bench::tiendaConHistoria();
    const QDateTime ahora(QDate::currentDate(), QTime(21, 0));
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        const QString archivo = saldoventa::write(t.base.db(), t.dir.path(), ahora);
        if (archivo.isEmpty())
            state.SkipWithError("export not written");
        QFile::remove(archivo);
    }
}

// Until the screen's receipts grid holds its rows: the counters and this register's receipts.
void Correlativos_Revision(benchmark::State& state)
{
    bench::TiendaConHistoria& t = bench::tiendaConHistoria();
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        TFormCorre pantalla(t.ctx);
        pantalla.show();
        state.counters["boletas"] = pantalla.findChild<QTableView*>(QStringLiteral("GrillaBoletas"))->model()->rowCount();
    }
    if (!t.prompter.entries().isEmpty())
        state.SkipWithError("the screen gave a message");
}

}  // namespace

BENCHMARK(Cierre_Exportacion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Correlativos_Revision)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// A scan at the till through its screen, as the cashier does it: the bar code typed into the code
// box and Enter, with the sale's lines shown in the grid. Scans cycle over 20 products spread
// over the catalogue, so after the first 20 each one adds to a line already there.
void Pantalla_Escaneo(benchmark::State& state)
{
    bench::TiendaConHistoria& t = bench::tiendaConHistoria();
    t.base.db().exec(QStringLiteral("delete from TMPVENTA"));
    t.ctx.Till = EstadoTill{};
    t.ctx.Till.VentaActual = 1;
    t.ctx.Till.ContinuarVenta = t.ctx.Till.RevisarDescuentos = true;
    t.ctx.MostrarVisor = true;
    TIngresoProductoVenta pantalla(t.ctx);
    pantalla.show();
    if (!QTest::qWaitForWindowExposed(&pantalla))
        state.SkipWithError("the screen was not shown");
    auto* codigo = pantalla.findChild<QLineEdit*>(QStringLiteral("IngCodigo"));
    int n = 0;
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        codigo->setText(bench::barraProducto((n++ % 20) * 499));
        QTest::keyClick(codigo, Qt::Key_Return);
    }
    if (!t.prompter.entries().isEmpty())
        state.SkipWithError("a scan gave a message");
    pantalla.hide();
}

}  // namespace

BENCHMARK(Pantalla_Escaneo)->Unit(benchmark::kMillisecond)->UseRealTime();
