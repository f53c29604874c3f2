// The merchandise table as the reports menu prepares it: every column of every row against a
// table worked out by hand from the shop's movements, and which movement gives a product's
// opening and closing balance when several fall on one day or at one moment.
#include "InformesFixture.h"

#include "reports/CatalogoInformes.h"
#include "reports/OpcionesInforme.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace abarrix;
using namespace abarrix::reports;
using test::InformesFixture;

namespace {

using Movimiento = std::tuple<const char*, double, double>;  // moment, stock before, stock after
using Linea = std::tuple<int, double, double>;  // operation type, units, net price

void prepararCuadro(InformesFixture& f)
{
    f.periodo();
    QVERIFY(prepararInforme(f.ctx, InformeCatalogo::CuadroMercaderia, EleccionInforme{0, QString()}).pedido);
}

// One row of CUADRO, every column but the code, as name=value pairs in the table's order.
QStringList filaCuadro(InformesFixture& f, const QString& codigo)
{
    QSqlQuery q = f.base.db().exec("select * from CUADRO where CODIGO = :c", {{"c", codigo}});
    if (!q.next())
        return {};
    QStringList fila;
    for (int i = 1; i < q.record().count(); ++i)
        fila << q.record().fieldName(i) + "=" + q.value(i).toString();
    return fila;
}

}  // namespace

class TestCuadroMercaderia : public QObject {
    Q_OBJECT
private slots:
    void filaCompleta_data();
    void filaCompleta();
    void saldosDelPeriodo_data();
    void saldosDelPeriodo();
    void ventasEnPesos_data();
    void ventasEnPesos();
};

void TestCuadroMercaderia::filaCompleta_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("fila");
    // Rice: opens at 12, sells 2, takes 1 back, 1 out to the supplier (type 11), closes at 10;
    // the opening stock at today's net prices (it has no valuation prices of its own).
    QTest::newRow("arroz") << "0001" << QStringList{
        "DESCRIPCION=ARROZ 1 KG", "UE=NR", "PRECIOCOSTO=672", "PRECIOVENTA=1008", "SALDOANT=12", "COMPRASMES=0",
        "VENTASMES=1", "MERMASDEV=0", "OTRASENTRADAS=0", "OTRASSALIDAS=1", "TOTALEXIST=12", "SALDOPROXMES=10",
        "EXISTPCOSTO=8064", "EXISTPVENTA=12096", "SALDOPCOSTO=6720", "SALDOPVENTA=10080", "VENTASPCOSTO=672",
        "VENTASPVENTA=1008", "PRIMERSALDOANT=1"};
    // Sugar: 2 sold, 1 lost to shrinkage, which lowers the stock's value by its cost and price.
    QTest::newRow("azúcar") << "0002" << QStringList{
        "DESCRIPCION=AZUCAR 1 KG", "UE=NR", "PRECIOCOSTO=588", "PRECIOVENTA=840", "SALDOANT=6", "COMPRASMES=0",
        "VENTASMES=2", "MERMASDEV=1", "OTRASENTRADAS=0", "OTRASSALIDAS=0", "TOTALEXIST=5", "SALDOPROXMES=3",
        "EXISTPCOSTO=2940", "EXISTPVENTA=4200", "SALDOPCOSTO=1764", "SALDOPVENTA=2520", "VENTASPCOSTO=1176",
        "VENTASPVENTA=1680", "PRIMERSALDOANT=1"};
    // Soda: 6 bought at 1,260 with a 66 % margin (6 × 1,260 × 1.66 = 12,549.6, so 12,550), 2 sold,
    // the last one at 23:59:30 of the period's last day.
    QTest::newRow("bebida") << "0003" << QStringList{
        "DESCRIPCION=BEBIDA 3 LT", "UE=NR", "PRECIOCOSTO=1260", "PRECIOVENTA=2092", "SALDOANT=5", "COMPRASMES=6",
        "VENTASMES=2", "MERMASDEV=0", "OTRASENTRADAS=0", "OTRASSALIDAS=0", "TOTALEXIST=11", "SALDOPROXMES=9",
        "EXISTPCOSTO=13860", "EXISTPVENTA=23010", "SALDOPCOSTO=11340", "SALDOPVENTA=18828", "VENTASPCOSTO=2520",
        "VENTASPVENTA=4184", "PRIMERSALDOANT=1"};
    QTest::newRow("varios, no es mercadería") << "8000" << QStringList{};
}

void TestCuadroMercaderia::filaCompleta()
{
    QFETCH(QString, codigo);
    QFETCH(QStringList, fila);
    InformesFixture f;
    prepararCuadro(f);
    QCOMPARE(filaCuadro(f, codigo), fila);
}

