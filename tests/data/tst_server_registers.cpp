// Several registers attached at once to one database on the Firebird server.
#include "ServerSupport.h"
#include "foundation/APICaja.h"
#include "foundation/Startup.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace abarrix;
using test::ServerDatabase;
using test::TestServer;

namespace {


// Each call builds its own ServerDatabase on the given server and hands it out on the heap, so the
// tests hold it through a pointer and their lambdas can capture it by reference.
std::unique_ptr<ServerDatabase> sharedDatabase(const TestServer& server)
{
    return std::make_unique<ServerDatabase>(server);
}

// Binds a PC to a register as start-up does; returns the register's name.
QString registerPc(Database& db, const QString& pcName)
{
    // The returned name is what eachPcGetsItsOwnRegister compares with the NOMBRE column of the
    // PC's row in CAJAS.
    return RegistrarCaja(db, pcName);
}

// Only the register and the product code vary: every line has price 990, quantity 1, subtotal and
// total 990 and no discount, so the tests tell lines apart by code alone.
void addSaleLine(Database& db, const QString& caja, const QString& code)
{
    db.exec("insert into TMPVENTA (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL,"
            " DESCUENTO, TOTAL) values (:caja, :code, 'Producto', 990, 1, 990, 0, 990)",
            {{"caja", caja}, {"code", code}});
}

QStringList saleCodes(Database& db, const QString& caja)
{
    // Ordering by code lets callers compare with literal lists such as {"0001", "0002"} whatever
    // order the rows were inserted in; a register with no lines gives an empty list.
    QSqlQuery q = db.exec("select CODIDBASICO from TMPVENTA where CAJA = :caja order by CODIDBASICO",
                          {{"caja", caja}});
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

int countOf(Database& db, const QString& sql, const QVariantMap& binds = {})
{
    return db.scalar(sql, binds).toInt();
}

}  // namespace

// Every case builds its own database on m_server, so no case depends on rows another one left
// behind.
class TestServerRegisters : public test::ServerTestCase {
    Q_OBJECT

private slots:
    // Register b must not count a's row while a's transaction is open, and must count exactly one
    // row once it commits; the first count has to run before the commit.
    void committedWorkIsSeenByTheOtherRegister()
    {
        ServerDatabase shared(*m_server);
        shared.db().exec("create table LINEAS (CAJA varchar(20), N integer)");
        auto a = shared.connect("caja-a");
        auto b = shared.connect("caja-b");
        const QString countLines = "select count(*) from LINEAS";

        Transaction tr(*a);
        a->exec("insert into LINEAS (CAJA, N) values ('A', 1)");
        QCOMPARE(countOf(*b, countLines), 0);
        tr.commit();
        QCOMPARE(countOf(*b, countLines), 1);
    }

