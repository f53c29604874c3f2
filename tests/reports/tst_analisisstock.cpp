/*
 * Checks the stock analysis report, AnalisisStock::generar, against hand-worked tables and against
 * analisisDirecto, a plain computation over the same database. Each test builds a fresh
 * AnalisisFixture, runs generar with a ParametrosAnalisis and reads the result back through
 * f.tabla(). Data rows vary the period, the family and the block size. Other tests cover stopping
 * through the progress callback, rounding inside the database compared with money::round, and the
 * text parameters that pedidoAnalisis hands to the report template.
 */
#include "AnalisisDirecto.h"
#include "AnalisisFixture.h"

#include "foundation/Money.h"
#include "reports/AnalisisStock.h"

#include <QTest>

using namespace abarrix;
using namespace abarrix::reports;
using test::AnalisisFixture;
using test::analisisDirecto;

// QTest::addColumn and QFETCH can carry ParametrosAnalisis only once it is registered as a
// metatype.
Q_DECLARE_METATYPE(abarrix::reports::ParametrosAnalisis)

namespace {

// Builds parameters for days desde to hasta of March 2026. The third field is always 7, and family
// "TODAS" takes every product.
ParametrosAnalisis marzo(int desde, int hasta, const QString& familia = "TODAS")
{
    return {QDate(2026, 3, desde), QDate(2026, 3, hasta), 7, familia};
}

using Fila = QVariantList;

// Code, description, sold, days with and without stock, pace, days of stock, lost sales, capital,
// stock, minimum, maximum.
const QList<Fila> kMarzo = {
    {"0001", "ARROZ 1 KG", 20.0, 10.0, 0.0, 2.0, 20.0, 0.0, 0.0, 40.0, 14.0, 30.0},
    {"0002", "AZUCAR 1 KG", 8.0, 4.0, 6.0, 2.0, 50.0, 12.0, 20000.0, 100.0, 14.0, 30.0},
    {"0003", "FIDEOS 400 GR", 0.0, 1.0, 9.0, 0.0, 0.0, 0.0, 0.0, 12.0, 0.0, 0.0},
    {"0004", "ACEITE 1 LT", 4.0, 4.0, 6.0, 1.0, 0.0, 6.0, 0.0, -5.0, 7.0, 15.0},
    {"0005", "BEBIDA 3 LT", 2.0, 3.0, 7.0, 0.67, 15.0, 4.67, 0.0, 10.0, 4.67, 10.0},
    {"0006", "HARINA 1 KG", 3.0, 2.0, 8.0, 1.5, 666.67, 12.0, 238750.0, 1000.0, 10.5, 22.5},
    {"0008", "TE 20 BOLSAS", 0.0, 3.0, 7.0, 0.0, 0.0, 0.0, 0.0, 4.0, 0.0, 0.0},
};

// Keeps f's code and description and zeroes every figure except days with stock (column 3) and
// stock (column 9).
Fila ceros(const Fila& f, double diasStock, double saldo)
{
    return {f[0], f[1], 0.0, diasStock, 0.0, 0.0, 0.0, 0.0, 0.0, saldo, 0.0, 0.0};
}

}  // namespace

class TestAnalisisStock : public QObject {
    Q_OBJECT
private slots:
    void figuras_data()
    {
        QTest::addColumn<ParametrosAnalisis>("parametros");
        QTest::addColumn<QList<Fila>>("esperado");
        QTest::newRow("every product") << marzo(1, 10) << kMarzo;
        QList<Fila> abarrotes = kMarzo;
        // Drops 0005 BEBIDA 3 LT, so the ABARROTES table is the full March table without that one
        // row.
        abarrotes.removeAt(4);
        QTest::newRow("one family") << marzo(1, 10, "ABARROTES") << abarrotes;
        // One day: nothing is looked at for lack of movement; the day's sale is the pace.
        QList<Fila> unDia;
        for (const Fila& f : kMarzo)
            unDia.append(ceros(f, 1, f[9].toDouble()));
        // Only 0001 and 0002 sold on the 10th, 2 units each: over one day the pace is 2/1 = 2.
        // Their stock, minimum and maximum stay as in the full table.
        unDia[0] = {"0001", "ARROZ 1 KG", 2.0, 1.0, 0.0, 2.0, 20.0, 0.0, 0.0, 40.0, 14.0, 30.0};
        unDia[1] = {"0002", "AZUCAR 1 KG", 2.0, 1.0, 0.0, 2.0, 50.0, 0.0, 20000.0, 100.0, 14.0, 30.0};
        QTest::newRow("a single day") << marzo(10, 10) << unDia;
        // The to date before the from date: no day at all, every product still listed.
        QList<Fila> vacio;
        for (const Fila& f : kMarzo)
            vacio.append(ceros(f, 0, f[9].toDouble()));
        // From the 11th to the 10th covers no day, so days with stock is 0 while the stock column
        // keeps its value.
        QTest::newRow("empty period") << marzo(11, 10) << vacio;
        QList<Fila> sinMovimiento;
        for (const Fila& f : kMarzo)
            sinMovimiento.append({f[0], f[1], 0.0, 1.0, 19.0, 0.0, 0.0, 0.0, 0.0, f[9], 0.0, 0.0});
        QTest::newRow("a period without movements")
            << ParametrosAnalisis{QDate(2026, 1, 1), QDate(2026, 1, 20), 7, "TODAS"} << sinMovimiento;
        QTest::newRow("a family without products") << marzo(1, 10, "LACTEOS") << QList<Fila>();
    }

