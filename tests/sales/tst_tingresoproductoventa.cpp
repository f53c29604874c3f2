/*
 * Drives the product-entry sales screen with real key presses and checks three things: its
 * widgets, the till state kept in the AppContext, and the TMPVENTA rows it writes. Each test
 * builds a Fixture that seeds a temporary database with two products, sets the till options and
 * constructs the form. abrir() then sets the per-sale flags and waits for the window to become
 * active, which the tests need before sending keys. Widgets are looked up by object name, so
 * renaming one in the form breaks these lookups. The scripted prompter records every message and
 * answers the questions queued with expectQuestion.
 */
#include "ProductosVenta.h"
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "sales/ui/TIngresoProductoVenta.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace abarrix;

namespace {

// Tests type this barcode rather than the code 1111, so lookup by barcode is exercised; a grid
// total of 2000 comes from two scans at this price.
const QString kBarra = "7801234567890";  // Arroz, 1000

// Members are initialised in declaration order: the root comes before the database path built from
// it, and the database before the context that holds it. The form is created last, in the
// constructor body.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/pantalla.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    std::unique_ptr<TIngresoProductoVenta> form;

    explicit Fixture(bool tresVentas = true)
    {
        // Sales are emptied first so that quantities read back by cantidad() come only from the
        // current test.
        test::vaciarVentas(base.db());
        test::insertarProducto(base.db(), "1111", "Arroz", "Unidad", 1000, 0, {}, kBarra);
        test::insertarProducto(base.db(), "3333", "Libro", "Unidad", 500, 2);
        ctx.CajaActual = "CAJA1";
        ctx.TresVentas = tresVentas;
        ctx.MostrarVisor = true;
        // The form is built after the till options are set. grillaSoloConVisor changes
        // MostrarVisor after construction, so the grid decision is taken when the screen is shown.
        form = std::make_unique<TIngresoProductoVenta>(ctx);
    }
    // What the till does before showing the screen.
    bool abrir(int venta = 1)
    {
        ctx.Till.VentaActual = venta;
        ctx.Till.ContinuarVenta = ctx.Till.RevisarDescuentos = true;
        form->show();
        // Returns false if the window never becomes active, which is why every test wraps abrir()
        // in QVERIFY.
        return QTest::qWaitForWindowActive(form.get());
    }
    template <typename T>
    T* w(const QString& nombre) const
    {
        // findChild returns null when no child has the given object name.
        return form->findChild<T*>(nombre);
    }
    // Sale 1's box has no suffix, while sales 2 and 3 use the sale number as suffix: IngCodigo2,
    // IngCodigo3.
    QLineEdit* codigo(int venta = 1) const { return w<QLineEdit>(venta == 1 ? "IngCodigo" : "IngCodigo" + QString::number(venta)); }
    QPushButton* totalizar() const { return w<QPushButton>("Totalizar"); }
    // Types a text in the code box of the sale and presses Enter.
    void teclear(const QString& texto, int venta = 1)
    {
        // The keys are sent to that box directly, so typing does not depend on which widget holds
        // the focus.
        QTest::keyClicks(codigo(venta), texto);
        QTest::keyClick(codigo(venta), Qt::Key_Return);
    }
    double cantidad(const QString& codigo)
    {
        return base.db().scalar("select CANTIDAD from TMPVENTA where CAJA = 'CAJA1' and CODIDBASICO = :c",
                                {{"c", codigo}}).toDouble();
    }
};

}  // namespace

class TestTIngresoProductoVenta : public QObject {
    Q_OBJECT

private slots:
    // Scanning the same barcode twice builds one shown line with quantity 2. An Enter on the empty
    // box then writes it, so the grid has one row, the total is 2 × 1000 = 2000 and TMPVENTA holds
    // 2. Enter on TOTALIZAR accepts the dialog with VentaTotalizada 1, and no message is shown at
    // any point.
    void enterEscribeYTotaliza()
    {
        Fixture f;
        QVERIFY(f.abrir());
        QCOMPARE(f.form->windowTitle(), QString());  // the shop's title, empty here
        QCOMPARE(QApplication::focusWidget(), f.codigo());
        f.teclear(kBarra);
        f.teclear(kBarra);
        QCOMPARE(f.w<QLineEdit>("Descripcion")->text(), "Arroz");
        QCOMPARE(f.w<QLabel>("Saldo1")->text(), "Saldo: 10");
        QCOMPARE(QApplication::focusWidget(), f.codigo());
        QTest::keyClick(f.codigo(), Qt::Key_Return);  // writes the shown line
        QCOMPARE(QApplication::focusWidget(), f.totalizar());
        QCOMPARE(f.w<QLabel>("LblCantidad1")->text(), "1  Productos en esta Venta");
        QCOMPARE(f.w<QTableView>("DBGrid1")->model()->rowCount(), 1);
        QCOMPARE(f.w<QLineEdit>("Total")->text(), "2000");
        QTest::keyClick(f.totalizar(), Qt::Key_Return);
        // QTRY_VERIFY polls the event loop, since the window may hide only after pending events
        // run.
        QTRY_VERIFY(!f.form->isVisible());
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
        QCOMPARE(f.ctx.Till.VentaTotalizada, 1);
        QVERIFY(f.ctx.Till.ContinuarVenta);
        QCOMPARE(f.cantidad("1111"), 2.0);
        QVERIFY(f.prompter.entries().isEmpty());
    }