    void registersInsertAtTheSameMoment()
    {
        ServerDatabase shared(*m_server);
        shared.db().exec("create table LINEAS (CAJA varchar(20), N integer)");
        const int perRegister = 40;
        const QStringList failures =
            runRegisters(shared, {"caja-a", "caja-b"}, true, [](Database& db, const QString& name) {
                for (int n = 0; n < perRegister; ++n) {
                    Transaction tr(db);
                    db.exec("insert into LINEAS (CAJA, N) values (:caja, :n)", {{"caja", name}, {"n", n}});
                    tr.commit();
                }
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // A count of 40 distinct N for a register means none of its values 0 to 39 went missing
        // while the other register was writing.
        for (const QString caja : {"caja-a", "caja-b"})
            QCOMPARE(countOf(shared.db(), "select count(distinct N) from LINEAS where CAJA = :c", {{"c", caja}}),
                     perRegister);
    }

    // The same check runs twice, once with the PCs binding one after another and once all at the
    // same moment.
    void eachPcGetsItsOwnRegister_data()
    {
        QTest::addColumn<bool>("together");
        QTest::newRow("one after the other") << false;
        QTest::newRow("at the same moment") << true;
    }
    void eachPcGetsItsOwnRegister()
    {
        QFETCH(bool, together);
        auto shared = sharedDatabase(*m_server);
        const QStringList pcs{"CAJERO-1", "CAJERO-2", "CAJERO-3"};
        QMap<QString, QString> bound;  // PC -> register name
        // The callback may run for several PCs at once, so every write to bound is made under this
        // mutex.
        std::mutex boundMutex;
        const QStringList failures =
            runRegisters(*shared, pcs, together, [&](Database& db, const QString& pc) {
                const QString caja = registerPc(db, pc);
                const std::lock_guard lock(boundMutex);
                bound[pc] = caja;
            });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));

        Database& db = shared->db();
        QSet<QString> names;
        QSet<int> numbers;
        // Each PC must have exactly one CAJAS row: the first next() must succeed and a second must
        // fail, and its NOMBRE must equal what RegistrarCaja returned for that PC.
        for (const QString& pc : pcs) {
            QSqlQuery q = db.exec("select CAJA_ID, NOMBRE from CAJAS where NOMBREPC = :pc", {{"pc", pc}});
            QVERIFY2(q.next(), qPrintable("no register for " + pc));
            numbers << q.value(0).toInt();
            names << q.value(1).toString();
            QCOMPARE(q.value(1).toString(), bound.value(pc));
            QVERIFY2(!q.next(), qPrintable("two registers for " + pc));
        }
        // The sets drop repeats, so if two of the three PCs shared a register, names would hold 2
        // entries instead of 3 and this comparison would fail.
        QCOMPARE(names.size(), pcs.size());
        QCOMPARE(numbers.size(), pcs.size());
        QVERIFY(!names.contains(QString()));
    }

    // The CAJAS count is taken after both PCs are bound; binding CAJERO-1 again, from either
    // connection, must return its first name and leave that count unchanged.
    void bindingAgainGivesTheSameRegister()
    {
        auto shared = sharedDatabase(*m_server);
        auto a = shared->connect("caja-a");
        auto b = shared->connect("caja-b");
        const QString first = registerPc(*a, "CAJERO-1");
        registerPc(*b, "CAJERO-2");
        const int registers = countOf(*a, "select count(*) from CAJAS");

        QCOMPARE(registerPc(*a, "CAJERO-1"), first);
        QCOMPARE(registerPc(*b, "CAJERO-1"), first);
        QCOMPARE(countOf(*a, "select count(*) from CAJAS"), registers);
    }

    // Three registers seeding at once must leave a single CORRELATIVO row and three VARIOSCORRE
    // rows with ITEM 1.
    void registersStartingTogetherSeedOneCounter()
    {
        auto shared = sharedDatabase(*m_server);
        const QStringList failures = runRegisters(*shared, {"Caja 1", "Caja 2", "Caja 3"}, true,
                                                  [](Database& db, const QString& caja) {
                                                      SembrarCorrelativos(db, caja);
                                                  });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(countOf(shared->db(), "select count(*) from CORRELATIVO"), 1);
        QCOMPARE(countOf(shared->db(), "select count(*) from VARIOSCORRE where ITEM = 1"), 3);
    }