void TestCuadroMercaderia::saldosDelPeriodo_data()
{
    QTest::addColumn<QList<Movimiento>>("movimientos");  // in the order they are written
    QTest::addColumn<double>("saldoAnterior");
    QTest::addColumn<double>("saldoProximo");
    QTest::newRow("la hora manda, no el orden de escritura")
        << QList<Movimiento>{{"2026-03-10T11:00:00", 19, 18}, {"2026-03-10T09:00:00", 20, 19}} << 20.0 << 18.0;
    QTest::newRow("el día manda sobre la hora")
        << QList<Movimiento>{{"2026-03-11T08:00:00", 15, 14}, {"2026-03-10T22:00:00", 16, 15}} << 16.0 << 14.0;
    // Two lines of one sale share its moment: the first written opens, the last written closes.
    QTest::newRow("mismo momento")
        << QList<Movimiento>{{"2026-03-10T09:00:00", 20, 19}, {"2026-03-10T09:00:00", 19, 18},
                             {"2026-03-11T17:00:00", 18, 17}, {"2026-03-11T17:00:00", 17, 16}} << 20.0 << 16.0;
    // The period runs from the first day's start up to, not including, the day after the last.
    QTest::newRow("fuera del periodo")
        << QList<Movimiento>{{"2026-03-09T23:59:59", 30, 29}, {"2026-03-10T00:00:00", 29, 28},
                             {"2026-03-11T23:59:59", 28, 27}, {"2026-03-12T00:00:00", 27, 26}} << 29.0 << 27.0;
}

void TestCuadroMercaderia::saldosDelPeriodo()
{
    QFETCH(QList<Movimiento>, movimientos);
    QFETCH(double, saldoAnterior);
    QFETCH(double, saldoProximo);
    InformesFixture f;
    f.producto("0004", "SAL", "ABARROTES", 100, 84, 200, 168, 5, 0, 0);
    for (const auto& [momento, antes, despues] : movimientos)
        f.stock("0004", momento, 0, antes - despues, antes, despues);
    prepararCuadro(f);
    const auto valor = [&](const char* columna) {
        return f.base.db().scalar(QString("select %1 from CUADRO where CODIGO = '0004'").arg(columna)).toDouble();
    };
    QCOMPARE(valor("SALDOANT"), saldoAnterior);
    QCOMPARE(valor("SALDOPROXMES"), saldoProximo);
    QCOMPARE(valor("PRIMERSALDOANT"), 1.0);
}

void TestCuadroMercaderia::ventasEnPesos_data()
{
    QTest::addColumn<QList<Linea>>("lineas");  // each line a sale or return of its own
    QTest::addColumn<double>("ventas");
    QTest::newRow("pesos enteros") << QList<Linea>{{0, 2, 840}, {1, 1, 840}} << 2520.0;
    // 1.5 × 101 = 151.5 and 2.5 × 101 = 252.5: halves go to the even peso, line by line.
    QTest::newRow("medios al par") << QList<Linea>{{0, 1.5, 101}, {0, 2.5, 101}, {1, 2.5, 101}} << 656.0;
    QTest::newRow("fracciones") << QList<Linea>{{0, 1.25, 101}, {1, 1.25, 101}} << 252.0;
    // 2.675 × 100 comes out as 267.4999...: still a half, so 268.
    QTest::newRow("ruido de un medio") << QList<Linea>{{0, 2.675, 100}} << 268.0;
    // Returns subtract their own rounded value: 152 - 50 (0.5 × 101 = 50.5) - 840.
    QTest::newRow("devoluciones") << QList<Linea>{{0, 1.5, 101}, {3, 0.5, 101}, {25, 1, 840}} << -738.0;
}

// Each sales line counts at its value in whole pesos, rounded as the program rounds money.
void TestCuadroMercaderia::ventasEnPesos()
{
    QFETCH(QList<Linea>, lineas);
    QFETCH(double, ventas);
    InformesFixture f;
    f.producto("0004", "SAL", "ABARROTES", 100, 84, 200, 168, 5, 0, 0);
    int nro = 100;
    for (const auto& [tipo, unidades, precioNeto] : lineas) {
        ++nro;
        f.operacion(nro, tipo, "2026-03-10T10:00:00", 0, 0, 0, 0, nro, 0);
        f.linea(nro, "0004", unidades, precioNeto, precioNeto, 0, 0);
    }
    prepararCuadro(f);
    QCOMPARE(f.base.db().scalar("select VENTASPVENTA from CUADRO where CODIGO = '0004'").toDouble(), ventas);
}

QTEST_GUILESS_MAIN(TestCuadroMercaderia)
#include "tst_cuadromercaderia.moc"
