// Registering a sale of 20 lines (the whole REGISTRAVENTA, commit included) against 20 raw
// inserts committed once, on the embedded engine.
#include "Baseline.h"
#include "TestSupport.h"
#include "../tests/sales/VentaFixture.h"

#include "credit/VentaCredito.h"
#include "sales/RegistroVenta.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace abarrix;

namespace {

constexpr int kLineas = 20;

QString codigo(int i)
{
    return QStringLiteral("%1").arg(100 + i, 4, 10, QLatin1Char('0'));
}

// A shop with 20 products besides the fixture's, each with stock.
void agregarProductos(Database& db)
{
    for (int i = 0; i < kLineas; ++i)
        test::agregarProducto(db, {codigo(i), QStringLiteral("Producto %1").arg(i), 990.0 + i, 0, 1e6});
}

void escribirLineas(Database& db)
{
    Transaction tr(db);
    for (int i = 0; i < kLineas; ++i) {
        db.exec(QStringLiteral("insert into TMPVENTA (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL,"
                               " DESCUENTO, TOTAL) values ('CAJA1', :c, 'Producto', 990, 1, 990, 0, 990)"),
                {{QStringLiteral("c"), codigo(i)}});
    }
    tr.commit();
}

DatosRegistroVenta venta()
{
    DatosRegistroVenta d;
    d.SUBTOTALVENTA = d.TOTALVENTA = d.AFECTO = 990.0 * kLineas;
    d.USUARIO = QStringLiteral("cajero");
    d.OPERCONBOL = 1;
    d.CAJA = 1;
    d.FORMAPAGO = QStringLiteral("EFECTIVO");
    return d;
}

// The reference: 20 rows of the width of a sale line, prepared and inserted in one transaction.
void veinteInserts(const QSqlDatabase& db, int& siguiente)
{
    QSqlDatabase base = db;
    base.transaction();
    QSqlQuery insert(base);
    insert.prepare(QStringLiteral("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, PRECIONETO,"
                                  " COSTOBRUTO, COSTONETO, DESCUENTO, SUBTOTAL, CODOPERADOR, VENDEDOR) values (:n, :c,"
                                  " 1, 990, 831.93, 495, 415.97, 0, 990, 1, 1)"));
    ++siguiente;
    for (int i = 0; i < kLineas; ++i) {
        insert.bindValue(QStringLiteral(":n"), -siguiente);
        insert.bindValue(QStringLiteral(":c"), codigo(i));
        insert.exec();
    }
    base.commit();
}

// Each iteration times one registration and, right after, 20 raw inserts committed once; the
// counter xVeinteInserts is the ratio of their sums, both sides taken at the same moments.
// `registrar` records the sale waiting in the register's lines; `preparar` adds to the shop.
template<typename Preparar, typename Registrar>
void medirRegistro(benchmark::State& state, Preparar preparar, Registrar registrar)
{
    QTemporaryDir dir;
    test::TestDatabase base(dir.filePath(QStringLiteral("venta.fdb")), QStringLiteral("bench-venta"));
    Database& db = base.db();
    test::sembrarTienda(db);
    agregarProductos(db);
    preparar(db);
    double registro = 0;
    double inserts = 0;
    int siguiente = 0;
    QElapsedTimer reloj;
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        state.PauseTiming();
        escribirLineas(db);
        state.ResumeTiming();
        reloj.start();
        benchmark::DoNotOptimize(registrar(db));
        const qint64 ns = reloj.nsecsElapsed();
        registro += ns;
        state.PauseTiming();
        reloj.start();
        veinteInserts(db.db(), siguiente);
        inserts += reloj.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["xVeinteInserts"] = inserts > 0 ? registro / inserts : 0;
}

void RegistraVenta20Lineas(benchmark::State& state)
{
    const DatosRegistroVenta datos = venta();
    medirRegistro(state, [](Database&) {}, [&datos](Database& db) { return RegistraVenta(db, datos); });
}

// The same sale on notebook credit: the sale and, in its transaction, the customer's 20
// notebook lines, debt total and debt operation.
void RegistraVentaLibreta20Lineas(benchmark::State& state)
{
    DatosRegistroVenta datos = venta();
    datos.FORMAPAGO.clear();
    datos.TIPOCREDITO = 2;      // "Libreta" in the till's combo
    datos.TIPOCREDITOAUX = 1;   // notebook credit
    DatosCredito credito;
    credito.RUT = QStringLiteral("123456785");
    credito.CAJA = 1;
    credito.TOTAL = datos.TOTALVENTA;
    credito.REPRES = QStringLiteral("Juana");
    credito.TIPOCREDITO = 1;
    const auto cliente = [&credito](Database& db) {
        db.exec(QStringLiteral("insert into MAESDEUR (ID, RUT, NOMBRE, TIPOCREDITO, ESTADOCREDITO) "
                               "values (1, :r, 'Juana', 2, 2)"),
                {{QStringLiteral("r"), credito.RUT}});
        db.exec(QStringLiteral("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values (:r, 0, 0, 0)"),
                {{QStringLiteral("r"), credito.RUT}});
    };
    medirRegistro(state, cliente,
                  [&](Database& db) { return RegistraVentaCredito(db, datos, credito); });
}

void VeinteInsertsUnCommit(benchmark::State& state)
{
    QTemporaryDir dir;
    test::TestDatabase base(dir.filePath(QStringLiteral("inserts.fdb")), QStringLiteral("bench-inserts"));
    int siguiente = 0;
    bench::RatioToBaseline ratio(state);
    for (auto _ : state)
        veinteInserts(base.db().db(), siguiente);
}

}  // namespace

BENCHMARK(RegistraVenta20Lineas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RegistraVentaLibreta20Lineas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VeinteInsertsUnCommit)->Unit(benchmark::kMillisecond)->UseRealTime();
