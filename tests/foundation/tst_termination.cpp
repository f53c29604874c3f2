// SIGTERM and SIGINT end the till in order: from the screens of a running program, and the
// program itself on a real data root.
#include "TestSupport.h"

#include "credit/ui/TMantClientes.h"
#include "foundation/AppContext.h"
#include "foundation/ui/QtPrompter.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <thread>
#include <sys/types.h>
#include <unistd.h>

using namespace abarrix;
using platform::TerminationSignals;

namespace {

// The till program, started on a data root of its own with no screen to show on.
class Program {
public:
    explicit Program(const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VENDALIA_HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/abarrix"), {});
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool started() { return m_process.waitForStarted(); }
    // True while the program holds `file` open (the database, once attached).
    bool holds(const QString& file) const
    {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(m_process.processId()));
        const QString target = QFileInfo(file).canonicalFilePath();
        for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == target)
                return true;
        }
        return false;
    }
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

QString stoppedHow(QProcess& p)
{
    return QStringLiteral("status %1, code %2").arg(p.exitStatus()).arg(p.exitCode());
}

}  // namespace

class TestTermination : public QObject {
    Q_OBJECT

private slots:
    // A modal screen with a message over it: both end, and so does the loop below them.
    void nestedScreensEnd()
    {
        test::TempDataRoot root;
        test::TestDatabase database(root.path() + QStringLiteral("/databasefb/abarrix.fdb"));
        test::ScriptedPrompter scripted;
        AppContext ctx(root.root(), database.db(), scripted);
        TerminationSignals termination(std::chrono::seconds(30));
        connect(&termination, &TerminationSignals::requested, qApp, [] { QCoreApplication::exit(0); });
        TMantClientes screen(ctx);
        QtPrompter prompter;
        bool screenReturned = false;
        bool messageReturned = false;
        QTimer::singleShot(0, &screen, [&] {
            QTimer::singleShot(100, &screen, [&] {
                QTimer::singleShot(100, [] { ::kill(::getpid(), SIGTERM); });
                prompter.information(QStringLiteral("Mensaje sobre la pantalla"));
                messageReturned = true;
            });
            screen.exec();
            screenReturned = true;
        });

        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(messageReturned);
        QVERIFY(screenReturned);
        QVERIFY(elapsed.elapsed() < 3000);
        QVERIFY(TerminationSignals::wasRequested());
    }

    // A program that never gets back to its event loop is ended once the grace has passed.
    void stuckProgramIsEndedAfterTheGrace()
    {
        QProcess stuck;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ABARRIX_TEST_STUCK"), QStringLiteral("1"));
        stuck.setProcessEnvironment(env);
        stuck.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(stuck.waitForFinished(10000));
        QCOMPARE(stuck.exitStatus(), QProcess::NormalExit);
        QCOMPARE(stuck.exitCode(), 128 + SIGTERM);
    }

    // The program started on a new data root, stopped on the message that binds the PC to a
    // register (during start-up), started again and stopped at the start screen: each time it
    // ends by itself within seconds, detached from the database and without its lock, and the
    // sale a cashier left open is still there.
    void programEndsInOrder_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void programEndsInOrder()
    {
        QFETCH(int, signal);
        QTemporaryDir temp;
        const QString home = temp.path() + QStringLiteral("/Vendalia");
        const platform::DataRoot root(home);
        const QString lock = root.file(QStringLiteral("Vendalia.lock"));

        for (int start = 1; start <= 2; ++start) {
            Program program(home);
            QVERIFY(program.started());
            // Config.Ini is written once a new data root is laid out and its database made.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(root.configIni()) && program.holds(root.databaseFile()), 60000);
            QVERIFY(QFileInfo::exists(lock));
            QTest::qWait(1500);  // on to its screen

            QElapsedTimer elapsed;
            elapsed.start();
            program.signal(signal);
            QVERIFY(program.process().waitForFinished(5000));
            QVERIFY(elapsed.elapsed() < 5000);
            QVERIFY2(program.process().exitStatus() == QProcess::NormalExit && program.process().exitCode() == 0,
                     qPrintable(stoppedHow(program.process())));
            QVERIFY(!QFileInfo::exists(lock));

            // The database opens here: the program let it go. A sale left open stays.
            Database db(QStringLiteral("after-%1").arg(start));
            db.open(test::embeddedParams(root.databaseFile()));
            const QString caja = db.scalar(QStringLiteral("select NOMBRE from CAJAS")).toString();
            QVERIFY(!caja.isEmpty());
            if (start == 1)
                db.exec(QStringLiteral("insert into TMPVENTA (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD,"
                                       " SUBTOTAL, DESCUENTO, TOTAL) values (:c, '0001', 'Pan', 100, 2, 200, 0, 200)"),
                        {{QStringLiteral("c"), caja}});
            QCOMPARE(db.scalar(QStringLiteral("select count(*) from TMPVENTA")).toInt(), 1);
            db.close();
        }
    }
};

// Started with ABARRIX_TEST_STUCK set, this program asks itself to end and then never returns
// to an event loop, as a program stuck in a statement would.
int stuckAfterSignal(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TerminationSignals termination(std::chrono::milliseconds(500));
    std::raise(SIGTERM);
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
}

// The test library's own handler of fatal signals would take SIGTERM for a crash.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet("ABARRIX_TEST_STUCK"))
        return stuckAfterSignal(argc, argv);
    QApplication app(argc, argv);
    TestTermination test;
    QStringList arguments = app.arguments();
    arguments.insert(1, QStringLiteral("-nocrashhandler"));
    return QTest::qExec(&test, arguments);
}
#include "tst_termination.moc"
