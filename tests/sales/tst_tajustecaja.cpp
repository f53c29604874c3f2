/*
 * Qt Test cases for the register adjustment dialog TAjusteCaja. Each case builds a fresh Fixture:
 * a temporary database with registers 1 and 2, a starting adjustment that leaves register 2 at
 * 5000, and a scripted prompter that records every message. The cases drive the form through
 * Return presses and widget calls. They then check where focus went, what the prompter showed, and
 * the balance read back with SaldoCaja. Widgets are looked up by object name, so a renamed widget
 * in the form turns its pointer null here.
 */
#include "TestSupport.h"

#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "sales/ui/TAjusteCaja.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace abarrix;

namespace {

// Per-test state; members are built in declaration order, so the context exists before the form
// that is created from it in the constructor.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/ajuste.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    std::unique_ptr<TAjusteCaja> form;
    QComboBox* caja = nullptr;
    QLineEdit* saldo = nullptr;
    QLineEdit* monto = nullptr;
    QComboBox* tipo = nullptr;
    QLineEdit* responsable = nullptr;
    QComboBox* causa = nullptr;
    QPushButton* ok = nullptr;

    Fixture()
    {
        // Both registers use the same text for NOMBRE and NOMBREPC; the combo later shows these
        // names.
        for (auto [n, nombre] : {std::pair{1, "CAJA1"}, std::pair{2, "CAJA2"}})
            base.db().exec("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (:n, :nombre, :nombre)",
                           {{"n", n}, {"nombre", nombre}});
        // Seeds register 2 with the 5000 balance the tests start from; register 1 gets nothing and
        // so reads 0.
        AjustarCaja(base.db(), "", "", 10, 2, 5000, 0, "X", "Sencillo", "", 5000);
        // These context fields are set before the form is constructed, so the form opens on
        // register 2 and with both users already filled in.
        ctx.NumeroCajaActual = 2;
        ctx.UsuarioAutoriza = "JEFA";
        ctx.UsuarioAlterno = "JEFA";
        form = std::make_unique<TAjusteCaja>(ctx);
        // findChild returns nullptr when no child has that object name, and later dereferences
        // would crash the test.
        caja = form->findChild<QComboBox*>("ComboCaja");
        saldo = form->findChild<QLineEdit*>("CajaActual");
        monto = form->findChild<QLineEdit*>("Monto");
        tipo = form->findChild<QComboBox*>("ComboTipo");
        responsable = form->findChild<QLineEdit*>("Responsable");
        causa = form->findChild<QComboBox*>("ComboCausa");
        ok = form->findChild<QPushButton*>("OK");
    }
    bool abrir()
    {
        form->open();
        // qWaitForWindowActive returns false on timeout; callers wrap it in QVERIFY because focus
        // checks only work once the window is active.
        return QTest::qWaitForWindowActive(form.get());
    }
    QWidget* foco() const { return QApplication::focusWidget(); }
    void enter() { QTest::keyClick(foco(), Qt::Key_Return); }
    // Collects the cause combo's items in order so a whole list can be compared at once.
    QStringList causas() const
    {
        QStringList lista;
        for (int i = 0; i < causa->count(); ++i)
            lista << causa->itemText(i);
        return lista;
    }
};

}  // namespace

