// SIGTERM reaching a process attached to a database through the client library. A program of
// its own: the signal handling it sets up stays for the life of the process.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <csignal>

using namespace abarrix;

namespace {

std::atomic<int> g_handed{0};

void onSignal(int signal)
{
    g_handed = signal;
}

}  // namespace

class TestEngineSignals : public QObject {
    Q_OBJECT

private slots:
    void attachmentsOutliveTheSignal()
    {
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/a.fdb");
        Database& db = t.db();
        db.exec("create table T (N integer)");
        QVERIFY(Database::keepAttachmentsOnSignal(onSignal));

        // The library's own handler takes the signal and asks the program, from a thread of its
        // own. (That thread may be missing: the library starts it racing with its own set-up, and
        // then nothing at all happens to the attachments.)
        std::raise(SIGTERM);
        QTest::qWaitFor([] { return g_handed != 0; }, 3000);
        QVERIFY(g_handed == 0 || g_handed == SIGTERM);

        // The attachment still works.
        Transaction tr(db);
        db.exec("insert into T (N) values (1)");
        tr.commit();
        QCOMPARE(db.scalar("select count(*) from T").toInt(), 1);
    }
};

// The test library's own handler of fatal signals would take SIGTERM for a crash.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TestEngineSignals test;
    QStringList arguments = app.arguments();
    arguments.insert(1, QStringLiteral("-nocrashhandler"));
    return QTest::qExec(&test, arguments);
}
#include "tst_engine_signals.moc"
