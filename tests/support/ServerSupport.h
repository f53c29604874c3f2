#pragma once

#include "data/Database.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace abarrix::test {

// The Firebird server the multi-register tests use, as published by scripts/fbserver.sh:
// ABARRIX_TEST_SERVER ("127.0.0.1/PORT"), ABARRIX_TEST_SERVER_PASSWORD (of SYSDBA) and
// ABARRIX_TEST_SERVER_DATA (a folder the server writes; the system's temporary folder if unset).
struct TestServer {
    QString address;
    QString password;
    QString dataFolder;

    // The server of the environment, or nothing when ABARRIX_TEST_SERVER is not set.
    static std::optional<TestServer> fromEnvironment();
    // Why server tests are skipped when there is no server.
    static const char* const skipReason;
};

// The test programs that need the server derive from this: without a server their cases are
// skipped; with one, `m_server` says where it is.
class ServerTestCase : public QObject {
    Q_OBJECT

protected:
    std::optional<TestServer> m_server;

private slots:
    void initTestCase();
};

// A fresh database of the current schema on the test server, reached by as many connections
// as a test wants: each stands for one register attached to the shared database.
class ServerDatabase {
public:
    // Creates the database file through the server and brings it to the latest schema.
    // Throws DbError.
    explicit ServerDatabase(const TestServer& server);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    ConnectionParams params() const { return m_params; }
    // The connection that created the database.
    Database& db() { return *m_db; }
    // A new, open connection under its own name. QtSql ties a connection to the thread that
    // opens it: a register working in a thread of its own connects from that thread.
    std::unique_ptr<Database> connect(const QString& connectionName) const;

private:
    QTemporaryDir m_dir;
    ConnectionParams m_params;
    std::unique_ptr<Database> m_db;
};

using RegisterWork = std::function<void(Database& db, const QString& name)>;

// Runs the work of each named register on its own connection. Together: each register on a
// thread of its own, all released at the same moment so their statements meet in the database;
// otherwise one register after the other. Returns the failures, one line per register.
QStringList runRegisters(const ServerDatabase& shared, const QStringList& names, bool together,
                         const RegisterWork& work);

}  // namespace abarrix::test