class TestTAjusteCaja : public QObject {
    Q_OBJECT

private slots:
    // Walks the whole form with Return: register, amount, type, person, cause, OK. Choosing type
    // index 1 (a withdrawal) swaps the cause list, and 5000 - 1200 leaves 3800 on register 2.
    void withdrawalThroughTheKeyboard()
    {
        Fixture f;
        QVERIFY(f.abrir());
        QCOMPARE(f.form->windowTitle(), QString("Operación Ajuste de Caja"));
        QCOMPARE(f.foco(), f.caja);
        QCOMPARE(f.caja->currentText(), QString("CAJA2"));  // this PC's register
        QCOMPARE(f.saldo->text(), QString("5000"));
        QCOMPARE(f.tipo->currentText(), QString("Entrada de Dinero"));
        QCOMPARE(f.causas(), QStringList({"Sencillo", "Custodia", "Reposición"}));

        f.enter();
        QCOMPARE(f.foco(), f.monto);
        QTest::keyClicks(f.monto, "1200");
        f.enter();
        QCOMPARE(f.foco(), f.tipo);
        f.tipo->setCurrentIndex(1);
        f.enter();
        QCOMPARE(f.causas().first(), QString("Retiro"));
        QCOMPARE(f.foco(), f.responsable);
        QTest::keyClicks(f.responsable, "deposito banco");
        QCOMPARE(f.responsable->text(), QString("deposito b"));  // at most 10 characters
        f.enter();
        QCOMPARE(f.foco(), f.causa);
        // Index 3 of the withdrawal cause list is the one later read back from TRXCAJA as "Hurto".
        f.causa->setCurrentIndex(3);
        f.enter();
        QCOMPARE(f.foco(), f.ok);
        f.enter();
        QTRY_VERIFY(!f.form->isVisible());

        QCOMPARE(f.prompter.texts(), QStringList{"Ajuste Registrado en el Sistema."});
        QCOMPARE(SaldoCaja(f.base.db(), 2), 3800.0);
        // The adjustment row is looked up by CODOPERACION -1, and its stored cause must be the one
        // picked above.
        QCOMPARE(f.base.db().scalar("select CAUSA from TRXCAJA where CODOPERACION = -1").toString(),
                 QString("Hurto"));
        // Closing clears the boxes and forgets the second user.
        QVERIFY(f.monto->text().isEmpty() && f.responsable->text().isEmpty() && f.saldo->text().isEmpty());
        QVERIFY(f.ctx.UsuarioAlterno.isEmpty());
    }

    // The amount is typed but never confirmed with Return, so pressing OK refuses it: one message,
    // focus back on Monto with the text selected, and the balance still 5000.
    void amountNotConfirmedIsRefused()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.monto->setFocus();
        QTest::keyClicks(f.monto, "300");
        f.ok->click();
        QCOMPARE(f.prompter.texts().size(), 1);
        QVERIFY(f.prompter.texts()[0].startsWith("Debe ingresar valores enteros en Monto"));
        QCOMPARE(f.foco(), f.monto);
        QCOMPARE(f.monto->selectedText(), QString("300"));
        QVERIFY(f.form->isVisible());
        QCOMPARE(SaldoCaja(f.base.db(), 2), 5000.0);
    }

    // A zero amount is refused by Return itself: one message and focus does not move on.
    void zeroAmountStaysInTheBox()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.monto->setFocus();
        QTest::keyClicks(f.monto, "0");
        f.enter();
        QCOMPARE(f.prompter.texts().size(), 1);
        QCOMPARE(f.foco(), f.monto);
    }

    // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the form
    // reload the balance; register 1 has no movements and shows 0.
    void choosingARegisterShowsItsBalance()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.caja->setCurrentIndex(0);
        emit f.caja->activated(0);
        QCOMPARE(f.saldo->text(), QString("0"));
    }

    // Changing the type after confirming the amount keeps it.
    void typeChangeKeepsTheAmount()
    {
        // The amount is confirmed with Return, then the type goes to withdrawal and back to entry.
        // OK still books 250 as an entry: 5000 + 250 = 5250.
        Fixture f;
        QVERIFY(f.abrir());
        f.monto->setFocus();
        QTest::keyClicks(f.monto, "250");
        f.enter();
        f.tipo->setCurrentIndex(1);
        f.tipo->setCurrentIndex(0);
        f.ok->click();
        QTRY_VERIFY(!f.form->isVisible());
        QCOMPARE(SaldoCaja(f.base.db(), 2), 5250.0);
    }

    // Escape closes the form even with an amount typed, and no question is asked.
    void escapeCancelsWithoutAsking()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.monto->setFocus();
        QTest::keyClicks(f.monto, "250");
        QTest::keyClick(f.monto, Qt::Key_Escape);
        QTRY_VERIFY(!f.form->isVisible());
        QVERIFY(f.prompter.texts().isEmpty());
    }

    // close() with a pending amount asks first. The scripted answer false keeps the form open, and
    // true lets the second close go through.
    void closingWithAnAmountAsks()
    {
        Fixture f;
        QVERIFY(f.abrir());
        f.monto->setFocus();
        QTest::keyClicks(f.monto, "250");
        f.prompter.expectQuestion(false);
        f.form->close();
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.prompter.texts(), QStringList{"Desea abandonar los ajustes de caja?"});
        f.prompter.expectQuestion(true);
        f.form->close();
        QTRY_VERIFY(!f.form->isVisible());
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT test class lives in
// this .cpp.
QTEST_MAIN(TestTAjusteCaja)
#include "tst_tajustecaja.moc"
