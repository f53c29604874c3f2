/*
 * Tests the credit-sale detail print and the notebook report. Each test builds its own Tienda: one
 * register with three open sales, each holding one of its own lines and one line from CAJA2, plus
 * a customer and the shop's report templates. The reports are given a SalidaGrabada, which records
 * what went to the printer (impresos, with copias) and what went to the screen (vistos). The tests
 * then read the recorded HTML for text that must appear or must not appear.
 */
#include "../sales/VentaFixture.h"
#include "SalidaGrabada.h"

#include "credit/InformesCredito.h"
#include "credit/VentaCredito.h"
#include "foundation/AppContext.h"
#include "reports/Informe.h"

#include <QFile>
#include <QTest>

using namespace abarrix;

namespace {

// A register with lines in its three open sales and another register's line in each, and the
// shop's templates in place.
struct Tienda : test::VentaFixture {
    // Declared before ctx because ctx takes it in its initializer and members are built in
    // declaration order.
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), db(), prompter};
    // Collects every printed or shown document so the tests can read its HTML, and the copy count,
    // without a printer.
    test::SalidaGrabada salida;
    ClienteCredito juana;

    Tienda()
    {
        // The detail must keep only this register's lines, so the CAJA2 lines that share each sale
        // number must stay out of it.
        ctx.CajaActual = kNombreCaja;
        ctx.NombreLocal = QStringLiteral("Almacén Don Tito");
        // A second register must exist so lines can belong to CAJA2.
        agregarCaja(2, QStringLiteral("CAJA2"), QStringLiteral("IMPRESORA2"));
        // Sale n gets propios[n-1] with quantity 2. For example, sale 2 holds 0002 (Leche) and the
        // foreign 0005 line.
        const QStringList propios{"0001", "0002", "0004"};  // Pan, Leche, Fruta in sales 1, 2, 3
        for (int venta = 1; venta <= 3; ++venta) {
            agregarLinea(venta, propios[venta - 1], 2);
            agregarLinea(venta, "0005", 1, QStringLiteral("CAJA2"));  // Bebida, another register's
        }
        juana.rut = QStringLiteral("123456785");
        juana.nombre = QStringLiteral("Juana Pérez");
        // A word rather than digits, so finding it in the HTML cannot be confused with an amount
        // or a code.
        juana.fono = QStringLiteral("Sargento");
        juana.codInterno = QStringLiteral("JP1");
        // Copies the templates under the test root. missingTemplateIsTold later removes one of
        // them.
        reports::instalarPlantillas(root.root());
    }
};

}  // namespace

class TstInformesCredito : public QObject {
    Q_OBJECT

private slots:
    // The detail printed is the shown sale of this register only, signed for the customer.
    void saleDetailOfTheShownSale_data()
    {
        // Each row gives the sale, the only product that may appear, and the products of the other
        // sales plus CAJA2's Bebida, none of which may appear.
        QTest::addColumn<int>("venta");
        QTest::addColumn<QString>("propio");
        QTest::addColumn<QStringList>("ajenos");
        QTest::newRow("sale 1") << 1 << "Pan" << QStringList{"Leche", "Fruta", "Bebida"};
        QTest::newRow("sale 2") << 2 << "Leche" << QStringList{"Pan", "Fruta", "Bebida"};
        QTest::newRow("sale 3") << 3 << "Fruta" << QStringList{"Pan", "Leche", "Bebida"};
    }
    void saleDetailOfTheShownSale()
    {
        QFETCH(int, venta);
        QFETCH(QString, propio);
        QFETCH(QStringList, ajenos);
        Tienda t;
        // The amount is passed as "12345", and the check below expects it printed with a thousands
        // dot, as "12.345".
        ImprimirDetalleVenta(t.ctx, venta, &t.juana, QStringLiteral("12345"), t.salida);
        // A detail is printed exactly once and never shown on screen.
        QCOMPARE(t.salida.impresos.size(), 1);
        QVERIFY(t.salida.vistos.isEmpty());
        const QString html = t.salida.impresos.first().html;
        for (const char* esperado : {"Almacén Don Tito", "Juana Pérez", "JP1", "Sargento", "12.345", "CAJA1"})
            QVERIFY2(html.contains(QString::fromUtf8(esperado)), esperado);
        QVERIFY(html.contains(propio));
        for (const QString& ajeno : ajenos)
            QVERIFY2(!html.contains(ajeno), qPrintable(ajeno));
    }

