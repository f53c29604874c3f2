#include "ServerSupport.h"

#include "data/Schema.h"

#include <QDir>
#include <QUuid>

namespace abarrix::test {

const char* const TestServer::skipReason =
    "ABARRIX_TEST_SERVER no definido: estas pruebas necesitan el servidor Firebird que inicia ./test";

std::optional<TestServer> TestServer::fromEnvironment()
{
    const QString address = qEnvironmentVariable("ABARRIX_TEST_SERVER");
    if (address.isEmpty())
        return std::nullopt;
    return TestServer{address, qEnvironmentVariable("ABARRIX_TEST_SERVER_PASSWORD"),
                      qEnvironmentVariable("ABARRIX_TEST_SERVER_DATA", QDir::tempPath())};
}

ServerDatabase::ServerDatabase(const TestServer& server)
    : m_dir(server.dataFolder + QStringLiteral("/abarrix-XXXXXX"))
{
    if (!m_dir.isValid())
        throw DbError(QStringLiteral("cannot create a folder in ") + server.dataFolder);
    m_params = ConnectionParams{server.address, m_dir.filePath(QStringLiteral("abarrix.fdb")),
                                QStringLiteral("SYSDBA"), server.password};
    Database::createDatabaseFile(m_params);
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

}  // namespace abarrix::test
