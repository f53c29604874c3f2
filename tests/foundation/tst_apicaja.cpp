/*
 * Checks the register functions against a database of each test's own: exact lookups by PC name
 * and by register name, registration that binds each PC to one register, the numbered list,
 * balances and journalled adjustments. Each test builds a Fixture that owns a temporary data root
 * and a database file inside it, so no rows pass from one test to another. Rows are seeded either
 * with plain SQL through agregarCaja or through RegistrarCaja. Results are read back through the
 * lookup functions or by counting CAJAS and TRXCAJA rows. Failure cases close the connection or
 * plant a failing trigger, then check that the error reaches the caller and that nothing is left
 * half-written.
 */
#include "TestSupport.h"

#include "foundation/APICaja.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

#include <thread>

using namespace abarrix;

namespace {

// Member order matters: root is built first so base can put its file under root.path(), and base
// is destroyed before root.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/caja.fdb"};
    Database& db() { return base.db(); }

    // Inserts the row directly rather than through RegistrarCaja, so a test can pick the register
    // number and the PC name itself.
    void agregarCaja(int numero, const QString& nombre, const QString& pc)
    {
        db().exec("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (:n, :nombre, :pc)",
                  {{"n", numero}, {"nombre", nombre}, {"pc", pc}});
    }
    // Counts journal rows; used to prove that a failed adjustment wrote none.
    int movimientos() { return db().scalar("select count(*) from TRXCAJA").toInt(); }
};

}  // namespace

class TestApiCaja : public QObject {
    Q_OBJECT

private slots:
    // Matching is case-sensitive. A miss is still expected to return a value, with numero 0 and an
    // empty nombre, so an empty optional is left to mean a database failure (see
    // databaseFailureGivesNoRegister).
    void lookupMatchesExactly_data()
    {
        QTest::addColumn<bool>("porEquipo");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("PC bound") << true << "PC-UNO" << 4 << "CAJA4";
        QTest::newRow("PC in other case") << true << "pc-uno" << 0 << "";
        QTest::newRow("PC unbound") << true << "PC-OTRO" << 0 << "";
        QTest::newRow("register by name") << false << "CAJA4" << 4 << "CAJA4";
        QTest::newRow("register name in other case") << false << "caja4" << 0 << "";
        QTest::newRow("unknown register") << false << "CAJA9" << 0 << "";
    }
    void lookupMatchesExactly()
    {
        QFETCH(bool, porEquipo);
        QFETCH(QString, buscado);
        QFETCH(int, numero);
        QFETCH(QString, nombre);
        Fixture f;
        f.agregarCaja(4, "CAJA4", "PC-UNO");
        // porEquipo picks the lookup by PC name or by register name; both are held to the same
        // expectations.
        const auto caja = porEquipo ? CajaPorEquipo(f.db(), buscado) : CajaPorNombre(f.db(), buscado);
        QVERIFY(caja.has_value());
        QCOMPARE(caja->numero, numero);
        QCOMPARE(caja->nombre, nombre);
        // Neither lookup is expected to fill nombrePC, even when the row found has "PC-UNO"
        // stored.
        QVERIFY(caja->nombrePC.isEmpty());
    }

    // RegistrarCaja returns the register's name. A repeat call for the same PC returns that name
    // and adds no row, as the final count of 2 shows.
    void registeringBindsEachPcOnce()
    {
        Fixture f;
        const QString primera = RegistrarCaja(f.db(), "PC-UNO");
        QVERIFY(!primera.isEmpty());
        QCOMPARE(RegistrarCaja(f.db(), "PC-UNO"), primera);
        const QString segunda = RegistrarCaja(f.db(), "PC-DOS");
        QVERIFY(segunda != primera);

        const auto uno = CajaPorEquipo(f.db(), "PC-UNO");
        const auto dos = CajaPorEquipo(f.db(), "PC-DOS");
        QCOMPARE(uno->nombre, primera);
        QCOMPARE(dos->nombre, segunda);
        QVERIFY(uno->numero > 0);
        QVERIFY(dos->numero > 0);
        QVERIFY(uno->numero != dos->numero);
        // Looking up the generated name reaches the same number as looking up its PC, which ties
        // name and number to one row.
        QCOMPARE(CajaPorNombre(f.db(), segunda)->numero, dos->numero);
        QCOMPARE(f.db().scalar("select count(*) from CAJAS").toInt(), 2);
    }

