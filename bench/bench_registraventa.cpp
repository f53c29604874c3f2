// Registering a sale of 20 lines (the whole REGISTRAVENTA, commit included) against 20 raw
// inserts committed once, on the embedded engine; and the till's whole path of such a sale, from
// TOTALIZAR to registered, over a shop with a history.
#include "Baseline.h"
#include "Historia.h"
#include "TestSupport.h"
#include "../tests/sales/VentaFixture.h"

#include "credit/VentaCredito.h"
#include "sales/OprVenta.h"
#include "sales/RegistroVenta.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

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

// The write calls this process has made so far (Linux). With forced writes the engine writes each
// page a commit changed in a call of its own, so over a step this counts the pages the disk had
// to take, plus whatever the engine's garbage collector wrote meanwhile: a figure the machine's
// load does not move.
double llamadasEscritura()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : io.readAll().split('\n')) {
        if (linea.startsWith("syscw:"))
            return linea.mid(6).trimmed().toDouble();
    }
    return 0;
}

// Each iteration times one registration and, right after, 20 raw inserts committed once; the
// counter xVeinteInserts is the ratio of their sums, both sides taken at the same moments.
// Counters escrituras and escrituras_ref: the write calls of each side per iteration.
// `escribir` puts the sale's lines in place (not timed); `registrar` records them.
template<typename Escribir, typename Registrar>
void medirContraInserts(benchmark::State& state, Database& db, Escribir escribir, Registrar registrar)
{
    double registro = 0;
    double inserts = 0;
    double escrituras = 0;
    double escriturasRef = 0;
    int siguiente = 0;
    QElapsedTimer reloj;
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        state.PauseTiming();
        escribir();
        state.ResumeTiming();
        double antes = llamadasEscritura();
        reloj.start();
        benchmark::DoNotOptimize(registrar(db));
        const qint64 ns = reloj.nsecsElapsed();
        registro += ns;
        state.PauseTiming();
        escrituras += llamadasEscritura() - antes;
        antes = llamadasEscritura();
        reloj.start();
        veinteInserts(db.db(), siguiente);
        inserts += reloj.nsecsElapsed();
        escriturasRef += llamadasEscritura() - antes;
        state.ResumeTiming();
    }
    state.counters["xVeinteInserts"] = inserts > 0 ? registro / inserts : 0;
    const double vueltas = std::max<double>(1, double(state.iterations()));
    state.counters["escrituras"] = escrituras / vueltas;
    state.counters["escrituras_ref"] = escriturasRef / vueltas;
}

