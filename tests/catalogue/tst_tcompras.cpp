/*
 * Drives the purchase screens through the keyboard the way a clerk would, then checks both the
 * widgets and the rows written to the database. Each test builds a fresh Shop. In Shop, product
 * 0001 starts at cost 100 with 10 units in Sala, which the stock and cost expectations below
 * assume. A modal child dialog is driven from a zero-delay timer started just before the click
 * that opens it, because that click does not return while the dialog is up. After each confirmed
 * field, the test follows focus by the widget's object name.
 */
#include "CompraFixture.h"
#include "TestSupport.h"

#include "catalogue/ui/TEstMargen.h"
#include "catalogue/ui/TIngresoProductosCompra.h"
#include "catalogue/ui/TIngresoProductosCompraRapida.h"
#include "catalogue/ui/TMantProveedores.h"
#include "catalogue/ui/TModPrecio.h"
#include "catalogue/ui/TOperacionCompra.h"
#include "foundation/AppContext.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

// Short alias of the shared test supplier RUT; typing it on the purchase header fills RazonSocial
// with "Distribuidora Sur".
const QString& kRut = test::kRutProveedor;

// The purchase fixture plus product 0001; v() reads one numeric value back through SQL so checks
// can compare it with computed figures.
struct Shop : test::TiendaCompra {
    Shop()
    {
        test::agregarProductoCompra(database.db(), {"0001", kIVA, 100, 50, 10, 0});
    }

    double v(const char* sql) { return test::valor(database.db(), QString::fromUtf8(sql)); }
};

// Object name of the widget holding focus, or an empty string when none does, so lost focus shows
// up as a failed comparison rather than a null dereference.
QString focused()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

// Return is how every field is confirmed on these screens; it goes to whichever widget has focus
// at that moment.
void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

// Replaces the text of the focused box and confirms it.
void escribir(const QString& texto)
{
    // Only line edits are cleared; any other focused widget, such as a combo box, just receives
    // the keys before Enter.
    if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        e->clear();
    QTest::keyClicks(QApplication::focusWidget(), texto);
    enter();
}

}  // namespace

