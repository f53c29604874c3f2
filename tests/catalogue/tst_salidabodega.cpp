/*
 * Tests SalidaBodega moving stock from the warehouse to the floor. traspasar updates MAESTOCK,
 * writes one TRXSTOCK movement of type 9, and adds the item to a running list. With the
 * no-warehouse setting, the quantity is added to the floor and shop totals while the warehouse is
 * left alone. The file also covers quantity parsing by unit of measure and the floor-maximum check
 * of ExistenciaBodega. Tienda adds products and reads back their stock and movements.
 */
#include "CompraFixture.h"

#include "catalogue/SalidaBodega.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;

// Registers std::optional<double> as a metatype so QTest data columns can hold it for
// floorMaximum.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

struct Tienda : test::TiendaCompra {
    Database& db() { return database.db(); }

    // Warehouse and floor of a product with a stock row (sold by the unit).
    void producto(const QString& codigo, double bodega, double sala)
    {
        // In the argument list the floor comes before the warehouse, and the shop total reads back
        // as their sum, e.g. 1 + 1 = 2 for 0002.
        test::agregarProductoCompra(db(), {codigo, 1, 100, 50, sala, bodega});
    }

    QList<double> stock(const QString& codigo)
    {
        QSqlQuery q = db().exec("select ACTUALBOD, ACTUALSALA, ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c",
                                {{"c", codigo}});
        // Gives an empty list when the product has no stock row.
        return q.next() ? QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()}
                        : QList<double>();
    }

    QList<QList<double>> movimientos(const QString& codigo) { return test::movimientosStock(db(), codigo); }
};

}  // namespace

class TestSalidaBodega : public QObject {
    Q_OBJECT

private slots:
    void transfer_data()
    {
        QTest::addColumn<bool>("sinBodega");
        QTest::addColumn<double>("bodega");
        QTest::addColumn<double>("sala");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QList<double>>("stock");       // warehouse, floor, shop after
        QTest::addColumn<QList<double>>("movimiento");  // type, units, before, after
        // Warehouse 10 and floor 2 with 4 moved give 6 and 6, while the shop total stays 12. The
        // movement records type 9, 4 units, and 12 both before and after.
        QTest::newRow("within the warehouse") << false << 10.0 << 2.0 << 4.0 << QList<double>{6, 6, 12}
                                              << QList<double>{9, 4, 12, 12};
        // More than the warehouse holds: it goes negative, the shop keeps its 7 units.
        QTest::newRow("beyond the warehouse") << false << 5.0 << 2.0 << 8.0 << QList<double>{-3, 10, 7}
                                              << QList<double>{9, 8, 7, 7};
        // Without a warehouse, the warehouse stays 5, the floor becomes 2 + 8 = 10 and the shop 7
        // + 8 = 15, so the movement runs from 7 to 15.
        QTest::newRow("without warehouse") << true << 5.0 << 2.0 << 8.0 << QList<double>{5, 10, 15}
                                           << QList<double>{9, 8, 7, 15};
        // 3.3 - 0.2 = 3.1 and 0.1 + 0.2 = 0.3 are compared exactly, so the stored results must
        // come out exact.
        QTest::newRow("cents") << false << 3.3 << 0.1 << 0.2 << QList<double>{3.1, 0.3, 3.4}
                               << QList<double>{9, 0.2, 3.4, 3.4};
    }

    void transfer()
    {
        QFETCH(bool, sinBodega);
        QFETCH(double, bodega);
        QFETCH(double, sala);
        QFETCH(double, cantidad);
        QFETCH(QList<double>, stock);
        QFETCH(QList<double>, movimiento);
        Tienda t;
        t.producto("0001", bodega, sala);
        // A second product checks that only the named code is touched.
        t.producto("0002", 1, 1);
        SalidaBodega salida(t.db(), sinBodega);
        // The arguments are the code, a description, the price 150 and the quantity.
        salida.traspasar("0001", "Producto 0001", 150, cantidad);
        QCOMPARE(t.stock("0001"), stock);
        QCOMPARE(t.movimientos("0001"), QList<QList<double>>{movimiento});
        QCOMPARE(t.stock("0002"), (QList<double>{1, 1, 2}));
        QVERIFY(t.movimientos("0002").isEmpty());
    }

