/*
 * Sets up the tests that share a Firebird server. It reads where the server is from the
 * environment and skips every case when there is none. It creates a fresh database in a temporary
 * folder on the server and brings it to the current schema. It then runs the work of several
 * registers on their own connections, either one after another or on threads that are released
 * together, and collects the failures under a mutex.
 */
#include "ServerSupport.h"

#include "data/Schema.h"

#include <QDir>
#include <QTest>
#include <QUuid>

#include <latch>
#include <mutex>
#include <thread>

namespace abarrix::test {

const char* const TestServer::skipReason =
    "ABARRIX_TEST_SERVER no definido: estas pruebas necesitan el servidor Firebird que inicia ./test";

std::optional<TestServer> TestServer::fromEnvironment()
{
    const QString address = qEnvironmentVariable("ABARRIX_TEST_SERVER");
    if (address.isEmpty())
        return std::nullopt;
    // When ABARRIX_TEST_SERVER_DATA is unset, the data folder falls back to the system's temporary
    // path.
    return TestServer{address, qEnvironmentVariable("ABARRIX_TEST_SERVER_PASSWORD"),
                      qEnvironmentVariable("ABARRIX_TEST_SERVER_DATA", QDir::tempPath())};
}

void ServerTestCase::initTestCase()
{
    m_server = TestServer::fromEnvironment();
    if (!m_server)
        QSKIP(TestServer::skipReason);
}

ServerDatabase::ServerDatabase(const TestServer& server)
    : m_dir(server.dataFolder + QStringLiteral("/abarrix-XXXXXX"))
{
    // The XXXXXX in the template becomes a unique suffix, so each ServerDatabase gets its own
    // folder; the folder is invalid when it cannot be created.
    if (!m_dir.isValid())
        throw DbError(QStringLiteral("cannot create a folder in ") + server.dataFolder);
    m_params = ConnectionParams{server.address, m_dir.filePath(QStringLiteral("abarrix.fdb")),
                                QStringLiteral("SYSDBA"), server.password};
    Database::createDatabaseFile(m_params);
    // QtSql connection names must be unique, so a UUID keeps several ServerDatabase objects in one
    // process apart.
    m_db = connect(QStringLiteral("server-") + QUuid::createUuid().toString(QUuid::Id128));
    Schema::upgrade(*m_db);
}

ServerDatabase::~ServerDatabase() = default;

std::unique_ptr<Database> ServerDatabase::connect(const QString& connectionName) const
{
    auto db = std::make_unique<Database>(connectionName);
    db->open(m_params);
    return db;
}

QStringList runRegisters(const ServerDatabase& shared, const QStringList& names, bool together,
                         const RegisterWork& work)
{
    QStringList failures;
    std::mutex failuresMutex;
    // The latch counts every name. A thread whose connect failed still arrives, before returning,
    // so the others are not left waiting.
    std::latch ready(names.size());
    auto runOne = [&](const QString& name) {
        std::unique_ptr<Database> db;
        try {
            db = shared.connect(name);
        } catch (const DbError& e) {
            const std::lock_guard lock(failuresMutex);
            failures << name + ": " + e.message();
        }
        if (together)
            ready.arrive_and_wait();
        if (!db)
            return;
        try {
            work(*db, name);
        } catch (const DbError& e) {
            const std::lock_guard lock(failuresMutex);
            failures << name + ": " + e.message();
        }
    };
    if (!together) {
        for (const QString& name : names)
            runOne(name);
        return failures;
    }
    // Every thread is joined before returning, because the threads hold references to failures,
    // the mutex and the latch on this stack frame.
    std::vector<std::thread> threads;
    for (const QString& name : names)
        threads.emplace_back(runOne, name);
    for (std::thread& t : threads)
        t.join();
    return failures;
}


}  // namespace abarrix::test