    // The counter is set to 57 between seedings, so the later seeding by b and the repeated one by
    // a must neither add a second IMPRESORA1 row nor put the counter back.
    void countersAreSeededOnce()
    {
        auto shared = sharedDatabase(*m_server);
        auto a = shared->connect("caja-a");
        auto b = shared->connect("caja-b");
        SembrarCorrelativos(*a, "Caja 1");
        // Receipts issued since: a later start of any register keeps the number.
        a->exec("update CORRELATIVO set CORRELATIVO = 57 where IMPRESORA = 'IMPRESORA1'");
        SembrarCorrelativos(*b, "Caja 2");
        SembrarCorrelativos(*a, "Caja 1");

        Database& db = shared->db();
        QCOMPARE(countOf(db, "select count(*) from CORRELATIVO where IMPRESORA = 'IMPRESORA1'"), 1);
        QCOMPARE(db.scalar("select CORRELATIVO from CORRELATIVO where IMPRESORA = 'IMPRESORA1'").toInt(), 57);
        // Each register ends with exactly one ITEM 1 row in VARIOSCORRE, and that row names
        // IMPRESORA1.
        for (const QString caja : {"Caja 1", "Caja 2"}) {
            const QVariantMap binds{{"caja", caja}};
            QCOMPARE(countOf(db, "select count(*) from VARIOSCORRE where ITEM = 1 and CAJA = :caja", binds), 1);
            QCOMPARE(db.scalar("select VALORTEXTO from VARIOSCORRE where ITEM = 1 and CAJA = :caja", binds)
                         .toString(),
                     QString("IMPRESORA1"));
        }
    }

    // The lines of different registers live in the same table and are told apart only by CAJA, so
    // deleting "Caja 2" must leave "Caja 1" untouched.
    void saleLinesStayWithTheirRegister()
    {
        auto shared = sharedDatabase(*m_server);
        auto a = shared->connect("caja-a");
        auto b = shared->connect("caja-b");
        addSaleLine(*a, "Caja 1", "0001");
        addSaleLine(*a, "Caja 1", "0002");
        addSaleLine(*b, "Caja 2", "0003");

        QCOMPARE(saleCodes(*a, "Caja 1"), QStringList({"0001", "0002"}));
        QCOMPARE(saleCodes(*b, "Caja 2"), QStringList({"0003"}));

        b->exec("delete from TMPVENTA where CAJA = :caja", {{"caja", "Caja 2"}});
        QCOMPARE(saleCodes(*b, "Caja 2"), QStringList());
        QCOMPARE(saleCodes(*b, "Caja 1"), QStringList({"0001", "0002"}));
    }

    // Register a keeps a transaction open that has changed "Caja 1" lines and added one more; the
    // other register must still clear "Caja 2" in its own transaction.
    void pendingLinesOfOneRegisterDoNotHoldUpTheOther()
    {
        auto shared = sharedDatabase(*m_server);
        auto a = shared->connect("caja-a");
        addSaleLine(*a, "Caja 1", "0001");
        addSaleLine(*a, "Caja 2", "0009");
        auto pending = std::make_unique<Transaction>(*a);
        a->exec("update TMPVENTA set CANTIDAD = 2 where CAJA = 'Caja 1'");
        addSaleLine(*a, "Caja 1", "0002");

        // The other register clears its lines on a thread, so a wait on the open work above
        // shows as a timeout here instead of a hung test.
        std::atomic<bool> done = false;
        // The thread writes failures, and it is read only after the join below.
        QStringList failures;
        std::thread other([&] {
            failures = runRegisters(*shared, {"caja-b"}, false, [](Database& db, const QString&) {
                Transaction tr(db);
                db.exec("delete from TMPVENTA where CAJA = :caja", {{"caja", "Caja 2"}});
                tr.commit();
            });
            done = true;
        });
        // qWaitFor polls done for up to 30000 ms and returns false on timeout. The commit comes
        // after the wait, so a delete blocked behind a's open work is freed and join cannot hang.
        const bool clearedWithoutWaiting = QTest::qWaitFor([&] { return done.load(); }, 30000);
        pending->commit();
        other.join();

        QVERIFY2(clearedWithoutWaiting, "one register waited for the other's open sale");
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // After the commit, "0002", which was added inside the pending transaction, is kept
        // alongside "0001".
        QCOMPARE(saleCodes(*a, "Caja 2"), QStringList());
        QCOMPARE(saleCodes(*a, "Caja 1"), QStringList({"0001", "0002"}));
    }
};

// The moc include after this macro is what a Q_OBJECT class defined in a .cpp needs to build.
QTEST_GUILESS_MAIN(TestServerRegisters)
#include "tst_server_registers.moc"
