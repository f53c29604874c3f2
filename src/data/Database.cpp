/*
 * Wraps one named QtSql connection to a Firebird database. It builds the engine's database name
 * from ConnectionParams, opens and closes the connection by looking it up by name, and runs
 * statements that throw DbError on failure. It also creates new database files and registers a
 * shutdown callback through the Firebird client API directly. Transaction objects share a counter
 * and a failure flag kept in the Database. Only the outermost Transaction starts, commits or rolls
 * back the engine transaction, and an uncommitted inner one forces the outer one to roll back.
 */
#include "data/Database.h"

#include <ibase.h>

#include <QDir>
#include "platform/Host.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <csignal>

namespace abarrix {

DbError::DbError(const QString& what, const QString& statement)
    : std::runtime_error(what.toStdString()), m_message(what), m_statement(statement)
{
}

// Conflicts are recognised only by case-insensitive substrings of the engine's message text.
bool esConflicto(const DbError& e)
{
    const QString m = e.message();
    return m.contains(QLatin1String("update conflicts"), Qt::CaseInsensitive)
        || m.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)
        || m.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive);
}

namespace {

// Absolute and not a UNC path. "C:/db/a.fdb" counts as local, while "//srv/db/a.fdb" and
// "\\\\srv\\db\\a.fdb" do not.
bool isLocalPath(const QString& path)
{
    return QDir::isAbsolutePath(path) && !path.startsWith(QLatin1String("//"))
        && !path.startsWith(QLatin1String("\\\\"));
}

void configure(QSqlDatabase& db, const ConnectionParams& params)
{
    db.setDatabaseName(Database::databaseName(params, platform::computerName()));
    db.setUserName(params.usuario);
    db.setPassword(params.clave);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME="));
}

QString lastError(const QSqlError& e)
{
    return e.text().trimmed();
}

}  // namespace

Database::Database(QString connectionName) : m_name(std::move(connectionName)) {}

Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

