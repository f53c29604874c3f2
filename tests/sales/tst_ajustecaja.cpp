/*
 * Tests the register adjustment (AjusteCaja) driven as its screen drives it: cargarCajas,
 * elegirCaja by list index, confirmarMonto on the typed text, registrar with type index, cause and
 * responsible, then puedeCerrar, permitirCierre and cerrar. Each test gets a Fixture with
 * registers 1 and 2, register 2 current, and a ScriptedPrompter that records every message and
 * answers scripted questions. Balances are seeded with AjustarCaja and read back with SaldoCaja,
 * and the journal is checked in TRXCAJA.
 */
#include "TestSupport.h"

#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "sales/AjusteCaja.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;

namespace {

// Shown after every recorded adjustment.
const QString kRegistrado = "Ajuste Registrado en el Sistema.";
// Shown when registrar finds no confirmed amount.
const QString kSinEnter = "Debe ingresar valores enteros en Monto, sin puntos ni comas, y luego "
                          "confirmar presionando la tecla ENTER.";

// Member order matters: ctx uses base's database and the prompter, and ajuste uses ctx.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/ajuste.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    AjusteCaja ajuste{ctx};

    Fixture()
    {
        for (auto [n, nombre] : {std::pair{1, "CAJA1"}, std::pair{2, "CAJA2"}})
            db().exec("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (:n, :nombre, :nombre)",
                      {{"n", n}, {"nombre", nombre}});
        // Register 2 is the second row loaded, so its index is 1.
        ctx.NumeroCajaActual = 2;
        ctx.UsuarioActual = "CAJERA";
        ctx.UsuarioAutoriza = "JEFA";
        // Loaded after the inserts, so both registers are listed.
        ajuste.cargarCajas();
    }
    Database& db() { return base.db(); }
    int movimientos() { return db().scalar("select count(*) from TRXCAJA").toInt(); }
};

}  // namespace

class TestAjusteCaja : public QObject {
    Q_OBJECT

private slots:
    // Index 0 is money in with code 10, index 1 money out with code -1; the trailing space of
    // "Extravío " is part of the expected cause.
    void typesAndCauses()
    {
        const auto& tipos = TiposAjusteCaja();
        QCOMPARE(tipos.size(), 2);
        QCOMPARE(tipos[0].nombre, QString("Entrada de Dinero"));
        QCOMPARE(tipos[0].codigo, 10);
        QCOMPARE(tipos[0].causas, QStringList({"Sencillo", "Custodia", "Reposición"}));
        QCOMPARE(tipos[1].nombre, QString("Salida de Dinero"));
        QCOMPARE(tipos[1].codigo, -1);
        QCOMPARE(tipos[1].causas,
                 QStringList({"Retiro", "Custodia", "Extravío ", "Hurto", "P. Factura", "Otras"}));
    }

    void registersAreListedWithThisOneFound()
    {
        Fixture f;
        QCOMPARE(f.ajuste.cajas().size(), 2);
        // The index is looked up from ctx.NumeroCajaActual when asked, so changing it afterwards
        // to 9, which no listed register has, gives -1.
        QCOMPARE(f.ajuste.indiceCajaActual(), 1);
        f.ctx.NumeroCajaActual = 9;
        QCOMPARE(f.ajuste.indiceCajaActual(), -1);
    }