    void copiesFromTheShopSetting_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("copias");
        // An empty item inserts no setting, and the row then expects one copy.
        QTest::newRow("no setting: one") << QString() << 1;
        QTest::newRow("Copias 3") << "Copias" << 3;
    }
    void copiesFromTheShopSetting()
    {
        QFETCH(QString, item);
        QFETCH(int, copias);
        Tienda t;
        if (!item.isEmpty())
            t.db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (1, :i, :v)", {{"i", item}, {"v", copias}});
        // A null customer and an empty amount still produce a print.
        ImprimirDetalleVenta(t.ctx, 1, nullptr, QString(), t.salida);
        // One print job is recorded, with the copy count taken from the setting or 1.
        QCOMPARE(t.salida.copias, QList<int>{copias});
    }

    // A template the shop removed is named in the message and nothing is printed.
    void missingTemplateIsTold()
    {
        Tienda t;
        // QVERIFY on the removal also proves the template had been installed. Sale 2 is the one
        // that needs this file.
        QVERIFY(QFile::remove(reports::rutaPlantilla(t.root.root(), QStringLiteral("DetalVta2.rpt"))));
        // informarFallas runs the call, turns its failure into a single prompter message, and
        // returns false.
        QVERIFY(!reports::informarFallas(t.prompter, [&] { ImprimirDetalleVenta(t.ctx, 2, &t.juana, "10", t.salida); }));
        QCOMPARE(t.prompter.texts().size(), 1);
        QVERIFY(t.prompter.texts().first().contains(QStringLiteral("DetalVta2.rpt")));
        QVERIFY(t.salida.impresos.isEmpty());
    }

    // The notebook report lists the customer's own lines on screen, with the debt as shown.
    void notebookReport()
    {
        Tienda t;
        const QString insertar = QStringLiteral(
            "insert into TRXDDLIB (RUT, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) values (:r, :p, :c, 100, :s)");
        // Juana buys 3 of 0002 at 100, a subtotal of 300. The next line belongs to another RUT,
        // and its product must not reach her report.
        t.db().exec(insertar, {{"r", t.juana.rut}, {"p", "0002"}, {"c", 3}, {"s", 300}});
        t.db().exec(insertar, {{"r", "99999999K"}, {"p", "0003"}, {"c", 1}, {"s", 100}});
        t.db().exec("insert into TRXDDLIB (RUT, CANTIDAD, PRECIO, SUBTOTAL) values (:r, 1, -50, -50)",
                    {{"r", t.juana.rut}});  // the sale's discount, noted without a product
        // The debt is passed as text and must appear exactly as given, "300.00".
        MostrarInformeLibreta(t.ctx, t.juana.rut, t.juana.nombre, QStringLiteral("300.00"), t.salida);
        QCOMPARE(t.salida.vistos.size(), 1);
        QVERIFY(t.salida.impresos.isEmpty());
        const QString html = t.salida.vistos.first().html;
        QVERIFY(html.contains("Leche"));
        // The line without a product is the one shown as "Descuento".
        QVERIFY(html.contains("Descuento"));
        QVERIFY(html.contains("300.00"));
        QVERIFY(html.contains("Juana Pérez"));
        QVERIFY(!html.contains("Huevos"));

        // Clears vistos so first() below is the second report, not the first.
        t.salida.vistos.clear();
        MostrarInformeLibreta(t.ctx, QStringLiteral("111111111"), QStringLiteral("Nadie"), "0.00", t.salida);
        // A RUT with no lines still produces a report, holding the empty-notebook message.
        QVERIFY(t.salida.vistos.first().html.contains("La libreta no tiene productos anotados."));
    }
};

// No widgets are needed, because the reports are captured by SalidaGrabada.
QTEST_GUILESS_MAIN(TstInformesCredito)
#include "tst_informescredito.moc"