// The server is trimmed first, so "  LOCALHOST " or an all-blank server also mean this PC.
bool Database::namesThisComputer(const QString& server, const QString& thisComputer)
{
    const QString s = server.trimmed();
    return s.isEmpty() || s.compare(thisComputer, Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || s == QLatin1String("127.0.0.1");
}

// Example with thisComputer "CAJA1": server "" and path "C:/db/a.fdb" give "C:/db/a.fdb". Server
// "caja2" gives "caja2:C:/db/a.fdb". Server "" with the relative path "db/a.fdb" gives
// "localhost:db/a.fdb".
QString Database::databaseName(const ConnectionParams& params, const QString& thisComputer)
{
    if (namesThisComputer(params.servidor, thisComputer) && isLocalPath(params.camino))
        return params.camino;
    const QString server = params.servidor.trimmed().isEmpty() ? QStringLiteral("localhost")
                                                              : params.servidor.trimmed();
    return server + QLatin1Char(':') + params.camino;
}

void Database::setParams(const ConnectionParams& params)
{
    // Closing here makes the next open() attach with the new parameters.
    close();
    m_params = params;
}

void Database::open(const ConnectionParams& params)
{
    close();
    // Reuses the registered connection name or registers it once. m_params changes only after a
    // successful open, so a failed open keeps the previous parameters.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase("QIBASE", m_name);
    configure(db, params);
    if (!db.open())
        throw DbError(lastError(db.lastError()));
    m_params = params;
}

bool Database::canConnect(const ConnectionParams& params, QString* error)
{
    // A unique name keeps the probe apart from the program's connection. The inner block destroys
    // the QSqlDatabase handle before removeDatabase() so the probe is no longer in use when it is
    // removed.
    const QString name = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", name);
        configure(db, params);
        ok = db.open();
        if (!ok && error)
            *error = lastError(db.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void Database::close()
{
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::db() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Database::exec(const QString& sql, const QVariantMap& binds)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // Without values the text goes to the engine as it is: procedure bodies use ":NAME" for
    // their own variables, which placeholder parsing would take for parameters.
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            throw DbError(lastError(q.lastError()), sql);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError(lastError(q.lastError()), sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError(lastError(q.lastError()), sql);
    return q;
}

QVariant Database::scalar(const QString& sql, const QVariantMap& binds)
{
    QSqlQuery q = exec(sql, binds);
    // Only the first column of the first row is read, and any further rows are ignored.
    if (q.next())
        return q.value(0);
    // A fetch can fail on its own (a row lock refused): that is no empty result.
    if (q.lastError().isValid())
        throw DbError(lastError(q.lastError()), sql);
    return {};
}

namespace {

// Each parameter block entry is the tag, a one-byte length, then the bytes.
void appendDpb(QByteArray& dpb, char tag, const QByteArray& value)
{
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
}

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* p = status;
    // Each fb_interpret call advances p past one status entry and yields its message. The messages
    // are joined with single spaces.
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

}  // namespace

void Database::createDatabaseFile(const ConnectionParams& params)
{
    // The file is created through the client API with a parameter block, so the path and
    // credentials are never spliced into an SQL text.
    QByteArray dpb;
    // The block starts with its version byte. Dialect and page size are 4-byte values, each
    // preceded by the length 4.
    dpb.append(char(isc_dpb_version1));
    appendDpb(dpb, isc_dpb_user_name, params.usuario.toUtf8());
    appendDpb(dpb, isc_dpb_password, params.clave.toUtf8());
    appendDpb(dpb, isc_dpb_set_db_charset, "UTF8");
    dpb.append(char(isc_dpb_sql_dialect));
    dpb.append(char(4));
    const quint32 dialect = 3;
    dpb.append(reinterpret_cast<const char*>(&dialect), 4);
    dpb.append(char(isc_dpb_page_size));
    dpb.append(char(4));
    const quint32 pageSize = 8192;
    dpb.append(reinterpret_cast<const char*>(&pageSize), 4);

    const QByteArray name = databaseName(params, platform::computerName()).toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_create_database(status, static_cast<short>(name.size()), name.constData(), &handle,
                            static_cast<short>(dpb.size()), dpb.constData(), 0)) {
        throw DbError(statusText(status));
    }
    // Reached only after a successful create, so the new file is detached immediately and left
    // closed.
    isc_detach_database(status, &handle);
}

namespace {

// Atomic because the callback runs on a thread of the client library.
std::atomic<void (*)(int)> g_onSignal{nullptr};

int refuseShutdownOnSignal(const int reason, const int, void*)
{
    // Shutdowns for any reason other than a signal are allowed to go ahead.
    if (reason != fb_shutrsn_signal)
        return 0;
    if (const auto handler = g_onSignal.load())
        handler(SIGTERM);
    return 1;  // refused: the attachments stay
}

}  // namespace

bool Database::keepAttachmentsOnSignal(void (*handler)(int signal))
{
    // The handler is stored before registering so that a signal arriving right after registration
    // already finds it.
    g_onSignal = handler;
    ISC_STATUS_ARRAY status{};
    return fb_shutdown_callback(status, refuseShutdownOnSignal, fb_shut_confirmation, nullptr) == 0;
}

Transaction::Transaction(Database& db) : m_db(db)
{
    // Only the outermost Transaction starts the engine transaction and clears the failure flag
    // left by earlier work.
    if (m_db.m_transacciones == 0) {
        if (!m_db.db().transaction())
            throw DbError(lastError(m_db.db().lastError()));
        m_db.m_parteFallida = false;
    }
    ++m_db.m_transacciones;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // The outermost one leaving without commit rolls back. An inner one only marks the failure for
    // the outer commit.
    if (--m_db.m_transacciones == 0)
        m_db.db().rollback();
    else
        m_db.m_parteFallida = true;
}

void Transaction::commit()
{
    // An inner commit only counts itself off and leaves the engine work to the outer one.
    if (m_db.m_transacciones > 1) {
        --m_db.m_transacciones;
        m_done = true;
        return;
    }
    if (m_db.m_parteFallida) {
        // Left as the destructor would: rolled back, and said so.
        --m_db.m_transacciones;
        m_done = true;
        m_db.db().rollback();
        throw DbError(QStringLiteral("Una parte del trabajo falló; no se grabó nada de él."));
    }
    // On a failed commit the counter and m_done stay unchanged, so the destructor still rolls back
    // and counts this transaction off.
    if (!m_db.db().commit())
        throw DbError(lastError(m_db.db().lastError()));
    --m_db.m_transacciones;
    m_done = true;
}

}  // namespace abarrix