    // Two registers binding the same new PC at once: the second waits for the first and
    // then either sees its row or fails; there is never a second row.
    void concurrentBindingMakesOneRegister()
    {
        Fixture f;
        // The first registration runs the procedure directly inside a transaction left open, so
        // its new row stays held until commit.
        Transaction primera(f.db());
        const QString nombre = f.db().scalar("execute procedure REGISTRACAJA('PC-UNO')").toString();

        QString otraRespuesta;
        bool otraFallo = false;
        // The rival uses its own connection in its own thread. DbError is caught inside the lambda
        // because an exception leaving a std::thread function calls std::terminate.
        std::thread otra([&] {
            Database segunda(QStringLiteral("segunda"));
            segunda.open(f.base.params());
            try {
                otraRespuesta = RegistrarCaja(segunda, "PC-UNO");
            } catch (const DbError&) {
                otraFallo = true;
            }
        });
        // If the thread ran only after the commit, it would just exercise the plain repeat path
        // and the race would go untested.
        QTest::qWait(300);  // let the second register reach the row the first one holds
        primera.commit();
        // join comes before reading otraRespuesta and otraFallo, which the thread writes through
        // its reference captures.
        otra.join();

        QVERIFY(otraFallo || otraRespuesta == nombre);
        QCOMPARE(f.db().scalar("select count(*) from CAJAS where NOMBREPC = 'PC-UNO'").toInt(), 1);
    }

    // Rows go in as 7, 3, 5, so the expected 3, 5, 7 order proves sorting by number rather than by
    // insertion.
    void listIsInNumberOrder()
    {
        Fixture f;
        f.agregarCaja(7, "CAJA7", "PC-SIETE");
        f.agregarCaja(3, "CAJA3", "Sin PC");
        f.agregarCaja(5, "CAJA5", "Sin PC");
        const auto lista = ListaCajas(f.db());
        QVERIFY(lista.has_value());
        const QList<TEntidadCaja> esperada{
            {3, "CAJA3", "Sin PC"}, {5, "CAJA5", "Sin PC"}, {7, "CAJA7", "PC-SIETE"}};
        QCOMPARE(*lista, esperada);
    }

    // An empty table yields an engaged optional holding an empty list, which is distinct from a
    // failure.
    void emptyListWithoutRegisters()
    {
        Fixture f;
        const auto lista = ListaCajas(f.db());
        QVERIFY(lista.has_value());
        QVERIFY(lista->isEmpty());
    }

    // Two failure conventions meet here: the lookups and the list return an empty optional, while
    // registering, balance and adjustment throw DbError.
    void databaseFailureGivesNoRegister()
    {
        Fixture f;
        f.agregarCaja(1, "CAJA1", "PC-UNO");
        f.db().close();
        QVERIFY(!CajaPorEquipo(f.db(), "PC-UNO").has_value());
        QVERIFY(!CajaPorNombre(f.db(), "CAJA1").has_value());
        QVERIFY(!ListaCajas(f.db()).has_value());
        QVERIFY_THROWS_EXCEPTION(DbError, RegistrarCaja(f.db(), "PC-UNO"));
        QVERIFY_THROWS_EXCEPTION(DbError, SaldoCaja(f.db(), 1));
        QVERIFY_THROWS_EXCEPTION(DbError, AjustarCaja(f.db(), "05/03/2024", "10:00:00", 10, 1, 100,
                                                      0, "ANA", "Sencillo", "", 100));
    }

    // A register created by RegistrarCaja starts with a balance of 0.
    void newRegisterHasNoBalance()
    {
        Fixture f;
        RegistrarCaja(f.db(), "PC-UNO");
        QCOMPARE(SaldoCaja(f.db(), CajaPorEquipo(f.db(), "PC-UNO")->numero), 0.0);
    }