    // Transfers under both settings, one after another: every row starts where the last ended,
    // and the last ends at the shop quantity.
    void ledgerAddsUp()
    {
        Tienda t;
        t.producto("0001", 5, 2);
        SalidaBodega conBodega(t.db(), false), sinBodega(t.db(), true);
        const QDateTime hora(QDate(2026, 3, 2), QTime(9, 0));
        conBodega.traspasar("0001", "Producto 0001", 150, 3, hora);
        sinBodega.traspasar("0001", "Producto 0001", 150, 4, hora.addSecs(60));
        conBodega.traspasar("0001", "Producto 0001", 150, 6, hora.addSecs(120));
        const QList<QList<double>> filas = t.movimientos("0001");
        // Starting at warehouse 5, floor 2, shop 7: moving 3 with a warehouse gives 2/5/7, logged
        // 7→7. Moving 4 without one gives 2/9/11, logged 7→11. Moving 6 with a warehouse gives
        // -4/15/11, logged 11→11.
        QCOMPARE(filas, (QList<QList<double>>{{9, 3, 7, 7}, {9, 4, 7, 11}, {9, 6, 11, 11}}));
        QCOMPARE(t.stock("0001"), (QList<double>{-4, 15, 11}));
    }

    void productWithoutStockRow()
    {
        Tienda t;
        t.db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, MEDIDA) values ('0009', 'Sin stock', 'Unidad')");
        SalidaBodega salida(t.db(), false);
        QVERIFY(!salida.existencia("0009"));
        // Without a MAESTOCK row, traspasar throws DbError, and neither a movement nor a list
        // entry is left behind.
        QVERIFY_THROWS_EXCEPTION(DbError, salida.traspasar("0009", "Sin stock", 10, 1));
        QVERIFY(t.movimientos("0009").isEmpty());
        QVERIFY(salida.lista().isEmpty());
    }

    void listSumsTheSameProduct()
    {
        Tienda t;
        t.producto("0001", 10, 0);
        t.producto("0002", 10, 0);
        SalidaBodega salida(t.db(), false);
        salida.traspasar("0001", "Producto 0001", 150, 2);
        salida.traspasar("0002", "Producto 0002", 90, 1);
        // Repeating a code adds to its existing entry, 2 + 3 = 5, and the list keeps first-seen
        // order.
        salida.traspasar("0001", "Producto 0001", 150, 3);
        QCOMPARE(salida.lista().size(), 2);
        QCOMPARE(salida.lista()[0].codigo, QStringLiteral("0001"));
        QCOMPARE(salida.lista()[0].cantidad, 5.0);
        QCOMPARE(salida.lista()[0].precio, 150.0);
        QCOMPARE(salida.lista()[1].cantidad, 1.0);
        salida.vaciarLista();
        QVERIFY(salida.lista().isEmpty());
    }

    void quantity_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("medida");
        QTest::addColumn<double>("esperada");  // 0: refused
        QTest::newRow("unit whole") << "3" << "Unidad" << 3.0;
        // "Unidad" takes only whole quantities and "Kilo" allows fractions. Zero, negative, text
        // and empty input are refused for either.
        QTest::newRow("unit fraction") << "1.5" << "Unidad" << 0.0;
        QTest::newRow("kilo fraction") << "1.5" << "Kilo" << 1.5;
        QTest::newRow("zero") << "0" << "Kilo" << 0.0;
        QTest::newRow("negative") << "-2" << "Unidad" << 0.0;
        QTest::newRow("text") << "dos" << "Kilo" << 0.0;
        QTest::newRow("empty") << "" << "Unidad" << 0.0;
    }

    void quantity()
    {
        QFETCH(QString, texto);
        QFETCH(QString, medida);
        QFETCH(double, esperada);
        // value_or(0) maps a refused quantity to 0, matching the column's convention.
        QCOMPARE(SalidaBodega::leerCantidad(texto, medida).value_or(0), esperada);
    }

    void floorMaximum_data()
    {
        QTest::addColumn<std::optional<double>>("maximo");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<std::optional<double>>("exceso");
        QTest::newRow("none") << std::optional<double>() << 50.0 << std::optional<double>();
        // A floor of 8 plus 2 reaches the maximum of 10 exactly, so there is no excess. 8 + 5 = 13
        // exceeds it by 3, and a NULL MAXSALA means there is no limit.
        QTest::newRow("reached") << std::optional<double>(10) << 2.0 << std::optional<double>();
        QTest::newRow("passed") << std::optional<double>(10) << 5.0 << std::optional<double>(3);
    }

    void floorMaximum()
    {
        QFETCH(std::optional<double>, maximo);
        QFETCH(double, cantidad);
        QFETCH(std::optional<double>, exceso);
        Tienda t;
        t.producto("0001", 5, 8);
        // An empty QVariant is written as SQL NULL.
        t.db().exec("update MAESTOCK set MAXSALA = :m where CODIDBASICO = '0001'", {{"m", maximo ? QVariant(*maximo) : QVariant()}});
        const std::optional<ExistenciaBodega> e = SalidaBodega(t.db(), false).existencia("0001");
        QVERIFY(e);
        QCOMPARE(e->bodega(), 5.0);
        QCOMPARE(e->excesoSala(cantidad), exceso);
    }
};

QTEST_GUILESS_MAIN(TestSalidaBodega)
#include "tst_salidabodega.moc"
