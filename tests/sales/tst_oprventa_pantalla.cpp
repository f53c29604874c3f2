// The till screen's wiring: what it shows, Enter order, keys, the drawer and closing.
#include "VentaFixture.h"

#include "foundation/AppContext.h"
#include "sales/Gaveta.h"
#include "sales/ui/TEntregaVuelto.h"
#include "sales/ui/TIngresoProductoVenta.h"
#include "sales/ui/TOprVenta.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace abarrix;
using test::VentaFixture;

namespace {

// A till screen over a fresh fixture. Members are built in declaration order, so the fixture and
// prompter exist before the context that refers to them, and the context exists before the till.
struct Caja {
    VentaFixture f;
    test::ScriptedPrompter prompter;
    AppContext ctx{f.root.root(), f.db(), prompter};
    // Records each level the till passes to its callback; the callback always answers true.
    QList<int> niveles;
    std::unique_ptr<TOprVenta> till;

    Caja()
    {
        ctx.CajaActual = VentaFixture::kNombreCaja;
        ctx.NumeroCajaActual = VentaFixture::kCaja;
        ctx.ImpresoraCorrelativo = "IMPRESORA1";
        // The register name, number and printer are set on the context before the till is
        // constructed from it.
        till = std::make_unique<TOprVenta>(ctx, [this](int nivel) {
            niveles << nivel;
            return true;
        });
    }
    bool mostrar()
    {
        till->show();
        // Keystrokes reach the fields only once the window is active, so each test checks this
        // before typing.
        return QTest::qWaitForWindowActive(till.get());
    }
    // Looks a child up by object name, as a line edit unless another widget type is given; a null
    // result means there is no such child.
    template <class T = QLineEdit>
    T* campo(const char* nombre)
    {
        return till->findChild<T*>(nombre);
    }
};

// Acts on the modal screens the till opens, in order: each step runs once its screen is the
// active modal window and says whether it was the one it waited for.
class Guion : public QObject {
public:
    using Paso = std::function<bool(QWidget*)>;
    // Steps are taken from the front in order, and a step stays queued until it returns true.
    explicit Guion(QList<Paso> pasos) : m_pasos(std::move(pasos))
    {
        // The slot is tied to this object, so polling stops when the script goes out of scope.
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Steps are polled only while a modal window is up. A step that finds the wrong window
            // returns false and is retried on the next tick.
            if (modal && !m_pasos.isEmpty() && m_pasos.first()(modal))
                m_pasos.removeFirst();
        });
        // Polls every 50 ms; the timer keeps running after the steps are used up, but then does
        // nothing.
        m_reloj.start(50);
    }
    // Tests wait on this with a timeout to know every expected screen was handled.
    bool terminado() const { return m_pasos.isEmpty(); }

private:
    QList<Paso> m_pasos;
    QTimer m_reloj;
};

}  // namespace

