// The general search over a catalogue of 50,000 products on the embedded engine: the word search
// and the first page of the whole list, each next to a plain query doing the least the same screen
// needs, and each with its ratio to the shared insert + commit baseline.
#include "Baseline.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "foundation/BusquedaGral.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <optional>

using namespace abarrix;

namespace {

constexpr int kProductos = 50'000;

// Descriptions in the mixed spellings of a real catalogue.
QString descripcion(int i)
{
    static const QStringList palabras = {
        QStringLiteral("ARROZ"), QStringLiteral("Aceite"), QStringLiteral("azucar"), QStringLiteral("FIDEOS"),
        QStringLiteral("Galletas"), QStringLiteral("harina"), QStringLiteral("TE"), QStringLiteral("Cafe"),
        QStringLiteral("JUGO"), QStringLiteral("bebida"), QStringLiteral("Yogur"), QStringLiteral("QUESO"),
        QStringLiteral("Pan"), QStringLiteral("mantequilla"), QStringLiteral("SAL"), QStringLiteral("Detergente"),
    };
    static const QStringList marcas = {QStringLiteral("DONA"), QStringLiteral("Soprole"), QStringLiteral("colun"),
                                       QStringLiteral("CAROZZI"), QStringLiteral("Lucchetti")};
    QString texto = palabras[i % palabras.size()] + QLatin1Char(' ') + marcas[(i / 16) % marcas.size()]
        + QStringLiteral(" %1 GR").arg(i);
    // One product in 500 holds the word looked for, in one of its three spellings.
    if (i % 500 == 0)
        texto += QLatin1Char(' ') + QStringList{"leche", "Leche", "LECHE"}[(i / 500) % 3];
    return texto;
}

QString codigo(int i)
{
    // Base-36 codes of four characters: 50,000 distinct keys in the column's width.
    return QString::number(i, 36).rightJustified(4, QLatin1Char('0')).toUpper();
}

struct Catalogo {
    int productos;
    QTemporaryDir dir;
    test::TestDatabase base;

    explicit Catalogo(int tamano)
        : productos(tamano), base(dir.path() + QStringLiteral("/bench.fdb"), QStringLiteral("bench%1").arg(productos))
    {
        Database& db = base.db();
        Transaction t(db);
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral(
            "INSERT INTO MAESPRDT (CODIDBASICO, DESCRIPCION, PRECIOVENTA) VALUES (:c, :d, :p)"));
        for (int i = 0; i < productos; ++i) {
            q.bindValue(QStringLiteral(":c"), codigo(i));
            q.bindValue(QStringLiteral(":d"), descripcion(i));
            q.bindValue(QStringLiteral(":p"), double(100 + i % 5000));
            if (!q.exec())
                throw DbError(QStringLiteral("bench insert"), q.lastQuery());
        }
        t.commit();
    }
};

// The catalogue of the size asked for, built when the size changes: one database at a time.
Database& catalogo(int productos = kProductos)
{
    // Qt's list of connections made first, so it outlives the catalogue at exit.
    static const bool conexiones = QSqlDatabase::contains(QString());
    static std::optional<Catalogo> c;
    Q_UNUSED(conexiones);
    if (!c || c->productos != productos)
        c.emplace(productos);
    return c->base.db();
}

// Reads the first screenful the grid would paint.
void leerPantalla(const ModeloBusqueda& lista, benchmark::State& state)
{
    for (int fila = 0; fila < 20 && fila < lista.rowCount(); ++fila)
        benchmark::DoNotOptimize(lista.data(lista.index(fila, 0)));
    state.counters["filas"] = lista.rowCount();
}

// A common word (one product in 16), a rare one (one in 500) and one in no product.
const QStringList kPalabras = {QStringLiteral("arroz"), QStringLiteral("leche"), QStringLiteral("ningunaparte")};

