/*
 * Qt Test cases for the change screen TEntregaVuelto that ends a sale. The Fixture builds a
 * context over a database named "sin_base" rather than a test database, a Gaveta, and a privilege
 * callback that records each requested number and always grants it. abrir hands the sale amounts
 * to preparar and then opens the screen. The cases check what the screen leaves in ctx.Till:
 * payment method, money, change, document number and VentaNoGrabada. The constructor flag picks
 * one payment method or several, which changes the screen height, which widgets show and where
 * focus starts.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "sales/Gaveta.h"
#include "sales/ui/TEntregaVuelto.h"
#include "sales/ui/TForm_Puntaje.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

struct Fixture {
    test::TempDataRoot root;
    Database db{QStringLiteral("sin_base")};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), db, prompter};
    Gaveta gaveta{ctx.PuertoGaveta};
    QList<int> privilegios;
    // The callback appends each privilege number asked for and grants it; the cases here never
    // inspect the list.
    TEntregaVuelto form{ctx, gaveta, [this](int n) {
                            privilegios << n;
                            return true;
                        }};
    // Default member initializers run in declaration order, so these lookups run after form is
    // constructed; moving them above form would search an unbuilt object.
    QComboBox* medio = form.findChild<QComboBox*>("cmbFormaPago");
    QLineEdit* documento = form.findChild<QLineEdit*>("Documento");
    QLineEdit* dinero = form.findChild<QLineEdit*>("Dinero");
    QLineEdit* vuelto = form.findChild<QLineEdit*>("Vuelto");
    QLineEdit* total = form.findChild<QLineEdit*>("Total");
    QLineEdit* exento = form.findChild<QLineEdit*>("Exento");
    QPushButton* ok = form.findChild<QPushButton*>("OK");

    // variosMedios becomes ctx.MediosDePago; false gives the cash-only layout, true adds the
    // method combo and document box.
    explicit Fixture(bool variosMedios)
    {
        ctx.MediosDePago = variosMedios;
        ctx.PuertoGaveta = root.path() + "/gaveta";
    }
    // What the till does: hand over the amounts and show the screen.
    bool abrir(double afecto = 1990, double exento = 0, double total = 1990)
    {
        // The defaults describe a 1990 sale with nothing exempt, so 1990 is the total the money is
        // checked against.
        form.preparar(afecto, exento, total);
        form.open();
        return QTest::qWaitForWindowActive(&form);
    }
    QWidget* foco() const { return QApplication::focusWidget(); }
    // Types the text and confirms it with Return, as a cashier would.
    void escribir(QWidget* w, const QString& texto)
    {
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    }
};

}  // namespace

class TestTEntregaVuelto : public QObject {
    Q_OBJECT

private slots:
    // Cash-only flow. 1500 is below the 1990 total and is refused with the text selected. 2000
    // gives 2000 - 1990 = 10 change, moves focus to OK and leaves a drawer opening pending.
    void oneMethodCashSale()
    {
        Fixture f(false);
        QVERIFY(f.abrir());
        QCOMPARE(f.form.windowTitle(), QString("El Abarrix v. 2008 - Vuelto a Entregar"));
        QCOMPARE(f.form.height(), 390);
        QVERIFY(!f.medio->isVisible());
        QVERIFY(!f.documento->isVisible());
        QCOMPARE(f.total->text(), QString("1990"));
        QCOMPARE(f.foco(), f.dinero);

        f.escribir(f.dinero, "1500");
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar una cantidad de dinero mayor."});
        QCOMPARE(f.foco(), f.dinero);
        QCOMPARE(f.dinero->selectedText(), QString("1500"));

        f.escribir(f.dinero, "2000");
        QCOMPARE(f.vuelto->text(), QString("10"));
        QCOMPARE(f.foco(), f.ok);
        QVERIFY(f.gaveta.pendiente());
        QTest::keyClick(f.ok, Qt::Key_Return);
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.ctx.Till.MedioDePago, QString("EFECTIVO"));
        QCOMPARE(f.ctx.Till.DineroMonto, 2000.0);
        QCOMPARE(f.ctx.Till.VueltoMonto, 10.0);
        QVERIFY(!f.ctx.Till.VentaNoGrabada);
        // Closing clears the boxes for the next sale.
        QVERIFY(f.dinero->text().isEmpty() && f.vuelto->text().isEmpty() && f.total->text().isEmpty());
    }

    // With one method Escape presses OK: the cashier must say how much was paid.
    void oneMethodEscapeIsOk()
    {
        // With one method, Escape acts as OK, so the empty money box triggers the prompt. A typed
        // 0 is then accepted and closes the screen as a cash sale.
        Fixture f(false);
        QVERIFY(f.abrir());
        QTest::keyClick(f.dinero, Qt::Key_Escape);
        QTRY_COMPARE(f.prompter.texts().size(), 1);
        QVERIFY(f.prompter.texts()[0].startsWith("Escriba con cuánto dinero le han pagado"));
        QVERIFY(f.form.isVisible());
        f.escribir(f.dinero, "0");
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.ctx.Till.MedioDePago, QString("EFECTIVO"));
        QVERIFY(!f.ctx.Till.VentaNoGrabada);
    }

    // The money box keeps only digits, '.' and '-': "1a2b.5-x" becomes "12.5-".
    void moneyTakesOnlyNumbers()
    {
        Fixture f(false);
        QVERIFY(f.abrir());
        QTest::keyClicks(f.dinero, "1a2b.5-x");
        QCOMPARE(f.dinero->text(), QString("12.5-"));
    }

    // With several methods the screen is 450 high and starts on the method combo. Two Down presses
    // from EFECTIVO reach T. DEBITO, which shows the document box and hides money and change.
    void cardPaymentWithDocument()
    {
        Fixture f(true);
        QVERIFY(f.abrir());
        QCOMPARE(f.form.height(), 450);
        QCOMPARE(f.foco(), f.medio);
        QCOMPARE(f.medio->currentText(), QString("EFECTIVO"));
        QTest::keyClick(f.medio, Qt::Key_Down);
        QTest::keyClick(f.medio, Qt::Key_Down);
        QCOMPARE(f.medio->currentText(), QString("T. DEBITO"));
        QVERIFY(f.documento->isVisible());
        QVERIFY(!f.dinero->isVisible() && !f.vuelto->isVisible());

        QTest::keyClick(f.medio, Qt::Key_Return);
        QCOMPARE(f.foco(), f.documento);
        QTest::keyClick(f.documento, Qt::Key_Return);
        // Return on an empty document box refuses with this text; OK uses a different wording, as
        // the next case shows.
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar Documento."});
        QCOMPARE(f.foco(), f.documento);
        QTest::keyClicks(f.documento, "123456789");
        QCOMPARE(f.documento->text(), QString("12345678"));  // at most 8 characters
        QTest::keyClick(f.documento, Qt::Key_Return);
        QCOMPARE(f.foco(), f.ok);
        QTest::keyClick(f.ok, Qt::Key_Return);
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.ctx.Till.MedioDePago, QString("T. DEBITO"));
        QCOMPARE(f.ctx.Till.NumeroDocumento, QString("12345678"));
        QVERIFY(!f.ctx.Till.VentaNoGrabada);
    }

    // Selecting a card by index and pressing OK without a document refuses, keeps the screen open
    // and puts focus in the document box.
    void cardPaymentWithoutDocumentIsRefusedAtOk()
    {
        Fixture f(true);
        QVERIFY(f.abrir());
        f.medio->setCurrentIndex(1);
        f.ok->click();
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar el número de documento"});
        QVERIFY(f.form.isVisible());
        QCOMPARE(f.foco(), f.documento);
    }

    // Two rows for the scripted answer to the Escape question.
    void escapeAsksWhetherToRecord_data()
    {
        QTest::addColumn<bool>("grabar");
        QTest::newRow("Yes: stays") << true;
        QTest::newRow("No: not recorded") << false;
    }
    // With several methods Escape asks a question. Yes keeps the screen open; no closes it and
    // sets VentaNoGrabada. The short wait lets a pending close finish before visibility is
    // compared.
    void escapeAsksWhetherToRecord()
    {
        QFETCH(bool, grabar);
        Fixture f(true);
        QVERIFY(f.abrir());
        f.prompter.expectQuestion(grabar);
        QTest::keyClick(f.medio, Qt::Key_Escape);
        QTRY_COMPARE(f.prompter.texts().size(), 1);
        QTest::qWait(50);
        QCOMPARE(f.form.isVisible(), grabar);
        QCOMPARE(f.ctx.Till.VentaNoGrabada, !grabar);
    }

    // A key in the change box ends the screen as OK does, with the same checks.
    void keyInChangeBoxIsOk()
    {
        Fixture f(false);
        QVERIFY(f.abrir());
        f.escribir(f.dinero, "2000");
        f.vuelto->setFocus();
        QTest::keyClick(f.vuelto, Qt::Key_A);
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.ctx.Till.VueltoMonto, 10.0);
    }

    // F10 in the money box only requests a drawer opening, which pendiente reports.
    void f10OpensTheDrawer()
    {
        Fixture f(false);
        QVERIFY(f.abrir());
        QTest::keyClick(f.dinero, Qt::Key_F10);
        QVERIFY(f.gaveta.pendiente());
    }

    // Keypad plus opens the points screen modally. The zero-delay timer fires inside that modal's
    // event loop, reads its Venta box and rejects it. With a factor of 1000, 11500 / 1000 = 11.5
    // is shown as 12. Afterwards the money box is emptied and the change screen stays open.
    void keypadPlusOpensThePointsScreen()
    {
        Fixture f(false);
        f.ctx.PuntosActivos = true;
        f.ctx.FactorPuntos = 1000;
        QVERIFY(f.abrir(11500, 0, 11500));
        QTest::keyClicks(f.dinero, "5");
        QString venta;
        QTimer::singleShot(0, [&venta] {
            if (auto* puntaje = qobject_cast<TForm_Puntaje*>(QApplication::activeModalWidget())) {
                venta = puntaje->findChild<QLineEdit*>("Venta")->text();
                puntaje->reject();
            }
        });
        QTest::keyClick(f.dinero, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(venta, QString("12"));
        QVERIFY(f.dinero->text().isEmpty());
        QVERIFY(f.form.isVisible());
    }

    // FactorPuntos is left unset here, so keypad plus reports one error-icon entry and opens no
    // other modal window.
    void keypadPlusWithoutFactorTellsTheError()
    {
        Fixture f(false);
        f.ctx.PuntosActivos = true;
        QVERIFY(f.abrir());
        QTest::keyClick(f.dinero, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries()[0].icon, Prompter::Icon::Error);
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &f.form);
    }
};

// Generates main() for this test class; the .moc include is needed for the in-file Q_OBJECT.
QTEST_MAIN(TestTEntregaVuelto)
#include "tst_tentregavuelto.moc"