    // Day-first parsing: "5/3/24" and "9:07" are expected as 5 March 2024 at 09:07. A hora with a
    // date in front still gives its time.
    void adjustmentIsJournalledAndMovesTheBalance_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QDateTime>("momento");
        QTest::newRow("date and time") << "05/03/2024" << "14:30:05" << QDateTime({2024, 3, 5}, {14, 30, 5});
        QTest::newRow("time after a date") << "05/03/2024" << "05/03/2024 09:07:00"
                                           << QDateTime({2024, 3, 5}, {9, 7});
        QTest::newRow("short forms") << "5/3/24" << "9:07" << QDateTime({2024, 3, 5}, {9, 7});
    }
    void adjustmentIsJournalledAndMovesTheBalance()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, hora);
        QFETCH(QDateTime, momento);
        Fixture f;
        f.agregarCaja(2, "CAJA2", "PC-DOS");

        // Arguments as journalled below: date, time, code 10, register 2, final balance 500,
        // starting balance 0, user, cause, responsible "cambio", total 500.
        AjustarCaja(f.db(), fecha, hora, 10, 2, 500, 0, "ANA", "Sencillo", "cambio", 500);
        QCOMPARE(SaldoCaja(f.db(), 2), 500.0);
        // A withdrawal larger than the balance is recorded and leaves it negative.
        AjustarCaja(f.db(), fecha, hora, -1, 2, -100, 500, "ANA", "Retiro", "", 600);
        // The balance becomes the final value passed in: start 500, total 600, final -100.
        QCOMPARE(SaldoCaja(f.db(), 2), -100.0);
        // An untouched register reads 0 instead of failing.
        QCOMPARE(SaldoCaja(f.db(), 3), 0.0);

        // Ordering by NROOPERACION puts the deposit first. The two numbers only need to differ,
        // not to be consecutive.
        QSqlQuery q = f.db().exec(
            "select NROOPERACION, CODOPERACION, FECHA, HORA, TOTAL, RESPONSABLE, CAUSA, USUARIO, "
            "INICAJA, FINCAJA, CAJA from TRXCAJA order by NROOPERACION");
        QVERIFY(q.next());
        const int primera = q.value(0).toInt();
        QCOMPARE(q.value(1).toInt(), 10);
        // FECHA keeps only the date, at midnight; HORA keeps both the date and the time.
        QCOMPARE(q.value(2).toDateTime(), QDateTime(momento.date(), QTime(0, 0)));
        QCOMPARE(q.value(3).toDateTime(), momento);
        QCOMPARE(q.value(4).toDouble(), 500.0);
        // RESPONSABLE gets the tenth argument and CAUSA the ninth.
        QCOMPARE(q.value(5).toString(), QString("cambio"));
        QCOMPARE(q.value(6).toString(), QString("Sencillo"));
        QCOMPARE(q.value(7).toString(), QString("ANA"));
        QCOMPARE(q.value(8).toDouble(), 0.0);
        QCOMPARE(q.value(9).toDouble(), 500.0);
        QCOMPARE(q.value(10).toInt(), 2);
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() != primera);
        QCOMPARE(q.value(1).toInt(), -1);
        QCOMPARE(q.value(4).toDouble(), 600.0);
        QCOMPARE(q.value(8).toDouble(), 500.0);
        QCOMPARE(q.value(9).toDouble(), -100.0);
        QVERIFY(!q.next());
    }

    // The impossible date (31 February) fails before anything is written; the trigger row fails
    // after the journal insert.
    void failedAdjustmentChangesNothing_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("balanceRefused");
        QTest::newRow("impossible date") << "31/02/2024" << false;
        QTest::newRow("balance cannot be stored") << "05/03/2024" << true;
    }
    // The movement must not be reported as recorded: the caller gets the error and neither the
    // journal nor the balance moves.
    void failedAdjustmentChangesNothing()
    {
        QFETCH(QString, fecha);
        QFETCH(bool, balanceRefused);
        Fixture f;
        // The baseline is a balance of 500 and one journal row; the last checks compare against
        // both.
        AjustarCaja(f.db(), "04/03/2024", "10:00:00", 10, 1, 500, 0, "ANA", "Sencillo", "", 500);
        if (balanceRefused) {
            // Fails after the journal row has been written, so only a rollback keeps it out.
            f.db().exec("create exception E_PRUEBA 'saldo bloqueado'");
            // The trigger rejects any update of MAESTCJ, which is where the adjustment stores the
            // balance.
            f.db().exec("create trigger PRUEBA_FALLA for MAESTCJ before update as "
                        "begin exception E_PRUEBA; end");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, AjustarCaja(f.db(), fecha, "11:00:00", -1, 1, 400, 500,
                                                      "ANA", "Retiro", "", 100));
        // Balance 500 and a single movement mean the journal insert was undone together with the
        // refused update.
        QCOMPARE(SaldoCaja(f.db(), 1), 500.0);
        QCOMPARE(f.movimientos(), 1);
    }
};

QTEST_GUILESS_MAIN(TestApiCaja)
#include "tst_apicaja.moc"