// Arguments: products in the catalogue, the word (index into kPalabras).
void Busqueda_Palabra(benchmark::State& state)
{
    Database& db = catalogo(int(state.range(0)));
    const QString palabra = kPalabras[state.range(1)];
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        BusquedaGral busqueda(db, LlamadorBusqueda::IngresoProductoVenta);
        if (busqueda.buscarPalabra(palabra) && state.range(1) != 2)
            state.SkipWithError("no rows");
        if (busqueda.modelo())
            leerPantalla(*busqueda.modelo(), state);
    }
    state.SetLabel(palabra.toStdString());
}

// The least a word search can do: one pass with the three patterns, reading the rows found.
void BM_Base_Palabra(benchmark::State& state)
{
    Database& db = catalogo();
    const QStringList patrones = patronesPalabra(QStringLiteral("leche"));
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT CODIDBASICO, DESCRIPCION, PRECIOVENTA FROM MAESPRDT "
                                             "WHERE DESCRIPCION LIKE :a OR DESCRIPCION LIKE :b OR "
                                             "DESCRIPCION LIKE :c ORDER BY DESCRIPCION, CODIDBASICO"),
                              {{"a", "%" + patrones[0] + "%"}, {"b", "%" + patrones[1] + "%"},
                               {"c", "%" + patrones[2] + "%"}});
        int filas = 0;
        while (q.next())
            ++filas;
        state.counters["filas"] = filas;
    }
}

void BM_Busqueda_PrimeraPagina(benchmark::State& state)
{
    Database& db = catalogo();
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        BusquedaGral busqueda(db, LlamadorBusqueda::IngresoProductoVenta);
        busqueda.abrir();
        leerPantalla(*busqueda.modelo(), state);
    }
}

// The least the whole list can do: the first page in description order.
void BM_Base_PrimeraPagina(benchmark::State& state)
{
    Database& db = catalogo();
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT FIRST 128 CODIDBASICO, DESCRIPCION, PRECIOVENTA "
                                             "FROM MAESPRDT ORDER BY DESCRIPCION"));
        int filas = 0;
        while (q.next())
            ++filas;
        benchmark::DoNotOptimize(filas);
    }
}

// Opening the list and reading its last row, as when the scroll bar is dragged to the end.
void BM_Busqueda_PaginaFinal(benchmark::State& state)
{
    Database& db = catalogo();
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        BusquedaGral busqueda(db, LlamadorBusqueda::IngresoProductoVenta);
        busqueda.abrir();
        benchmark::DoNotOptimize(busqueda.modelo()->fila(kProductos - 1));
    }
}

void BM_Busqueda_SaltoLetra(benchmark::State& state)
{
    Database& db = catalogo();
    BusquedaGral busqueda(db, LlamadorBusqueda::IngresoProductoVenta);
    busqueda.abrir();
    bench::RatioToBaseline ratio(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(busqueda.filaDeLetra(QLatin1Char('S')));
}

}  // namespace

BENCHMARK(BM_Base_Palabra)->Unit(benchmark::kMillisecond)->UseRealTime();
// Grouped by size, so each catalogue is built once.
BENCHMARK(Busqueda_Palabra)
    ->Args({5'000, 0})->Args({5'000, 1})->Args({5'000, 2})
    ->Args({kProductos, 0})->Args({kProductos, 1})->Args({kProductos, 2})
    ->ArgNames({"filas", "palabra"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Base_PrimeraPagina)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Busqueda_PrimeraPagina)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Busqueda_PaginaFinal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Busqueda_SaltoLetra)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {
// 500,000 products take a minute or more to generate: asked for with ABARRIX_BENCH_500K=1.
const bool grande = [] {
    if (qEnvironmentVariableIntValue("ABARRIX_BENCH_500K") == 1) {
        benchmark::RegisterBenchmark("Busqueda_Palabra", Busqueda_Palabra)
            ->Args({500'000, 0})->Args({500'000, 1})->Args({500'000, 2})
            ->ArgNames({"filas", "palabra"})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();
}  // namespace