    // Figures worked out by hand (see the fixture); the plain computation must agree too.
    void figuras()
    {
        QFETCH(ParametrosAnalisis, parametros);
        QFETCH(QList<Fila>, esperado);
        AnalisisFixture f;
        // Adds a leftover row coded 'X' before the run. No expected table has an X row, so generar
        // must not keep it.
        f.base.db().exec("insert into GESTIONSTOCK (CODIGO, DESCRIPCION) values ('X', 'de otra vez')");
        QVERIFY(AnalisisStock(f.base.db()).generar(parametros));
        QCOMPARE(f.tabla(), esperado);
        // The plain computation must reach the same hand figures, not just match generar.
        QCOMPARE(analisisDirecto(f.base.db(), parametros), esperado);
    }

    // The same table as the plain computation, whatever the blocks, days or period.
    void igualAlDirecto_data()
    {
        QTest::addColumn<ParametrosAnalisis>("parametros");
        QTest::addColumn<int>("porBloque");
        QTest::newRow("blocks of one") << marzo(1, 10) << 1;
        QTest::newRow("blocks of three") << ParametrosAnalisis{QDate(2026, 3, 2), QDate(2026, 3, 9), 10, "TODAS"} << 3;
        QTest::newRow("the whole history") << ParametrosAnalisis{QDate(2026, 2, 1), QDate(2026, 3, 31), 3, "ABARROTES"} << 2;
        // A block of 250 is larger than the product list, so the whole family goes in one block.
        QTest::newRow("family of one") << marzo(1, 6, "BEBIDAS") << 250;
    }

    void igualAlDirecto()
    {
        QFETCH(ParametrosAnalisis, parametros);
        QFETCH(int, porBloque);
        AnalisisFixture f;
        // Thirds and halves everywhere: a pace of 7 units over 3 days, fractions of units.
        f.mov("0005", 2, 0, 5);
        f.mov("0003", 4, 1, 0.5);
        f.mov("0003", 8, 0, 2.25);
        // A cost ending in .5 makes capital land on halves, which tests rounding in both
        // computations.
        f.base.db().exec("update MAESPRDT set COSTO = 333.5 where CODIDBASICO = '0006'");
        QVERIFY(AnalisisStock(f.base.db(), porBloque).generar(parametros));
        QCOMPARE(f.tabla(), analisisDirecto(f.base.db(), parametros));
    }

    // Stopping between blocks leaves the table empty and reports it.
    void detener()
    {
        AnalisisFixture f;
        QVERIFY(AnalisisStock(f.base.db()).generar(marzo(1, 10)));
        QList<QPair<int, int>> avances;
        // The callback runs after each block of 3 products, of 7 in total. Returning false at 6
        // stops the run before the last block.
        const bool completo = AnalisisStock(f.base.db(), 3).generar(marzo(1, 10), [&](int hechos, int total) {
            avances.append({hechos, total});
            return hechos < 6;
        });
        QVERIFY(!completo);
        QCOMPARE(avances, (QList<QPair<int, int>>{{3, 7}, {6, 7}}));
        // Even after the full run in the earlier step, an interrupted run leaves no rows behind.
        QCOMPARE(f.tabla(), QList<Fila>());
        QList<int> todos;
        QVERIFY(AnalisisStock(f.base.db(), 3).generar(marzo(1, 10), [&](int hechos, int) {
            todos.append(hechos);
            return true;
        }));
        // The last block is partial, so progress reports 7, not 9.
        QCOMPARE(todos, (QList<int>{3, 6, 7}));
        QCOMPARE(f.tabla().size(), 7);
    }

    void redondeoEnLaBase_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        // These rows pin halves to even (2.5 to 2, 3.5 to 4). They also cover values whose binary
        // form sits just off a half.
        QTest::newRow("half down to even") << 2.5 << 0;
        QTest::newRow("half up to even") << 3.5 << 0;
        QTest::newRow("negative half") << -2.5 << 0;
        QTest::newRow("hundredths, binary noise") << 2.675 << 2;
        QTest::newRow("hundredths up") << 1.005 << 2;
        QTest::newRow("thirds") << 2.0 / 3 << 2;
        QTest::newRow("large") << 238750.125 << 2;
        QTest::newRow("negative") << -0.004 << 2;
    }

    // The database rounds as the program does.
    void redondeoEnLaBase()
    {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        AnalisisFixture f;
        // RDB$DATABASE has a single row, so the select returns one REDONDEOPAR value.
        const double enBase = f.base.db()
                                  .scalar("select REDONDEOPAR(cast(:v as double precision), :d) from RDB$DATABASE",
                                          {{"v", valor}, {"d", decimales}})
                                  .toDouble();
        QCOMPARE(enBase, money::round(valor, decimales));
    }

    void pedido()
    {
        // pedidoAnalisis passes the four fields as text in order, with dates written month first.
        const PedidoInforme p = pedidoAnalisis("/x/AnalisisStock.rpt", {QDate(2026, 3, 1), QDate(2026, 3, 10), 7, "TODAS"});
        QCOMPARE(p.archivo, QString("/x/AnalisisStock.rpt"));
        QCOMPARE(p.parametros.size(), 4);
        const QStringList textos{"03/01/2026", "03/10/2026", "7", "TODAS"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(p.parametros[i].tipo, TipoParametro::Texto);
            QCOMPARE(p.parametros[i].valor.toString(), textos[i]);
        }
    }
};

QTEST_GUILESS_MAIN(TestAnalisisStock)
#include "tst_analisisstock.moc"