    void movementMovesTheBalance_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("monto");
        QTest::addColumn<double>("despues");
        // Every row starts from a balance of 1000 in register 2: 1000 + 2500 = 3500, 1000 - 400 =
        // 600.
        QTest::newRow("money in") << 0 << 2500.0 << 3500.0;
        QTest::newRow("money out") << 1 << 400.0 << 600.0;
        // A withdrawal larger than the balance is accepted and leaves it negative.
        QTest::newRow("more out than there is") << 1 << 1500.0 << -500.0;
    }
    void movementMovesTheBalance()
    {
        QFETCH(int, tipo);
        QFETCH(double, monto);
        QFETCH(double, despues);
        Fixture f;
        // Seeds register 2 with 1000 and register 1 with 7000 by money-in movements.
        AjustarCaja(f.db(), "", "", 10, 2, 1000, 0, "X", "Sencillo", "", 1000);
        AjustarCaja(f.db(), "", "", 10, 1, 7000, 0, "X", "Sencillo", "", 7000);

        QVERIFY(f.ajuste.elegirCaja(1));
        QCOMPARE(f.ajuste.saldo(), 1000.0);
        QVERIFY(f.ajuste.confirmarMonto(QString::number(monto)));
        // Uses the last cause of the chosen type: "Reposición" or "Otras".
        const QString causa = TiposAjusteCaja()[tipo].causas.last();
        QCOMPARE(f.ajuste.registrar(tipo, causa, "boveda"), AjusteCaja::Resultado::Registrado);
        QCOMPARE(f.prompter.texts(), QStringList{kRegistrado});
        QCOMPARE(f.ajuste.saldoDespues(), despues);
        QCOMPARE(SaldoCaja(f.db(), 2), despues);
        // The other register's balance is untouched.
        QCOMPARE(SaldoCaja(f.db(), 1), 7000.0);

        // Highest NROOPERACION first, so the first row is the adjustment just registered, after
        // the two seeds.
        QSqlQuery q = f.db().exec("select CODOPERACION, TOTAL, RESPONSABLE, CAUSA, USUARIO, INICAJA, "
                                  "FINCAJA, CAJA, FECHA, HORA from TRXCAJA order by NROOPERACION desc");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), TiposAjusteCaja()[tipo].codigo);
        QCOMPARE(q.value(1).toDouble(), monto);
        QCOMPARE(q.value(2).toString(), QString("boveda"));
        QCOMPARE(q.value(3).toString(), causa);
        QCOMPARE(q.value(4).toString(), QString("JEFA"));  // who authorised the adjustment
        // INICAJA is the balance before, FINCAJA the one after.
        QCOMPARE(q.value(5).toDouble(), 1000.0);
        QCOMPARE(q.value(6).toDouble(), despues);
        QCOMPARE(q.value(7).toInt(), 2);
        QCOMPARE(q.value(8).toDate(), QDate::currentDate());
        // HORA must be within two minutes of now.
        QVERIFY(qAbs(q.value(9).toDateTime().secsTo(QDateTime::currentDateTime())) < 120);
    }

    // The balance before is the register's balance when the movement is recorded, not when the
    // register was chosen: another register may have moved it meanwhile.
    void balanceBeforeIsReadAgainAtOk()
    {
        Fixture f;
        QVERIFY(f.ajuste.elegirCaja(0));
        QCOMPARE(f.ajuste.saldo(), 0.0);
        AjustarCaja(f.db(), "", "", 10, 1, 300, 0, "X", "Sencillo", "", 300);
        QVERIFY(f.ajuste.confirmarMonto("100"));
        QCOMPARE(f.ajuste.registrar(0, "Sencillo", ""), AjusteCaja::Resultado::Registrado);
        QCOMPARE(SaldoCaja(f.db(), 1), 400.0);
        // Trace: chosen at 0, then 300 arrives, then 100 more gives 400, with INICAJA 300 rather
        // than 0.
        QCOMPARE(f.db().scalar("select INICAJA from TRXCAJA where TOTAL = 100").toDouble(), 300.0);
    }

    void amountMustBeConfirmedAndPositive_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceptado");
        // Every refused text gets the same "mayores que cero" message; the accepted amount is
        // whatever money::parse yields.
        QTest::newRow("whole") << "1500" << true;
        QTest::newRow("with decimals") << "10.5" << true;
        QTest::newRow("thousands as Chileans write them") << "10.000" << true;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("infinite") << "inf" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("unreadable") << "mil" << false;
        QTest::newRow("empty") << "" << false;
    }
    void amountMustBeConfirmedAndPositive()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceptado);
        Fixture f;
        QCOMPARE(f.ajuste.confirmarMonto(texto), aceptado);
        QCOMPARE(f.ajuste.montoConfirmado(), aceptado);
        if (aceptado)
            QCOMPARE(f.ajuste.monto(), *money::parse(texto));
        const QStringList mensajes = aceptado ? QStringList{}
                                              : QStringList{"Debe ingresar valores mayores que cero, y "
                                                            "luego confirmar presionando la tecla ENTER."};
        QCOMPARE(f.prompter.texts(), mensajes);
    }

    void unconfirmedAmountIsNotRegistered()
    {
        Fixture f;
        QVERIFY(f.ajuste.elegirCaja(1));
        // Refused before any confirmation.
        QCOMPARE(f.ajuste.registrar(0, "Sencillo", ""), AjusteCaja::Resultado::FaltaMonto);
        // Confirmed, then edited without Enter: the typed amount is not the confirmed one.
        QVERIFY(f.ajuste.confirmarMonto("100"));
        // Editing the box drops the earlier confirmation.
        f.ajuste.montoEditado();
        QCOMPARE(f.ajuste.registrar(0, "Sencillo", ""), AjusteCaja::Resultado::FaltaMonto);
        // One kSinEnter per refusal, and nothing reaches TRXCAJA.
        QCOMPARE(f.prompter.texts(), QStringList({kSinEnter, kSinEnter}));
        QCOMPARE(f.movimientos(), 0);
    }

    void noRegisterChosenIsRefused()
    {
        Fixture f;
        QVERIFY(f.ajuste.confirmarMonto("100"));
        // An amount confirmed but no register chosen is refused without writing.
        QCOMPARE(f.ajuste.registrar(0, "Sencillo", ""), AjusteCaja::Resultado::FaltaCaja);
        QCOMPARE(f.movimientos(), 0);
    }

    // A movement that cannot be recorded is told and never reported as done; the balance and
    // the journal stay as they were, and the screen may try again.
    void failureIsToldNotShownAsDone()
    {
        Fixture f;
        AjustarCaja(f.db(), "", "", 10, 2, 1000, 0, "X", "Sencillo", "", 1000);
        QVERIFY(f.ajuste.elegirCaja(1));
        QVERIFY(f.ajuste.confirmarMonto("100"));
        // The trigger makes every update of MAESTCJ raise, so the balance update inside registrar
        // fails.
        f.db().exec("create exception E_PRUEBA 'caja bloqueada'");
        f.db().exec("create trigger PRUEBA_FALLA for MAESTCJ before update as begin exception E_PRUEBA; end");

        QCOMPARE(f.ajuste.registrar(1, "Retiro", ""), AjusteCaja::Resultado::Fallo);
        // A single error message and no success message.
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries()[0].icon, Prompter::Icon::Error);
        QVERIFY(f.prompter.texts()[0].startsWith("No se pudo registrar el ajuste de caja"));
        QVERIFY(!f.prompter.texts().contains(kRegistrado));
        QCOMPARE(SaldoCaja(f.db(), 2), 1000.0);
        // The one row is the seed; the failed adjustment left no journal row.
        QCOMPARE(f.movimientos(), 1);
        // Closing now still asks: nothing was recorded.
        f.prompter.expectQuestion(false);
        // Answering no to the question keeps the screen open.
        QVERIFY(!f.ajuste.puedeCerrar("100"));

        // With the trigger gone the same confirmed amount goes through without retyping: 1000 -
        // 100 = 900.
        f.db().exec("drop trigger PRUEBA_FALLA");
        QCOMPARE(f.ajuste.registrar(1, "Retiro", ""), AjusteCaja::Resultado::Registrado);
        QCOMPARE(SaldoCaja(f.db(), 2), 900.0);
    }

    void unreadableBalanceIsTold()
    {
        Fixture f;
        // A closed database makes reading the chosen register's balance fail.
        f.db().close();
        QVERIFY(!f.ajuste.elegirCaja(0));
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries()[0].icon, Prompter::Icon::Error);
    }

    void closingAsksOnlyWithAnAmountLeft_data()
    {
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("registrado");
        QTest::addColumn<bool>("pregunta");
        // Empty text never asks; text left unregistered asks; text of an adjustment just
        // registered does not.
        QTest::newRow("empty amount") << "" << false << false;
        QTest::newRow("amount left") << "500" << false << true;
        QTest::newRow("just registered") << "500" << true << false;
    }
    void closingAsksOnlyWithAnAmountLeft()
    {
        QFETCH(QString, monto);
        QFETCH(bool, registrado);
        QFETCH(bool, pregunta);
        Fixture f;
        if (registrado) {
            QVERIFY(f.ajuste.elegirCaja(0));
            QVERIFY(f.ajuste.confirmarMonto(monto));
            QCOMPARE(f.ajuste.registrar(0, "Sencillo", ""), AjusteCaja::Resultado::Registrado);
            // Forgets the registration's messages, so only closing's are counted.
            f.prompter.clear();
        }
        // First answer no keeps it open, then yes lets it close: two question texts.
        if (pregunta) {
            f.prompter.expectQuestion(false);
            QVERIFY(!f.ajuste.puedeCerrar(monto));
            f.prompter.expectQuestion(true);
        }
        QVERIFY(f.ajuste.puedeCerrar(monto));
        QCOMPARE(f.prompter.texts().size(), pregunta ? 2 : 0);
        if (pregunta)
            QCOMPARE(f.prompter.texts()[0], QString("Desea abandonar los ajustes de caja?"));
    }

    void closingForgetsTheSecondUser()
    {
        Fixture f;
        f.ctx.UsuarioAlterno = "JEFA";
        f.ctx.PrivilegioAlterno = 2;
        QVERIFY(f.ajuste.confirmarMonto("100"));
        // permitirCierre comes before cerrar, as the screen does on closing.
        f.ajuste.permitirCierre();
        f.ajuste.cerrar();
        // Closing clears the second user and privilege and the confirmed amount.
        QVERIFY(f.ctx.UsuarioAlterno.isEmpty());
        QCOMPARE(f.ctx.PrivilegioAlterno, 0);
        QVERIFY(!f.ajuste.montoConfirmado());
        f.prompter.expectQuestion(true);
        QVERIFY(f.ajuste.puedeCerrar("100"));  // asks again on the next showing
    }
};

// No widgets are built, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestAjusteCaja)
#include "tst_ajustecaja.moc"