// The registration alone on a small shop; `preparar` adds to the shop.
template<typename Preparar, typename Registrar>
void medirRegistro(benchmark::State& state, Preparar preparar, Registrar registrar)
{
    QTemporaryDir dir;
    test::TestDatabase base(dir.filePath(QStringLiteral("venta.fdb")), QStringLiteral("bench-venta"));
    Database& db = base.db();
    test::sembrarTienda(db);
    agregarProductos(db);
    preparar(db);
    medirContraInserts(state, db, [&db] { escribirLineas(db); }, registrar);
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
    // A notebook limit no run reaches: the registration checks the debt against it.
    const auto cliente = [&credito](Database& db) {
        db.exec(QStringLiteral("insert into MAESDEUR (ID, RUT, NOMBRE, TIPOCREDITO, ESTADOCREDITO, DEUDAMAXLIBRETA) "
                               "values (1, :r, 'Juana', 2, 2, 1e12)"),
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

// ---------------------------------------------------------------- the till's whole path

// The screens around the till as a cashier meets them on a cash sale: the entry screen closes
// with TOTALIZAR (its lines already written), the change screen takes cash.
struct EntornoCaja : EntornoOprVenta {
    AppContext& ctx;
    explicit EntornoCaja(AppContext& c) : ctx(c) {}
    void ingresarProductos() override { ctx.Till.VentaTotalizada = ctx.Till.VentaActual; }
    void entregarVuelto(double, double, double) override
    {
        ctx.Till.MedioDePago = QStringLiteral("EFECTIVO");
        ctx.Till.VentaNoGrabada = false;
    }
    void limpiarVuelto() override {}
    std::optional<CausaMerma> merma(const TipoMerma&) override { return std::nullopt; }
    bool verificaPrivilegios(int) override { return true; }
    void puntaje() override {}
    void elegirPromocion() override {}
    QString cambiarBoleta(const QString&) override { return {}; }
    Sonido sonido(const QString&) override { return Sonido::Reproducido; }
    void abrirGaveta() override {}
};

// 20 lines spread over the catalogue, as the entry screen leaves them, with its running sums.
void escribirLineasHistoria(AppContext& ctx)
{
    Transaction tr(ctx.db);
    double total = 0;
    for (int i = 0; i < kLineas; ++i) {
        const int producto = i * 499;
        const double precio = 700 + producto % 1200;
        ctx.db.exec(QStringLiteral("insert into TMPVENTA (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL,"
                                   " DESCUENTO, TOTAL) values ('CAJA1', :c, 'Producto', :p, 1, :p, 0, :p)"),
                    {{QStringLiteral("c"), bench::codigoProducto(producto)}, {QStringLiteral("p"), precio}});
        total += precio;
    }
    tr.commit();
    EstadoVenta& venta = ctx.Till.Ventas[0];
    venta.SubtotalAcumulado = venta.TotalAcumulado = venta.MontoAfecto = total;
    venta.MontoExento = 0;
}

// A 20-line cash sale from TOTALIZAR to registered, through the till's logic as its screen drives
// it: the sums shown, the stock checked (at TOTALIZAR and at Enter in the grid), type, discount
// and payment confirmed, the taxable and exempt amounts summed, the sale registered with its
// receipt, the next receipt number read and the lines cleared. Against 20 raw inserts committed
// once (xVeinteInserts).
void Till_Venta20Lineas(benchmark::State& state)
{
    bench::TiendaConHistoria& t = bench::tiendaConHistoria();
    AppContext& ctx = t.ctx;
    Database& db = t.base.db();
    {
        Transaction tr(db);
        db.exec(QStringLiteral("delete from TMPVENTA"));
        db.exec(QStringLiteral("update or insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (1000000, 'IMPRESORA1')"
                               " matching (IMPRESORA)"));
        db.exec(QStringLiteral("delete from VARIOSCORRE where CAJA = 'CAJA1' and ITEM = 1"));
        db.exec(QStringLiteral("insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO) values ('CAJA1', 1, 'IMPRESORA1')"));
        tr.commit();
    }
    ctx.Till = EstadoTill{};
    ctx.NumeroCajaActual = 1;
    ctx.ImpresoraCorrelativo = QStringLiteral("IMPRESORA1");
    ctx.UsuarioActual = QStringLiteral("cajero");
    ctx.MinimoBoleta = 180;
    ctx.RegistrarBoleta = true;
    ctx.ValidarSaldo = 1;
    EntornoCaja entorno(ctx);
    OprVenta till(ctx, entorno);
    till.mostrar();
    till.activar();
    medirContraInserts(state, db, [&ctx] { escribirLineasHistoria(ctx); }, [&](Database&) {
        till.enterCodVendedor();
        till.enterBoleta();
        till.enterGrilla();
        till.enterTipo();
        till.enterDescuento();
        till.enterPago();
        return till.ultimaVenta().NROOPERACION;
    });
    if (!t.prompter.entries().isEmpty())
        state.SkipWithError("the till gave a message");
}

}  // namespace

BENCHMARK(Till_Venta20Lineas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RegistraVenta20Lineas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RegistraVentaLibreta20Lineas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VeinteInsertsUnCommit)->Unit(benchmark::kMillisecond)->UseRealTime();
