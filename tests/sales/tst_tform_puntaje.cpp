/*
 * Qt Test cases for the points screen TForm_Puntaje. The screen looks up a customer RUT in
 * MAESDEUR and shows the accumulated points plus the current sale. It gates a redeeming discount
 * behind a privilege callback and can pick a customer through TBusquedaGral. On OK it stores the
 * result in SEGFECHPAGO. The Fixture empties MAESDEUR and inserts one customer with 100 points.
 * Its callback records each privilege number and answers with concede.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "foundation/ui/TBusquedaGral.h"
#include "sales/ui/TForm_Puntaje.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/puntaje.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    QList<int> privilegios;
    // Read on each callback call, so a case can change it before opening the screen.
    bool concede = true;
    TForm_Puntaje form{ctx, [this](int n) {
                           privilegios << n;
                           return concede;
                       }};
    QLineEdit* rut = form.findChild<QLineEdit*>("IngRutBox");
    QLineEdit* nombre = form.findChild<QLineEdit*>("Nombre");
    QLineEdit* acumulado = form.findChild<QLineEdit*>("Acumulado");
    QLineEdit* nuevo = form.findChild<QLineEdit*>("Nuevo");
    QLineEdit* descuento = form.findChild<QLineEdit*>("Descuento");
    QPushButton* ok = form.findChild<QPushButton*>("BtnOk");

    Fixture()
    {
        // Emptied first so only the rows inserted by these tests exist.
        base.db().exec("delete from MAESDEUR");
        base.db().exec("insert into MAESDEUR (ID, RUT, CODINTDEUDOR, NOMBRE, SEGFECHPAGO) "
                       "values (1, '123456785', 'A1', 'ANA PEREZ', 100)");
    }
    bool abrir(int venta)
    {
        // The sale value must be set before open so the screen can add it to the accumulated
        // points.
        form.setVenta(venta);
        form.open();
        return QTest::qWaitForWindowActive(&form);
    }
    QWidget* foco() const { return QApplication::focusWidget(); }
    void enter() { QTest::keyClick(foco(), Qt::Key_Return); }
    // Reads SEGFECHPAGO, the column these cases treat as the customer's stored points.
    QVariant puntos(const QString& r)
    {
        return base.db().scalar("select SEGFECHPAGO from MAESDEUR where RUT = :r", {{"r", r}});
    }
};

}  // namespace

class TestTFormPuntaje : public QObject {
    Q_OBJECT

private slots:
    // Existing customer: 100 accumulated + 20 sale shows 120. The discount box drops the 'x', so
    // "2x0" becomes 20. Its Return asks privilege 1 once. OK then stores 120 - 20 = 100.
    void existingCustomerWithRedeeming()
    {
        Fixture f;
        QVERIFY(f.abrir(20));
        QCOMPARE(f.form.windowTitle(), QString("Puntaje"));
        QCOMPARE(f.foco(), f.rut);
        QTest::keyClicks(f.rut, "123456785");
        f.enter();
        QCOMPARE(f.foco(), f.nombre);
        QCOMPARE(f.nombre->text(), QString("ANA PEREZ"));
        QVERIFY(f.nombre->isReadOnly());
        QCOMPARE(f.acumulado->text(), QString("100"));
        QCOMPARE(f.nuevo->text(), QString("120"));
        for (int i = 0; i < 4; ++i)
            f.enter();  // Nombre, Venta, Acumulado, Nuevo
        QCOMPARE(f.foco(), f.descuento);
        QTest::keyClicks(f.descuento, "2x0");
        QCOMPARE(f.descuento->text(), QString("20"));
        f.enter();
        QCOMPARE(f.privilegios, QList<int>{1});
        QCOMPARE(f.foco(), f.ok);
        f.enter();
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.puntos("123456785").toInt(), 100);
        QCOMPARE(f.privilegios, QList<int>{1});  // not asked again at OK
    }

    // With concede false the discount is refused on Return: the message shows, focus stays and the
    // typed 5 is selected for retyping.
    void refusedRedeemingKeepsTheFocus()
    {
        Fixture f;
        f.concede = false;
        QVERIFY(f.abrir(20));
        QTest::keyClicks(f.rut, "123456785");
        f.enter();
        f.descuento->setFocus();
        QTest::keyClicks(f.descuento, "5");
        f.enter();
        QCOMPARE(f.prompter.texts(), QStringList{"No tiene privilegios para realizar descuento"});
        QCOMPARE(f.foco(), f.descuento);
        QCOMPARE(f.descuento->selectedText(), QString("5"));
    }

    // An unknown RUT opens the name box for editing and starts from 0 points, so 0 + 7 = 7. OK
    // creates the row under the RUT exactly as typed, leading zero included.
    void newCustomerIsNamedAndCreated()
    {
        Fixture f;
        QVERIFY(f.abrir(7));
        QTest::keyClicks(f.rut, "076543216");  // 7.654.321-6 with its leading zero
        f.enter();
        QCOMPARE(f.foco(), f.nombre);
        QVERIFY(!f.nombre->isReadOnly());
        QCOMPARE(f.acumulado->text(), QString("0"));
        QCOMPARE(f.nuevo->text(), QString("7"));
        QTest::keyClicks(f.nombre, "JUAN SOTO");
        f.ok->click();
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.puntos("076543216").toInt(), 7);
    }

    // The check character 4 does not match (the seeded 123456785 is valid), so the RUT is refused,
    // selected and the name stays read-only.
    void wrongCheckCharacterSelectsTheRut()
    {
        Fixture f;
        QVERIFY(f.abrir(7));
        QTest::keyClicks(f.rut, "123456784");
        f.enter();
        QCOMPARE(f.prompter.texts(), QStringList{"Rut Incorrecto."});
        QCOMPARE(f.foco(), f.rut);
        QVERIFY(f.rut->hasSelectedText());
        QVERIFY(f.nombre->isReadOnly());
    }

    // OK before any RUT lookup refuses and sends focus back to the RUT box.
    void okWithoutCustomerSendsBackToTheRut()
    {
        Fixture f;
        QVERIFY(f.abrir(7));
        f.descuento->setFocus();
        f.ok->click();
        QCOMPARE(f.prompter.texts(), QStringList{"Debe consultar al cliente"});
        QCOMPARE(f.foco(), f.rut);
    }

    // Keypad plus in the RUT box opens the search modally. The delayed timer fires inside that
    // modal loop, records the title and cancels, which yields the "no customer" message.
    void searchWithoutChoice()
    {
        Fixture f;
        QVERIFY(f.abrir(7));
        QString titulo;
        QTimer::singleShot(100, [&titulo] {
            if (auto* busqueda = qobject_cast<TBusquedaGral*>(QApplication::activeModalWidget())) {
                titulo = busqueda->windowTitle();
                busqueda->reject();
            }
        });
        QTest::keyClick(f.rut, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(titulo, QString("Puntaje - Búsqueda Cliente"));
        QCOMPARE(f.prompter.texts(), QStringList{"Ningún Cliente Elegido."});
    }

    // The stored RUT has no leading zero, yet the box shows 07.654.321-6 once chosen. The timer
    // types BETO into the search and presses Return three times. Points become 30 + 5 = 35 and are
    // written to the existing row.
    void customerChosenInTheSearch()
    {
        Fixture f;
        f.base.db().exec("insert into MAESDEUR (ID, RUT, CODINTDEUDOR, NOMBRE, SEGFECHPAGO) "
                         "values (2, '76543216', 'B2', 'BETO', 30)");
        QVERIFY(f.abrir(5));
        QTimer::singleShot(100, [] {
            auto* busqueda = qobject_cast<TBusquedaGral*>(QApplication::activeModalWidget());
            QVERIFY(busqueda);
            QTest::keyClicks(busqueda->findChild<QLineEdit*>("Palabra"), "BETO");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(f.rut, Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(f.prompter.texts().isEmpty());
        QCOMPARE(f.rut->displayText(), QString("07.654.321-6"));
        QCOMPARE(f.nombre->text(), QString("BETO"));
        QCOMPARE(f.nuevo->text(), QString("35"));
        QCOMPARE(f.form.focusWidget(), f.nombre);
        f.ok->click();
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.puntos("76543216").toInt(), 35);
    }

    // Escape after a lookup closes the screen without writing; the customer keeps 100 points.
    void terminarWritesNothing()
    {
        Fixture f;
        QVERIFY(f.abrir(20));
        QTest::keyClicks(f.rut, "123456785");
        f.enter();
        QTest::keyClick(f.foco(), Qt::Key_Escape);
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.puntos("123456785").toInt(), 100);
    }
};

// Generates main() for this test class; the .moc include is needed for the in-file Q_OBJECT.
QTEST_MAIN(TestTFormPuntaje)
#include "tst_tform_puntaje.moc"