class TestTCompras : public QObject {
    Q_OBJECT

private slots:
    // An invoice typed from the keyboard: header, one line with a line and a document discount,
    // TOTALIZAR and Grabar.
    void compraPorTeclado()
    {
        Shop s;
        TOperacionCompra screen(s.ctx, TipoCompra::Compra);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // The header starts on TipoDoc; two Enters accept the defaults and reach Descuento.
        QCOMPARE(focused(), QStringLiteral("TipoDoc"));
        enter();
        enter();
        QCOMPARE(focused(), QStringLiteral("Descuento"));
        // Header entries in Enter order: a 5 % document discount, 4711 for the next field, then
        // the RUT, which is looked up at once so the name appears and focus jumps to IngresarProd.
        escribir("5");
        escribir("4711");
        escribir(kRut);
        QCOMPARE(screen.findChild<QLineEdit*>("RazonSocial")->text(), QStringLiteral("Distribuidora Sur"));
        QCOMPARE(focused(), QStringLiteral("IngresarProd"));

        // Collects what the line dialog shows at each step, so one comparison after the modal
        // click reports them all.
        QStringList pasos;
        // Zero delay, so it runs inside the event loop of the line dialog that the IngresarProd
        // click opens.
        QTimer::singleShot(0, &screen, [&] {
            auto* lineas = screen.findChild<TIngresoProductosCompra*>();
            // If the dialog never becomes active, pasos stays empty and the comparison below
            // fails.
            if (!lineas || !QTest::qWaitForWindowActive(lineas))
                return;
            QTRY_COMPARE(focused(), QStringLiteral("IngresoCodigo"));
            escribir("0001");
            pasos << focused();
            escribir("10");
            escribir("1000");
            enter();  // units per pack: empty becomes 1 and stays
            pasos << lineas->findChild<QLineEdit*>("UxPack")->text();
            enter();
            // A 10 % line discount: 1000 less 10 % is 900, and the 5 % document discount brings it
            // to 855, the CostoUnitario; 855 / 1.19 gives net 718.49 and tax 136.51.
            escribir("10");
            pasos << lineas->findChild<QLineEdit*>("CostoNeto")->text() << lineas->findChild<QLineEdit*>("Impuesto")->text()
                  << lineas->findChild<QLineEdit*>("CostoUnitario")->text();
            enter();  // margin 50 as the product has it
            // 855 with the product's 50 % margin is 1282.5, shown as 1282.
            pasos << lineas->findChild<QLineEdit*>("PrecioVenta")->text();
            enter();
            enter();  // destination Sala
            pasos << focused();
            enter();  // Otro: the line is saved
            QTest::qWait(50);
            // Yes answers the question TOTALIZAR raises, after which the line dialog closes and
            // the click below returns.
            s.prompter.expectQuestion(true);
            lineas->findChild<QPushButton*>("Totalizar")->click();
        });
        screen.findChild<QPushButton*>("IngresarProd")->click();
        QCOMPARE(pasos, (QStringList{"Cantidad", "1", "718.49", "136.51", "855.00", "1282", "Otro"}));
        QCOMPARE(screen.findChild<QTableWidget*>("GDet")->rowCount(), 1);
        // Subtotal is 10 × 718.49 rounded to 7185; TotalBruto is 10 × 855 = 8550.
        QCOMPARE(screen.findChild<QLineEdit*>("Subtotal")->text(), QStringLiteral("7185"));
        QCOMPARE(screen.findChild<QLineEdit*>("TotalBruto")->text(), QStringLiteral("8550"));
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_COMPARE(focused(), QStringLiteral("Grabar"));
        enter();
        QTRY_VERIFY(s.prompter.texts().contains(QStringLiteral("Operación de Ingreso de Compra Exitosa.")));
        // The stored total is the net 7185, Sala goes from 10 to 20, and the cost becomes the
        // unit-weighted average (100·10 + 855·10) / 20 = 477.5.
        QCOMPARE(s.v("select TOTAL from COMPRAS"), 7185.0);
        QCOMPARE(s.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = '0001'"), 20.0);
        QCOMPARE(s.v("select COSTO from MAESPRDT where CODIDBASICO = '0001'"), (100.0 * 10 + 855 * 10) / 20);
    }

    // A RUT not found is created from the purchase and comes back filled and accepted.
    void proveedorDesdeCompra()
    {
        Shop s;
        TOperacionCompra screen(s.ctx, TipoCompra::Compra);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.findChild<QLineEdit*>("Rut")->setFocus();
        // Yes to the question the unknown RUT raises, which opens the supplier maintenance form.
        s.prompter.expectQuestion(true);
        bool grabado = false;
        // Once that form is active, fills its eight fields in Enter order and saves; grabado lets
        // the outer test wait for it.
        QTimer::singleShot(0, &screen, [&] {
            auto* mant = screen.findChild<TMantProveedores*>();
            if (!mant || !QTest::qWaitForWindowActive(mant))
                return;
            QTRY_COMPARE(focused(), QStringLiteral("Razon"));
            for (const char* texto : {"Comercial Norte", "Norte", "Abarrotes", "Comercio", "Calle 2", "555", "556", "Ana"})
                escribir(texto);
            QCOMPARE(focused(), QStringLiteral("Grabar"));
            enter();
            grabado = true;
        });
        // Typed with dots, a dash and a leading zero; the RUT shown and stored drops them, giving
        // 76543216.
        escribir("07.654.321-6");
        QTRY_VERIFY(grabado);
        QTRY_COMPARE(screen.findChild<QLineEdit*>("RazonSocial")->text(), QStringLiteral("Comercial Norte"));
        QCOMPARE(screen.findChild<QLineEdit*>("Rut")->text(), QStringLiteral("76543216"));
        QVERIFY(s.prompter.texts().contains("Rut Aceptado."));
        QVERIFY(s.prompter.texts().contains("Grabación Exitosa"));
        QCOMPARE(test::valor(s.database.db(), "select count(*) from MAESPROV where RUT = '76543216'"), 1.0);
    }

    // Quick purchase: 2 units at 1190 with 30 %, "Otro Producto", then GRABAR.
    void compraRapidaPorTeclado()
    {
        Shop s;
        TIngresoProductosCompraRapida screen(s.ctx);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_COMPARE(focused(), QStringLiteral("IngresoCodigo"));
        escribir("0001");
        // Quantity 2, gross unit cost 1190, margin 30 %: 1190 × 1.30 = 1547.
        escribir("2");
        escribir("1190");
        escribir("30");
        QCOMPARE(screen.findChild<QLineEdit*>("PrecioVenta")->text(), QStringLiteral("1547"));
        enter();
        enter();
        QCOMPARE(focused(), QStringLiteral("Otro"));
        enter();
        QTRY_COMPARE(screen.findChild<QTableWidget*>("GDet")->rowCount(), 1);
        screen.findChild<QPushButton*>("Totalizar")->click();
        QCOMPARE(s.prompter.texts().last(), QStringLiteral("Operación de Ingreso de Compra Rápida Exitosa."));
        QCOMPARE(s.v("select RUTPROVEEDOR from COMPRAS"), 19.0);
        // Stored totals are net: 2 × 1190 = 2380 gross is 2000 net plus 380 tax at 19 %; Sala goes
        // from 10 to 12.
        QCOMPARE(s.v("select TOTAL from COMPRAS"), 2000.0);
        QCOMPARE(s.v("select IMPUESTO from COMPRAS"), 380.0);
        QCOMPARE(s.v("select PRECIOVENTA from MAESPRDT"), 1547.0);
        QCOMPARE(s.v("select ACTUALSALA from MAESTOCK"), 12.0);
    }

    // State list: Enter on the product found by its code turns "ACTIVO" into "------" and back.
    void estadoPorTeclado()
    {
        Shop s;
        TEstMargen screen(s.ctx, TEstMargen::Modo::Estado);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_COMPARE(focused(), QStringLiteral("Codigo"));
        // Finding the code puts focus on its row in the grid, where each Enter toggles ESTADO.
        escribir("0001");
        QCOMPARE(focused(), QStringLiteral("Grilla"));
        enter();
        QCOMPARE(s.database.db().scalar("select ESTADO from MAESPRDT").toString(), QStringLiteral("------"));
        enter();
        QCOMPARE(s.database.db().scalar("select ESTADO from MAESPRDT").toString(), QStringLiteral("ACTIVO"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(focused(), QStringLiteral("Codigo"));
    }

    // Cost 999.5 at 10 % stores 1099.45 and shows 1099.
    void precioConMargen()
    {
        Shop s;
        TModPrecio screen(s.ctx);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        escribir("0001");
        QCOMPARE(focused(), QStringLiteral("Costo"));
        // 999.5 × 1.10 = 1099.45 is stored in full while Precio shows 1099.
        escribir("999.5");
        escribir("10");
        QCOMPARE(screen.findChild<QLineEdit*>("Precio")->text(), QStringLiteral("1099"));
        enter();
        QCOMPARE(focused(), QStringLiteral("Grabar"));
        enter();
        QTRY_COMPARE(s.prompter.texts(), QStringList{"Grabación Exitosa."});
        QCOMPARE(s.v("select PRECIOVENTA from MAESPRDT where CODIDBASICO = '0001'"), 1099.45);
        // PRECIONETO is the stored price without the 19 % tax.
        QCOMPARE(s.v("select PRECIONETO from MAESPRDT where CODIDBASICO = '0001'"), 1099.45 / 1.19);
        QVERIFY(!screen.findChild<QWidget*>("Precios")->isVisible());
    }
};

QTEST_MAIN(TestTCompras)
#include "tst_tcompras.moc"
