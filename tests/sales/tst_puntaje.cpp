/*
 * Exercises the points screen (Puntaje) against a scratch database, following the order a cashier
 * uses it. setVenta gives the sale's points. buscarRut or elegirCliente picks or starts a customer
 * in MAESDEUR. confirmarDescuento checks a redemption through the privilege callback. aceptar
 * writes the balance and returns the next screen step (Paso). Each test builds a fresh Fixture
 * whose prompter records every message shown, and whose callback counts every privilege question,
 * so tests check the step returned, the exact texts and when a supervisor was asked.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "sales/Gaveta.h"
#include "sales/Puntaje.h"
#include "sales/Vuelto.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using Paso = Puntaje::Paso;

// Paso is a data column type in redeeming_data, and QTest can only carry registered metatypes in
// its data tables.
Q_DECLARE_METATYPE(abarrix::Puntaje::Paso)

namespace {

// Members are built in declaration order, so ctx must follow root, base and prompter, and puntaje
// must follow ctx, supervisor and consultasPrivilegio, which its callback reads on every call.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/puntaje.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    bool supervisor = true;
    int consultasPrivilegio = 0;
    // The callback grants only level 1 and only while supervisor is true; every call, granted or
    // refused, raises consultasPrivilegio, which lets tests prove how many times Puntaje asked.
    Puntaje puntaje{ctx, [this](int nivel) {
                        ++consultasPrivilegio;
                        return nivel == 1 && supervisor;
                    }};

    // Each test starts with no customers, so counts and lookups see only rows the test itself
    // inserts.
    Fixture() { db().exec("delete from MAESDEUR"); }
    Database& db() { return base.db(); }
    void cliente(const QString& rut, const QString& nombre, int puntos)
    {
        // Every customer inserted here gets ID 1, so a test adds at most one this way. The RUT
        // goes into both RUT and CODINTDEUDOR, and the points into SEGFECHPAGO, the column Puntaje
        // treats as the balance.
        db().exec("insert into MAESDEUR (ID, RUT, CODINTDEUDOR, NOMBRE, SEGFECHPAGO) "
                  "values (1, :r, :r2, :n, :p)",
                  {{"r", rut}, {"r2", rut}, {"n", nombre}, {"p", puntos}});
    }
    // Reads the stored balance straight from the table, independent of what Puntaje holds in
    // memory.
    QVariant puntos(const QString& rut)
    {
        return db().scalar("select SEGFECHPAGO from MAESDEUR where RUT = :r", {{"r", rut}});
    }
    int clientes() { return db().scalar("select count(*) from MAESDEUR").toInt(); }
};

}  // namespace

class TestPuntaje : public QObject {
    Q_OBJECT

private slots:
    // The box gives 8 digit places (blank where none was typed) and the check character.
    void customerFoundByRut_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("tecleado");
        QTest::newRow("8 digits") << "123456785" << "123456785";
        QTest::newRow("7 digits, leading zero") << "07654321K" << "07654321K";
        QTest::newRow("7 digits, blank first") << "07654321K" << " 7654321K";
        QTest::newRow("7 digits, blank last") << "07654321K" << "7654321 K";
        // Customer maintenance keeps 7-digit RUTs without the zero: still the same customer.
        QTest::newRow("7 digits kept without zero") << "7654321K" << "07654321K";
    }
    // guardado is the RUT as stored and tecleado as typed in the nine-place box; the lookup must
    // return the stored form even when the typed one differs by blanks or a leading zero.
    void customerFoundByRut()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, tecleado);
        Fixture f;
        f.cliente(guardado, "ANA PEREZ", 120);
        f.puntaje.setVenta(15);
        // A found customer leads to the name step with the stored RUT, name and balance; nuevo is
        // the balance plus the sale, 120 + 15 = 135.
        QCOMPARE(f.puntaje.buscarRut(tecleado), Paso::IrANombre);
        QVERIFY(f.puntaje.existente());
        QCOMPARE(f.puntaje.rut(), guardado);
        QCOMPARE(f.puntaje.nombre(), QString("ANA PEREZ"));
        QCOMPARE(f.puntaje.acumulado(), 120);
        QCOMPARE(f.puntaje.nuevo(), 135);

        // Accepting with no redemption writes 135 over the old balance, adds no customer, shows
        // nothing and never consults the privilege callback.
        QCOMPARE(f.puntaje.aceptar("ANA PEREZ", ""), Paso::Cerrar);
        QCOMPARE(f.puntos(guardado).toInt(), 135);
        QCOMPARE(f.clientes(), 1);
        QVERIFY(f.prompter.texts().isEmpty());
        QCOMPARE(f.consultasPrivilegio, 0);
    }

    void badRutsAreRefused_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mensaje");
        // Nine blanks count as an empty box; a blank check place is refused before any
        // check-character test is made.
        QTest::newRow("empty") << "         " << "Debe Ingresar un Número de Rut.";
        QTest::newRow("no check character") << "12345678 " << "Rut No Válido.";
        QTest::newRow("new RUT, wrong check") << "123456784" << "Rut Incorrecto.";
        QTest::newRow("new 7-digit RUT, wrong check") << "076543215" << "Rut Incorrecto.";
    }
    void badRutsAreRefused()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, mensaje);
        Fixture f;
        // A refused RUT keeps the screen on RUT entry, shows exactly one message and leaves no
        // customer chosen.
        QCOMPARE(f.puntaje.buscarRut(tecleado), Paso::SeleccionarRut);
        QCOMPARE(f.prompter.texts(), QStringList{mensaje});
        QVERIFY(!f.puntaje.clienteElegido());
        f.prompter.clear();
        // OK with no chosen customer sends the user back to the RUT with its own message, whatever
        // name is typed.
        QCOMPARE(f.puntaje.aceptar("ALGUIEN", ""), Paso::IrARut);
        QCOMPARE(f.prompter.texts(), QStringList{"Debe consultar al cliente"});
    }

    void newCustomerGetsTheirRows_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("rut");
        QTest::newRow("8 digits") << "123456785" << "123456785";
        // A leading blank in a seven-digit RUT is stored as a zero; the lower-case k check
        // character is stored as typed.
        QTest::newRow("7 digits with a zero") << " 76543216" << "076543216";
        QTest::newRow("check K typed in lower case") << "10000013k" << "10000013k";
    }
    void newCustomerGetsTheirRows()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, rut);
        Fixture f;
        f.puntaje.setVenta(40);
        QCOMPARE(f.puntaje.buscarRut(tecleado), Paso::IrANombre);
        QVERIFY(!f.puntaje.existente());
        QCOMPARE(f.puntaje.acumulado(), 0);
        QCOMPARE(f.puntaje.nuevo(), 40);
        // A new customer with an empty name is refused back to RUT entry; the prompter is cleared
        // so the next checks see only the second attempt.
        QCOMPARE(f.puntaje.aceptar("", ""), Paso::IrARut);  // the new customer has no name yet
        f.prompter.clear();

        // The surrounding blanks are trimmed from the name before it is stored.
        QCOMPARE(f.puntaje.aceptar("  JUAN SOTO ", ""), Paso::Cerrar);
        QVERIFY(f.prompter.texts().isEmpty());
        // Columns are read by position below, so the order in this select must match the indexes
        // used.
        QSqlQuery q = f.db().exec("select ID, CODINTDEUDOR, CODBARRA, NOMBRE, DIRECCION, FONO, "
                                  "TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA, "
                                  "PRIFECHPAGO, SEGFECHPAGO from MAESDEUR where RUT = :r",
                                  {{"r", rut}});
        QVERIFY(q.next());
        QVERIFY(!q.value(0).isNull());
        QCOMPARE(q.value(1).toString(), rut);
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(3).toString(), QString("JUAN SOTO"));
        QCOMPARE(q.value(4).toString(), QString("Completar direccion"));
        QCOMPARE(q.value(5).toString(), QString("Completar telef"));  // as much as FONO holds
        // A customer created here gets credit type and credit state 3 and both debt limits at
        // zero.
        QCOMPARE(q.value(6).toInt(), 3);
        QCOMPARE(q.value(7).toInt(), 3);
        QCOMPARE(q.value(8).toDouble(), 0.0);
        QCOMPARE(q.value(9).toDouble(), 0.0);
        QCOMPARE(q.value(10).toInt(), 0);
        // The balance is just the sale's 40 points, since a new customer starts from 0.
        QCOMPARE(q.value(11).toInt(), 40);
        // A companion TOTDEUDA row with zero debts is created with the customer.
        QCOMPARE(f.db().scalar("select DEUDABOLETA + DEUDALIBRETA from TOTDEUDA where RUT = :r", {{"r", rut}})
                     .toDouble(),
                 0.0);
    }

    // Each new customer gets an identifier of its own.
    void newCustomersHaveDistinctIds()
    {
        Fixture f;
        // Two different new RUTs in one Fixture: the second accepted customer must not reuse the
        // first one's ID.
        for (const char* rut : {"123456785", "111111111"}) {
            QCOMPARE(f.puntaje.buscarRut(rut), Paso::IrANombre);
            QCOMPARE(f.puntaje.aceptar("CLIENTE", ""), Paso::Cerrar);
        }
        QCOMPARE(f.db().scalar("select count(distinct ID) from MAESDEUR").toInt(), 2);
    }

    void redeeming_data()
    {
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<Paso>("paso");
        QTest::addColumn<int>("saldo");
        QTest::addColumn<QString>("mensaje");
        // Balance 100 plus sale 10 gives 110. Redeeming 30 leaves 80, redeeming 110 leaves 0, and
        // 111 exceeds 110, so the step stays on the discount and the stored 100 is untouched.
        QTest::newRow("some") << "30" << Paso::Cerrar << 80 << "";
        QTest::newRow("exactly the new balance") << "110" << Paso::Cerrar << 0 << "";
        QTest::newRow("more than the new balance") << "111" << Paso::SeleccionarDescuento << 100
                                                   << "El descuento no puede superar el Puntaje Acumulado";
    }
    void redeeming()
    {
        QFETCH(QString, descuento);
        QFETCH(Paso, paso);
        QFETCH(int, saldo);
        QFETCH(QString, mensaje);
        Fixture f;
        f.cliente("123456785", "ANA", 100);
        f.puntaje.setVenta(10);
        QCOMPARE(f.puntaje.buscarRut("123456785"), Paso::IrANombre);
        // The supervisor grants, so confirmation passes; aceptar with the same amount must reuse
        // that approval instead of asking again.
        QVERIFY(f.puntaje.confirmarDescuento(descuento));
        QCOMPARE(f.puntaje.aceptar("ANA", descuento), paso);
        QCOMPARE(f.puntos("123456785").toInt(), saldo);
        QCOMPARE(f.prompter.texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        QCOMPARE(f.consultasPrivilegio, 1);  // asked once for the same amount
    }

    void redeemingNeedsASupervisor()
    {
        Fixture f;
        f.supervisor = false;
        f.cliente("123456785", "ANA", 100);
        QCOMPARE(f.puntaje.buscarRut("123456785"), Paso::IrANombre);
        // A refused confirmation shows the privilege message and counts one callback.
        QVERIFY(!f.puntaje.confirmarDescuento("20"));
        QCOMPARE(f.prompter.texts(), QStringList{"No tiene privilegios para realizar descuento"});
        // OK with the refused amount still typed asks again and writes nothing.
        QCOMPARE(f.puntaje.aceptar("ANA", "20"), Paso::SeleccionarDescuento);
        // The amount was never approved, so aceptar asks again (second count), stays on the
        // discount step and writes nothing.
        QCOMPARE(f.consultasPrivilegio, 2);
        QCOMPARE(f.puntos("123456785").toInt(), 100);
        // Nothing to redeem needs nobody.
        QVERIFY(f.puntaje.confirmarDescuento(""));
        QCOMPARE(f.puntaje.aceptar("ANA", ""), Paso::Cerrar);
        // An empty redemption calls the callback in neither confirmation nor acceptance, so the
        // count stays at 2.
        QCOMPARE(f.consultasPrivilegio, 2);
    }

    // SEGFECHPAGO holds at most 32767: an award beyond it is refused, not wrapped or lost.
    void awardBeyondTheColumnIsRefused_data()
    {
        QTest::addColumn<int>("acumulado");
        QTest::addColumn<int>("venta");
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<bool>("aceptado");
        // 32700 + 67 = 32767 fits exactly and 68 overflows by one; a 40000 sale alone overflows;
        // 32700 + 100 − 33 = 32767 fits because the redemption is taken off before the limit is
        // checked.
        QTest::newRow("just fits") << 32700 << 67 << "" << true;
        QTest::newRow("one too many") << 32700 << 68 << "" << false;
        QTest::newRow("huge sale") << 0 << 40000 << "" << false;
        QTest::newRow("fits after redeeming") << 32700 << 100 << "33" << true;
    }
    void awardBeyondTheColumnIsRefused()
    {
        QFETCH(int, acumulado);
        QFETCH(int, venta);
        QFETCH(QString, descuento);
        QFETCH(bool, aceptado);
        Fixture f;
        f.cliente("123456785", "ANA", acumulado);
        f.puntaje.setVenta(venta);
        QCOMPARE(f.puntaje.buscarRut("123456785"), Paso::IrANombre);
        QCOMPARE(f.puntaje.aceptar("ANA", descuento), aceptado ? Paso::Cerrar : Paso::SeleccionarDescuento);
        // A refused award leaves the old balance; an accepted one stores balance plus sale minus
        // redemption.
        const int esperado = aceptado ? acumulado + venta - descuento.toInt() : acumulado;
        QCOMPARE(f.puntos("123456785").toInt(), esperado);
        QCOMPARE(f.prompter.texts().size(), aceptado ? 0 : 1);
        // The single refusal message names the column's limit.
        if (!aceptado)
            QVERIFY(f.prompter.texts()[0].contains("32767"));
    }

    // "+" pressed again on the change screen, or the change screen shown again for the same sale
    // after it was left, credits nothing more: the screen opens with 0 points for the sale.
    void saleCreditsItsPointsOnce()
    {
        Fixture f;
        f.cliente("123456785", "ANA PEREZ", 100);
        // With FactorPuntos at 100, the 1500 sale is worth 15 points, so the first pass leaves 100
        // + 15 = 115.
        f.ctx.FactorPuntos = 100;
        Gaveta gaveta{f.ctx.PuertoGaveta};
        Vuelto vuelto{f.ctx, gaveta};
        // Each pass prepares and activates the change screen for the same sale and opens a fresh
        // Puntaje with the points it reports; when none are reported, −1 is passed.
        const auto abonar = [&] {
            vuelto.preparar(1500, 0, 1500);
            vuelto.activar();
            Puntaje puntaje{f.ctx, [](int) { return true; }};
            puntaje.setVenta(vuelto.puntosDeLaVenta().value_or(-1));
            QCOMPARE(puntaje.buscarRut("123456785"), Paso::IrANombre);
            QCOMPARE(puntaje.aceptar("ANA PEREZ", ""), Paso::Cerrar);
        };
        abonar();
        QCOMPARE(f.puntos("123456785").toInt(), 115);
        // The second pass for the same sale must bring 0 points, so the balance stays at 115.
        abonar();
        QCOMPARE(f.puntos("123456785").toInt(), 115);
        // Showing the change screen twice must not leave the till marked as holding an unrecorded
        // sale.
        QVERIFY(!f.ctx.Till.VentaNoGrabada);
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void customerChosenInTheSearch()
    {
        Fixture f;
        f.cliente("111111111", "LUIS", 7);
        f.puntaje.setVenta(3);
        // Leaving the search without a choice keeps the screen where it is, with a message and no
        // customer chosen.
        QCOMPARE(f.puntaje.elegirCliente({}, false), Paso::Quedarse);
        QCOMPARE(f.prompter.texts(), QStringList{"Ningún Cliente Elegido."});
        QVERIFY(!f.puntaje.clienteElegido());

        // A customer chosen in the search is loaded like a typed one: 7 points plus the sale's 3
        // give 10.
        QCOMPARE(f.puntaje.elegirCliente("111111111", true), Paso::IrANombre);
        QVERIFY(f.puntaje.existente());
        QCOMPARE(f.puntaje.nombre(), QString("LUIS"));
        QCOMPARE(f.puntaje.nuevo(), 10);
    }

    // A write that fails is told; the balance stays and the screen may try again.
    void failedWriteIsTold()
    {
        Fixture f;
        f.cliente("123456785", "ANA", 100);
        f.puntaje.setVenta(5);
        QCOMPARE(f.puntaje.buscarRut("123456785"), Paso::IrANombre);
        // The trigger raises a database exception on every MAESDEUR update, so the balance write
        // fails.
        f.db().exec("create exception E_PRUEBA 'bloqueado'");
        f.db().exec("create trigger PRUEBA_FALLA for MAESDEUR before update as begin exception E_PRUEBA; end");
        // The failure keeps the screen open (Quedarse) with one error-icon message, and the stored
        // 100 is unchanged.
        QCOMPARE(f.puntaje.aceptar("ANA", ""), Paso::Quedarse);
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries()[0].icon, Prompter::Icon::Error);
        QCOMPARE(f.puntos("123456785").toInt(), 100);
    }

    // A new customer whose rows cannot both be written leaves no half customer behind.
    void newCustomerIsWrittenWhole()
    {
        Fixture f;
        // A TOTDEUDA row already present for the RUT keeps the new customer's second row from
        // being written.
        f.db().exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA) values ('123456785', 0, 0)");
        QCOMPARE(f.puntaje.buscarRut("123456785"), Paso::IrANombre);
        QCOMPARE(f.puntaje.aceptar("ANA", ""), Paso::Quedarse);
        // The failure leaves no MAESDEUR row behind either.
        QCOMPARE(f.clientes(), 0);
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for a class
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestPuntaje)
#include "tst_puntaje.moc"
