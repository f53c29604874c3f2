// A scan at the till on the embedded engine with 50,000 products: the bar code is looked up, the
// product shown with its stock, and the line of the previous scan written and committed. Next to
// it the least the same scan needs in plain statements; both with their ratio to the shared
// insert + commit baseline.
#include "Baseline.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "sales/IngresoVenta.h"

#include <QSqlQuery>
#include <QTemporaryDir>

using namespace abarrix;

namespace {

constexpr int kProductos = 50'000;
constexpr int kEnLaVenta = 40;  // distinct products a long sale holds

QString codigo(int i)
{
    return QString::number(i, 36).rightJustified(4, QLatin1Char('0')).toUpper();
}

QString barra(int i)
{
    return QStringLiteral("780%1").arg(i, 10, 10, QLatin1Char('0'));
}

class SinMensajes : public Prompter {
public:
    int mensajes = 0;
    void message(Icon, const QString&, const QString&) override { ++mensajes; }
    bool question(const QString&, const QString&, Icon) override { return ++mensajes, false; }
    bool warningQuestion(const QString&) override { return ++mensajes, false; }
};

class SinServicios : public ServiciosIngreso {
public:
    std::optional<QString> buscarProducto() override { return std::nullopt; }
    bool mantenerProducto(const QString&) override { return false; }
    void sonido(const QString&) override {}
};

struct Tienda {
    QTemporaryDir dir;
    test::TestDatabase base{dir.path() + QStringLiteral("/ingreso.fdb"), QStringLiteral("bench_ingreso")};
    SinMensajes prompter;
    AppContext ctx{platform::DataRoot(dir.path()), base.db(), prompter};

    Tienda()
    {
        Database& db = base.db();
        db.exec(QStringLiteral("delete from MAESPRDT"));
        db.exec(QStringLiteral("delete from MAESTOCK"));
        Transaction t(db);
        QSqlQuery producto(db.db());
        producto.prepare(QStringLiteral("INSERT INTO MAESPRDT (CODIDBASICO, CODBARRA, DESCRIPCION, MEDIDA, "
                                        "PRECIOVENTA, IMPUESTO) VALUES (:c, :b, :d, 'Unidad', :p, 0)"));
        QSqlQuery stock(db.db());
        stock.prepare(QStringLiteral("INSERT INTO MAESTOCK (CODIDBASICO, ACTUALNEGOCIO, MINNEGOCIO) "
                                     "VALUES (:c, 100, 5)"));
        for (int i = 0; i < kProductos; ++i) {
            producto.bindValue(QStringLiteral(":c"), codigo(i));
            producto.bindValue(QStringLiteral(":b"), barra(i));
            producto.bindValue(QStringLiteral(":d"), QStringLiteral("PRODUCTO %1").arg(i));
            producto.bindValue(QStringLiteral(":p"), double(100 + i % 5000));
            stock.bindValue(QStringLiteral(":c"), codigo(i));
            if (!producto.exec() || !stock.exec())
                throw DbError(QStringLiteral("bench insert"), producto.lastQuery());
        }
        t.commit();
        ctx.CajaActual = QStringLiteral("BENCH");
    }
};

Tienda& tienda()
{
    static Tienda t;
    return t;
}

// Products spread over the catalogue, so the lookups do not all hit one index page.
int producto(int n)
{
    return (n % kEnLaVenta) * (kProductos / kEnLaVenta);
}

void BM_Ingreso_Escaneo(benchmark::State& state)
{
    Tienda& t = tienda();
    t.base.db().exec(QStringLiteral("delete from TMPVENTA"));
    t.ctx.Till = EstadoTill{};
    SinServicios servicios;
    VentaEnCurso venta(t.ctx, 1, servicios);
    int n = 0;
    bench::RatioToBaseline ratio(state);
    for (auto _ : state)
        venta.enter(barra(producto(n++)));
    if (t.prompter.mensajes)
        state.SkipWithError("a scan gave a message");
    state.counters["lineas"] = venta.cantidadLineas();
}

// The least a scan needs: the product by bar code with its stock, and the previous line added
// to (or inserted in) the sale in one transaction.
void BM_Base_Escaneo(benchmark::State& state)
{
    Tienda& t = tienda();
    Database& db = t.base.db();
    db.exec(QStringLiteral("delete from TMPVENTA"));
    int n = 0;
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        QSqlQuery q = db.exec(QStringLiteral("select p.CODIDBASICO, p.DESCRIPCION, p.PRECIOVENTA, s.ACTUALNEGOCIO "
                                             "from MAESPRDT p join MAESTOCK s on s.CODIDBASICO = p.CODIDBASICO "
                                             "where p.CODBARRA = :b"),
                              {{QStringLiteral("b"), barra(producto(n++))}});
        q.next();
        const QVariantMap linea{{QStringLiteral("c"), q.value(0)}, {QStringLiteral("d"), q.value(1)},
                                {QStringLiteral("p"), q.value(2)}, {QStringLiteral("caja"), t.ctx.CajaActual}};
        Transaction tr(db);
        QSqlQuery u = db.exec(QStringLiteral("update TMPVENTA set CANTIDAD = CANTIDAD + 1, SUBTOTAL = SUBTOTAL + :p, "
                                             "TOTAL = TOTAL + :p where CAJA = :caja and CODIDBASICO = :c"),
                              {{QStringLiteral("c"), q.value(0)}, {QStringLiteral("p"), q.value(2)},
                               {QStringLiteral("caja"), t.ctx.CajaActual}});
        if (u.numRowsAffected() == 0)
            db.exec(QStringLiteral("insert into TMPVENTA (CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL, "
                                   "DESCUENTO, TOTAL, CAJA) values (:c, :d, :p, 1, :p, 0, :p, :caja)"),
                    linea);
        tr.commit();
    }
}

}  // namespace

BENCHMARK(BM_Base_Escaneo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ingreso_Escaneo)->Unit(benchmark::kMillisecond)->UseRealTime();