    // Numeric keypad "+": the search in the code box, the fast totalize on TOTALIZAR.
    void teclaMas()
    {
        Fixture f;
        int busquedas = 0;
        // The lambda replaces the product search and always returns 3333, counting how often it is
        // called.
        f.form->setBuscador([&]() -> std::optional<QString> {
            ++busquedas;
            return QString("3333");
        });
        QVERIFY(f.abrir());
        // The KeypadModifier makes this the keypad "+", which in the code box runs the search once
        // and puts the found code in DespCodigo while the box stays empty.
        QTest::keyClick(f.codigo(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(busquedas, 1);
        QCOMPARE(f.w<QLineEdit>("DespCodigo")->text(), "3333");
        QVERIFY(f.codigo()->text().isEmpty());
        f.totalizar()->setFocus();
        // The fast totalize closes with RevisarDescuentos cleared and VentaTotalizada 0. It also
        // writes the line left in the display without any Enter: Libro's 500 lands in sale 1's
        // MontoExento (Ventas[0]), with quantity 1.
        QTest::keyClick(f.totalizar(), Qt::Key_Plus, Qt::KeypadModifier);
        QTRY_VERIFY(!f.form->isVisible());
        QVERIFY(!f.ctx.Till.RevisarDescuentos);
        QCOMPARE(f.ctx.Till.VentaTotalizada, 0);
        QCOMPARE(f.ctx.Till.Ventas[0].MontoExento, 500.0);
        QCOMPARE(f.cantidad("3333"), 1.0);
    }

    void teclaMasEnVentaVaciaPregunta()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.totalizar()->setFocus();
        // The answer must be queued before the key press, because the question is asked while the
        // key is handled. Answering no keeps the screen open.
        f.prompter.expectQuestion(false);
        QTest::keyClick(f.totalizar(), Qt::Key_Plus, Qt::KeypadModifier);
        QTRY_COMPARE(f.prompter.texts(),
                     QStringList{"Desea terminar el ingreso de productos sin haber ingresado ninguno?"});
        QVERIFY(f.form->isVisible());
    }

    void paginasCambianDeVenta()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.teclear(kBarra);
        // Each key is sent to the box of the sale currently shown, which is why later presses
        // target codigo(2) and codigo(3).
        QTest::keyClick(f.codigo(), Qt::Key_PageUp);  // no sale before the first
        QCOMPARE(f.ctx.Till.VentaActual, 1);
        QTest::keyClick(f.codigo(), Qt::Key_PageDown);
        QCOMPARE(f.ctx.Till.VentaActual, 2);
        QVERIFY(f.w<QFrame>("Panel2")->isVisible());
        QVERIFY(!f.w<QFrame>("Panel1")->isVisible());
        QCOMPARE(QApplication::focusWidget(), f.codigo(2));
        QCOMPARE(f.w<QLabel>("Label62")->text(), "VENTA 2");
        f.teclear("3333", 2);
        QTest::keyClick(f.codigo(2), Qt::Key_PageDown);
        QTest::keyClick(f.codigo(3), Qt::Key_PageDown);  // no sale after the third
        QCOMPARE(f.ctx.Till.VentaActual, 3);
        QTest::keyClick(f.codigo(3), Qt::Key_PageUp);
        QTest::keyClick(f.codigo(2), Qt::Key_PageUp);
        QCOMPARE(f.ctx.Till.VentaActual, 1);
        // Each sale keeps its own shown product while another is displayed. Back on sale 1, Enter
        // writes Arroz with quantity 1.
        QCOMPARE(f.w<QLineEdit>("DespCodigo")->text(), "1111");  // where it was left
        QCOMPARE(f.w<QLineEdit>("DespCodigo2")->text(), "3333");
        QTest::keyClick(f.codigo(), Qt::Key_Return);
        QCOMPARE(f.cantidad("1111"), 1.0);
    }