class TestOprVentaPantalla : public QObject {
    Q_OBJECT

private slots:
    void showsTheNextNumberAndWaitsForTheSeller()
    {
        Caja p;
        p.f.agregarLinea(1, "0001", 1);
        QVERIFY(p.mostrar());
        // The next receipt number is shown and cannot be edited; the seller starts at 1 and the
        // date is in day/month/year form.
        QCOMPARE(p.campo("Boleta")->text(), QString("101"));
        QVERIFY(p.campo("Boleta")->isReadOnly());
        QCOMPARE(p.campo("CodVendedor")->text(), QString("1"));
        QCOMPARE(p.campo("Fecha")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
        // Focus is set after showing, so this waits for it rather than checking once.
        QTRY_VERIFY(p.campo("CodVendedor")->hasFocus());
        // The grid and the payment box stay disabled until a sale reaches them.
        QVERIFY(!p.campo<QTableView>("Grilla")->isEnabled());
        QVERIFY(!p.campo<QComboBox>("ComboPago")->isEnabled());
        QCOMPARE(p.campo<QComboBox>("ComboTipo")->currentText(), QString("Venta"));
        QCOMPARE(p.campo<QComboBox>("ComboPago")->currentText(), QString("Contado"));
        QCOMPARE(p.campo<QComboBox>("ComboTipoCredito")->currentText(), QString("Libreta"));
        QCOMPARE(p.f.lineas(1), 0);  // opening drops the register's pending lines
    }

    void enterChecksTheSellerAndMovesOn()
    {
        Caja p;
        QVERIFY(p.mostrar());
        QLineEdit* vendedor = p.campo("CodVendedor");
        vendedor->setFocus();
        // Seller 0 is refused with a message, and focus stays on the field for another try.
        vendedor->setText("0");
        QTest::keyClick(vendedor, Qt::Key_Return);
        QCOMPARE(p.prompter.texts(), QStringList{"Debe ingresar un código de vendedor mayor o igual a 0."});
        QVERIFY(vendedor->hasFocus());
        // A valid seller lets Enter move on to the receipt number.
        vendedor->setText("3");
        QTest::keyClick(vendedor, Qt::Key_Return);
        QTRY_VERIFY(p.campo("Boleta")->hasFocus());
    }

    void discountBoxTakesOnlyAmounts()
    {
        Caja p;
        QVERIFY(p.mostrar());
        QLineEdit* descuento = p.campo("Descuento");
        descuento->setFocus();
        // Letters are dropped as they are typed; digits, the point and the minus sign are kept.
        QTest::keyClicks(descuento, "1a2.5-x");
        QCOMPARE(descuento->text(), QString("12.5-"));
    }

    void f10OpensTheDrawerTwoSecondsLater()
    {
        Caja p;
        const QString puerto = p.f.root.path() + "/gaveta.txt";
        // The drawer port points at a file, so opening the drawer writes its sequence there.
        p.ctx.PuertoGaveta = puerto;
        QVERIFY(p.mostrar());
        QTest::keyClick(p.campo("CodVendedor"), Qt::Key_F10);
        // Right after F10 nothing has been written yet, because the drawer opens after a delay.
        QVERIFY(!QFile::exists(puerto));
        // A 5-second limit leaves room for the two-second delay.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(puerto), 5000);
        QFile f(puerto);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Gaveta::secuencia());
    }

    void f4OpensPointsOnlyWhenActive()
    {
        Caja p;
        QVERIFY(p.mostrar());
        QTest::keyClick(p.campo("CodVendedor"), Qt::Key_F4);
        // Points are not active here, so F4 never calls back with a level.
        QCOMPARE(p.niveles, QList<int>{});
    }

    // Showing again after a screen it opened (entry, change, help) keeps the parked sales; only a
    // new opening from the menu drops them.
    void onlyANewOpeningDropsParkedSales()
    {
        Caja p;
        QVERIFY(p.mostrar());
        // Parks a line in sale 2 while the till is open.
        p.f.agregarLinea(2, "0001", 1);
        // Hiding and showing again, as happens after one of the till's own screens, must keep the
        // parked line.
        p.till->hide();
        QVERIFY(p.mostrar());
        QCOMPARE(p.f.lineas(2), 1);
        // Escape closes the till while no sale is open, so the next show counts as a new opening
        // and drops sale 2.
        QTest::keyClick(p.campo("CodVendedor"), Qt::Key_Escape);
        QTRY_VERIFY(!p.till->isVisible());
        QVERIFY(p.mostrar());
        QCOMPARE(p.f.lineas(2), 0);
    }

