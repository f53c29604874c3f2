// Spreading a sale's discount over its lines.
#include "VentaFixture.h"

#include "sales/Descuento.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::VentaFixture;

using Lineas = QList<LineaParaDescuento>;
using Resultado = QList<DescuentoDeLinea>;

namespace {

// Builds a line in the shape the spreading code receives: an empty code, a subtotal of price times
// quantity, and a total that already subtracts any earlier discount on the line.
LineaParaDescuento linea(double precio, double cantidad, bool exento = false, double descuento = 0)
{
    return {"", precio, cantidad, precio * cantidad, descuento, precio * cantidad - descuento, exento};
}

}  // namespace

class TestDescuento : public QObject {
    Q_OBJECT

private slots:
    // Each row holds the lines, the sale subtotal passed in, the discount to spread, and the
    // expected discount and total for each line, in line order.
    void spreading_data()
    {
        QTest::addColumn<Lineas>("lineas");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<Resultado>("esperado");
        // 10 × 100 / 300 = 3.33 rounds to 3 on each of the first two lines, and the last takes 10
        // − 3 − 3 = 4, so the discounts add up to exactly 10.
        QTest::newRow("three of 100, discount 10: the last takes the remainder")
            << Lineas{linea(100, 1), linea(100, 1), linea(100, 1)} << 300.0 << 10.0
            << Resultado{{3, 96.67}, {3, 96.67}, {4, 96}};
        QTest::newRow("even split") << Lineas{linea(100, 1), linea(50, 2)} << 200.0 << 20.0
                                    << Resultado{{10, 90}, {10, 90}};
        // 11 × 100 / 300 = 3.67 rounds up to 4 twice, so the last line gets 11 − 8 = 3.
        QTest::newRow("rounding above: the last gives one back")
            << Lineas{linea(100, 1), linea(100, 1), linea(100, 1)} << 300.0 << 11.0
            << Resultado{{4, 96.33}, {4, 96.33}, {3, 97}};
        // The base is the taxable 300, not the passed subtotal of 600: 30 × 200 / 300 = 20 and 30
        // × 100 / 300 = 10.
        QTest::newRow("exempt lines keep theirs and are left out of the base")
            << Lineas{linea(200, 1), linea(300, 1, true), linea(100, 1)} << 600.0 << 30.0
            << Resultado{{20, 180}, {0, 300}, {10, 90}};
        // The trailing exempt line is skipped, so the third line still takes the rounding
        // remainder of 4.
        QTest::newRow("exempt last: the remainder goes to the last taxable line")
            << Lineas{linea(100, 1), linea(100, 1), linea(100, 1), linea(300, 1, true)} << 600.0 << 10.0
            << Resultado{{3, 96.67}, {3, 96.67}, {4, 96}, {0, 300}};
        // With no taxable line there is no base, and the whole 25 goes on the first line even
        // though it is exempt.
        QTest::newRow("all exempt: the first line takes it all")
            << Lineas{linea(300, 1, true), linea(200, 1, true)} << 500.0 << 25.0
            << Resultado{{25, 275}, {0, 200}};
        // A zero base gives the single line no discount.
        QTest::newRow("zero subtotal") << Lineas{linea(0, 1)} << 0.0 << 0.0 << Resultado{{0, 0}};
        // 995 × 100 / 1985 ≈ 50.13 rounds to 50 and the last line takes 100 − 50 = 50, while the
        // expected totals keep their cents.
        QTest::newRow("weighed line, cents kept in the total")
            << Lineas{linea(1990, 0.5), linea(990, 1)} << 1985.0 << 100.0
            << Resultado{{50, 944.87}, {50, 940.13}};
        // No lines yields an empty result even when there is a discount to spread.
        QTest::newRow("no lines") << Lineas{} << 0.0 << 10.0 << Resultado{};
    }
    void spreading()
    {
        QFETCH(Lineas, lineas);
        QFETCH(double, subtotal);
        QFETCH(double, descuento);
        QFETCH(Resultado, esperado);
        const Resultado obtenido = RepartirDescuento(lineas, subtotal, descuento);
        // The sizes are checked first, so the loop below never indexes past the result.
        QCOMPARE(obtenido.size(), esperado.size());
        for (qsizetype i = 0; i < esperado.size(); ++i) {
            QCOMPARE(obtenido[i].DESCUENTO, esperado[i].DESCUENTO);
            QCOMPARE(obtenido[i].TOTAL, esperado[i].TOTAL);
        }
    }

    // On the register's lines: only this register's lines of that sale change.
    void appliedToTheRegistersLines()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        f.agregarLinea(1, "0001", 1);
        f.agregarLinea(1, "0004", 1);  // exempt
        f.agregarLinea(1, "0002", 1);
        f.agregarLinea(1, "0099", 1);  // no product record: counts as taxable
        // Same sale number on another register; it must keep a zero discount.
        f.agregarLinea(1, "0001", 1, "CAJA2");
        // Sale 2 of this register, read back below from TMPVENT2; it must stay untouched.
        f.agregarLinea(2, "0001", 1);

        // Judging by the expected totals, the taxable lines sum to 100 + 100 + 500 = 700, so 70
        // spreads as 10, 10 and 50, and the exempt 300 gets nothing.
        AplicarDescuento(f.db(), VentaFixture::kNombreCaja, 1, 1000, 70);

        // Ordering by code makes the comparison independent of insertion order.
        QSqlQuery q = f.db().exec("select CODIDBASICO, DESCUENTO, TOTAL from TMPVENTA where CAJA = 'CAJA1'"
                                  " order by CODIDBASICO");
        QList<QStringList> filas;
        while (q.next())
            filas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        QCOMPARE(filas, (QList<QStringList>{{"0001", "10", "90"},
                                            {"0002", "10", "90"},
                                            {"0004", "0", "300"},
                                            {"0099", "50", "450"}}));
        QCOMPARE(f.valor("select DESCUENTO from TMPVENTA where CAJA = 'CAJA2'"), 0.0);
        QCOMPARE(f.valor("select DESCUENTO from TMPVENT2"), 0.0);
    }
};

// Runs without a GUI application object, because these checks need no widgets.
QTEST_GUILESS_MAIN(TestDescuento)
#include "tst_oprventa_descuento.moc"