    // F5 and F1 act only with three sales on, as Page Up and Page Down.
    void teclasDePantalla_data()
    {
        // Runs teclasDePantalla once with three sales and once with a single sale.
        QTest::addColumn<bool>("tresVentas");
        QTest::newRow("tres ventas") << true;
        QTest::newRow("una venta") << false;
    }
    void teclasDePantalla()
    {
        QFETCH(bool, tresVentas);
        Fixture f(tresVentas);
        // Two bitmaps of different sizes are saved so that each F1 press can be told apart by
        // pixmap width. The first F1 shows the 10-pixel Log3, the second the 20-pixel Log2, and
        // width 0 means no pixmap was set.
        QDir().mkpath(f.root.path() + "/utilitarios");
        QPixmap log3(10, 10);
        log3.fill(Qt::red);
        QVERIFY(log3.save(f.root.path() + "/utilitarios/Log3.bmp"));
        QPixmap log2(20, 20);
        log2.fill(Qt::blue);
        QVERIFY(log2.save(f.root.path() + "/utilitarios/Log2.bmp"));
        QDialog deuda;
        bool ocultaDuranteDeuda = false;
        // Supplies the credit dialog to F5. A zero timer accepts it as soon as it runs and records
        // whether the form was hidden at that moment.
        f.form->setCancelaCredito([&]() -> QDialog* {
            // With &deuda as context, the timer is dropped if the dialog object is destroyed
            // before it fires.
            QTimer::singleShot(0, &deuda, [&] {
                ocultaDuranteDeuda = !f.form->isVisible();
                deuda.accept();
            });
            return &deuda;
        });
        QVERIFY(f.abrir());
        QLabel* logo = f.w<QLabel>("Image9");
        QTest::keyClick(f.codigo(), Qt::Key_F1);
        QCOMPARE(logo->pixmap().width(), tresVentas ? 10 : 0);
        QTest::keyClick(f.codigo(), Qt::Key_F1);
        QCOMPARE(logo->pixmap().width(), tresVentas ? 20 : 0);
        QTest::keyClick(f.codigo(), Qt::Key_F5);
        // With three sales on, F5 hides the form while the credit dialog runs and shows it again
        // afterwards; with one sale, F5 does nothing.
        QCOMPARE(ocultaDuranteDeuda, tresVentas);
        QVERIFY(f.form->isVisible());
        QTest::keyClick(f.codigo(), Qt::Key_PageDown);
        QCOMPARE(f.ctx.Till.VentaActual, tresVentas ? 2 : 1);
    }

    void escapeAborta_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("si") << true;
        QTest::newRow("no") << false;
    }
    void escapeAborta()
    {
        QFETCH(bool, si);
        Fixture f;
        QVERIFY(f.abrir());
        f.teclear(kBarra);
        QTest::keyClick(f.codigo(), Qt::Key_Return);
        // A yes answer hides the form and clears ContinuarVenta, while a no answer keeps both.
        f.prompter.expectQuestion(si);
        QTest::keyClick(f.totalizar(), Qt::Key_Escape);
        QTRY_COMPARE(f.prompter.texts(), QStringList{"Desea abortar el ingreso de productos?"});
        QTRY_COMPARE(f.form->isVisible(), !si);
        QCOMPARE(f.ctx.Till.ContinuarVenta, !si);
        // In both cases the written line stays in TMPVENTA.
        QCOMPARE(f.cantidad("1111"), 1.0);  // the till empties the lines
    }

    // The window's own close command does nothing; a close by the program abandons the entry.
    void cerrarVentana()
    {
        Fixture f;
        QVERIFY(f.abrir());
        QCloseEvent boton;  // the window's close button, as the window system delivers it
        // Sending the close event to the QWindow reproduces the window-system close, which the
        // form ignores without asking anything. QWidget::close() from code then hides it and
        // clears ContinuarVenta, also without a question.
        QCoreApplication::sendEvent(f.form->windowHandle(), &boton);
        QVERIFY(f.form->isVisible());
        QVERIFY(f.prompter.entries().isEmpty());
        f.form->close();
        QVERIFY(!f.form->isVisible());
        QVERIFY(!f.ctx.Till.ContinuarVenta);
        QVERIFY(f.prompter.entries().isEmpty());
    }

    // The receipt boxes of the three panels move together; Alt+I on TOTALIZAR keeps the focus.
    void casillasEnPaso()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.totalizar()->setFocus();
        // After Alt+I, the print and receipt boxes of every panel are checked and the receipt
        // boxes are disabled, and ctx.ImprimirBoleta is set.
        QTest::keyClick(f.totalizar(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), f.totalizar());
        for (const QString sufijo : {"", "2", "3"}) {
            QVERIFY(f.w<QCheckBox>("CheckImprimir" + sufijo)->isChecked());
            QVERIFY(f.w<QCheckBox>("CheckBoleta" + sufijo)->isChecked());
            QVERIFY(!f.w<QCheckBox>("CheckBoleta" + sufijo)->isEnabled());
        }
        QVERIFY(f.ctx.ImprimirBoleta);
        // Unchecking print in panel 1 unchecks it in panel 3 and enables the receipt box of panel
        // 2. Clicking receipt then clears it in all panels and clears RegistrarBoleta.
        f.w<QCheckBox>("CheckImprimir")->click();
        QVERIFY(!f.w<QCheckBox>("CheckImprimir3")->isChecked());
        QVERIFY(f.w<QCheckBox>("CheckBoleta2")->isEnabled());
        f.w<QCheckBox>("CheckBoleta")->click();
        QVERIFY(!f.w<QCheckBox>("CheckBoleta3")->isChecked());
        QVERIFY(!f.ctx.RegistrarBoleta);
    }

    void grillaSoloConVisor()
    {
        Fixture f;
        f.ctx.MostrarVisor = false;
        QVERIFY(f.abrir());
        // With MostrarVisor false, the grid stays hidden after the screen is shown.
        QVERIFY(!f.w<QTableView>("DBGrid1")->isVisible());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need; the moc include is required because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTIngresoProductoVenta)
#include "tst_tingresoproductoventa.moc"