    // A cash sale rung up through the real entry and change screens, fast totalize.
    void ringsUpACashSale()
    {
        Caja p;
        // Receipt registration and printing are on, with the printer pointed at a file so the
        // printed text can be read back.
        p.ctx.RegistrarBoleta = true;
        p.ctx.ImprimirBoleta = true;
        p.ctx.TipoBoleta = "2";
        p.ctx.PuertoBoleta = p.f.root.path() + "/boleta.txt";
        QVERIFY(p.mostrar());
        // Armed before the keystrokes that open the screens, so its timer is already polling when
        // they appear.
        Guion guion({
            [](QWidget* w) {
                auto* ingreso = qobject_cast<TIngresoProductoVenta*>(w);
                if (!ingreso || !ingreso->isActiveWindow())
                    return false;
                QLineEdit* codigo = ingreso->findChild<QLineEdit*>("IngCodigo");
                QTest::keyClicks(codigo, "0001");
                QTest::keyClick(codigo, Qt::Key_Return);
                // Keypad plus on Totalizar is the fast path: the next scripted screen is the
                // change screen, not the till's grid.
                QTest::keyClick(ingreso->findChild<QPushButton*>("Totalizar"), Qt::Key_Plus, Qt::KeypadModifier);
                return true;
            },
            [](QWidget* w) {
                auto* vuelto = qobject_cast<TEntregaVuelto*>(w);
                if (!vuelto || !vuelto->isActiveWindow())
                    return false;
                QLineEdit* dinero = vuelto->findChild<QLineEdit*>("Dinero");
                // Types 0 into the money field and confirms, which closes the change screen.
                QTest::keyClicks(dinero, "0");
                QTest::keyClick(dinero, Qt::Key_Return);
                return true;
            },
        });
        // Enter on the seller and then on the receipt number opens the product entry screen.
        QTest::keyClick(p.campo("CodVendedor"), Qt::Key_Return);
        QTest::keyClick(p.campo("Boleta"), Qt::Key_Return);
        // The long timeout covers both screens opening, being scripted and closing in turn.
        QTRY_VERIFY_WITH_TIMEOUT(guion.terminado(), 20000);
        // Waits for the sale to be written: one operation row totalling 100, and receipt 101
        // recorded.
        QTRY_COMPARE(p.f.contar("select count(*) from TOTOPERC"), 1);
        QCOMPARE(p.f.contar("select TOTAL from TOTOPERC"), 100);
        QCOMPARE(p.f.contar("select BOLETA from BOLETAS"), 101);
        // The sold unit is taken off stock.
        QCOMPARE(p.f.stock("0001"), 49.0);
        // The screen moves on to the next receipt number, and the register's pending lines are
        // gone.
        QTRY_COMPARE(p.campo("Boleta")->text(), QString("102"));
        QCOMPARE(p.f.lineas(1), 0);
        // No message was shown at any step.
        QCOMPARE(p.prompter.texts(), QStringList());
        QFile boleta(p.ctx.PuertoBoleta);
        QVERIFY(boleta.open(QIODevice::ReadOnly));
        // The printed receipt carries the number that was used.
        QVERIFY(boleta.readAll().contains(" N.Bol : 101"));
    }

    // The operation path by keyboard: TOTALIZAR, the grid, the type, a discount, "Contado".
    void operationPathWithADiscount()
    {
        Caja p;
        // A ceiling of 50 lets the discount of 10 below through.
        p.ctx.DescuentoMaximo = 50;
        QVERIFY(p.mostrar());
        Guion guion({
            [](QWidget* w) {
                auto* ingreso = qobject_cast<TIngresoProductoVenta*>(w);
                if (!ingreso || !ingreso->isActiveWindow())
                    return false;
                QLineEdit* codigo = ingreso->findChild<QLineEdit*>("IngCodigo");
                for (const char* c : {"0001", "0002", "0003"}) {
                    QTest::keyClicks(codigo, c);
                    QTest::keyClick(codigo, Qt::Key_Return);
                }
                // Plain Enter on Totalizar closes the entry screen and hands focus back to the
                // till's grid for the operation steps.
                QTest::keyClick(ingreso->findChild<QPushButton*>("Totalizar"), Qt::Key_Return);
                return true;
            },
        });
        QTest::keyClick(p.campo("CodVendedor"), Qt::Key_Return);
        QTest::keyClick(p.campo("Boleta"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(guion.terminado(), 20000);
        QTRY_VERIFY(p.campo<QTableView>("Grilla")->hasFocus());
        QCOMPARE(p.campo("Subtotal")->text(), QString("300"));
        QCOMPARE(p.campo<QTableView>("Grilla")->model()->rowCount(), 3);
        // Enter walks grid, type box, discount and then payment box; payment stays disabled until
        // the discount step is passed.
        QTest::keyClick(p.campo<QTableView>("Grilla"), Qt::Key_Return);
        QTRY_VERIFY(p.campo<QComboBox>("ComboTipo")->hasFocus());
        QVERIFY(!p.campo<QComboBox>("ComboPago")->isEnabled());
        QTest::keyClick(p.campo<QComboBox>("ComboTipo"), Qt::Key_Return);
        QTRY_VERIFY(p.campo("Descuento")->hasFocus());
        p.campo("Descuento")->clear();
        QTest::keyClicks(p.campo("Descuento"), "10");
        QTest::keyClick(p.campo("Descuento"), Qt::Key_Return);
        // 300 − 10 = 290 shows as soon as the discount is confirmed.
        QCOMPARE(p.campo("Total")->text(), QString("290"));
        QTRY_VERIFY(p.campo<QComboBox>("ComboPago")->hasFocus());
        // Spreading the discount over the three lines leaves the remainder of 4 on the last row,
        // as in the spreading tests.
        QCOMPARE(p.campo<QTableView>("Grilla")->model()->index(2, 3).data().toDouble(), 4.0);

        // A second script, for the change screen opened from the payment box.
        Guion pago({
            [](QWidget* w) {
                auto* vuelto = qobject_cast<TEntregaVuelto*>(w);
                if (!vuelto || !vuelto->isActiveWindow())
                    return false;
                QLineEdit* dinero = vuelto->findChild<QLineEdit*>("Dinero");
                QTest::keyClicks(dinero, "0");
                QTest::keyClick(dinero, Qt::Key_Return);
                return true;
            },
        });
        QTest::keyClick(p.campo<QComboBox>("ComboPago"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pago.terminado(), 20000);
        QTRY_COMPARE(p.f.contar("select count(*) from TOTOPERC"), 1);
        // The operation stores both the discount and the net total.
        QCOMPARE(p.f.contar("select DESCUENTO from TOTOPERC"), 10);
        QCOMPARE(p.f.contar("select TOTAL from TOTOPERC"), 290);
        // After the sale, focus returns to the seller field for the next one.
        QTRY_VERIFY(p.campo("CodVendedor")->hasFocus());
        QCOMPARE(p.prompter.texts(), QStringList());
    }

    // A weighed quantity shows in the grid with its decimals, typed with a decimal comma.
    void weighedQuantityKeepsItsDecimals()
    {
        Caja p;
        // Marking the product as sold by the kilo lets the entry screen take a fractional quantity
        // for it.
        p.f.db().exec("update MAESPRDT set MEDIDA = 'Kilo' where CODIDBASICO = '0003'");
        QVERIFY(p.mostrar());
        Guion guion({
            [](QWidget* w) {
                auto* ingreso = qobject_cast<TIngresoProductoVenta*>(w);
                if (!ingreso || !ingreso->isActiveWindow())
                    return false;
                QLineEdit* codigo = ingreso->findChild<QLineEdit*>("IngCodigo");
                // After code 0003 the entry screen takes "1,5" as its quantity, written with a
                // decimal comma.
                for (const char* c : {"0001", "0003", "1,5"}) {
                    QTest::keyClicks(codigo, c);
                    QTest::keyClick(codigo, Qt::Key_Return);
                }
                QTest::keyClick(ingreso->findChild<QPushButton*>("Totalizar"), Qt::Key_Return);
                return true;
            },
        });
        QTest::keyClick(p.campo("CodVendedor"), Qt::Key_Return);
        QTest::keyClick(p.campo("Boleta"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(guion.terminado(), 20000);
        QTRY_VERIFY(p.campo<QTableView>("Grilla")->hasFocus());
        QCOMPARE(p.campo("Subtotal")->text(), QString("250"));
        const QTableView* grilla = p.campo<QTableView>("Grilla");
        const QAbstractItemModel* lineas = grilla->model();
        // The text is rendered through the grid's delegate and locale, so it matches what the user
        // sees.
        const auto* delegado = qobject_cast<const QStyledItemDelegate*>(grilla->itemDelegate());
        QVERIFY(delegado);
        QCOMPARE(lineas->rowCount(), 2);
        QStringList cantidades;  // as the grid shows them
        for (int fila = 0; fila < 2; ++fila)
            cantidades << delegado->displayText(lineas->index(fila, 2).data(), grilla->locale());
        // Sorted, because the grid's row order is not what is under test.
        cantidades.sort();
        QCOMPARE(cantidades, (QStringList{"1", "1,500"}));
    }

    void salirClosesWhenNoSaleIsOpen()
    {
        Caja p;
        QVERIFY(p.mostrar());
        // With no sale open, Escape closes the screen without asking anything.
        QTest::keyClick(p.campo("CodVendedor"), Qt::Key_Escape);
        QTRY_VERIFY(!p.till->isVisible());
    }
};

// Needs a full QApplication, since these tests drive real widgets and windows.
QTEST_MAIN(TestOprVentaPantalla)
#include "tst_oprventa_pantalla.moc"
