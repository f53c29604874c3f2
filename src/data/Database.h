#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace abarrix {

// Where the database lives, as kept in Config.Ini (section ConexionDB).
struct ConnectionParams {
    QString servidor;  // computer name or address of the server; empty for this PC
    QString camino;    // path of the database file on that server
    QString usuario;
    QString clave;

    bool operator==(const ConnectionParams&) const = default;
};

// A database failure, carrying the statement that failed so a message can name it.
class DbError : public std::runtime_error {
public:
    DbError(const QString& what, const QString& statement = {});
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

// True when the failure is a clash with another connection's work on the same rows (update
// conflict, deadlock, lock conflict): the work may be rolled back and tried again.
bool esConflicto(const DbError& e);

// The program's one connection to the shop database. The QSqlDatabase is never stored:
// it is looked up by connection name each time, as QtSql expects.
class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("abarrix"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The name the engine is given: the bare path for the embedded engine (empty server, or
    // this PC's name, with a local path), otherwise "server:path" for the Firebird server.
    static QString databaseName(const ConnectionParams& params, const QString& thisComputer);
    // True when a configured server means this PC: none, its own name, or the loopback.
    static bool namesThisComputer(const QString& server, const QString& thisComputer);

    // Opens with these parameters, closing any previous attachment. Throws DbError.
    void open(const ConnectionParams& params);
    // Points the connection at these parameters without attaching yet.
    void setParams(const ConnectionParams& params);
    // Opens with the parameters last given. Throws DbError.
    void open() { open(m_params); }
    // True when these parameters open a database; tries on a separate, temporary connection.
    static bool canConnect(const ConnectionParams& params, QString* error = nullptr);
    void close();
    bool isOpen() const;
    ConnectionParams params() const { return m_params; }

    QSqlDatabase db() const;
    QString connectionName() const { return m_name; }

    // Prepares, binds the named values (":Name" placeholders) and executes; with no values the
    // text is executed as it is (scripts, procedure bodies). Throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantMap& binds = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantMap& binds = {});

    // Creates a new, empty database file (UTF8, dialect 3) for these parameters.
    static void createDatabaseFile(const ConnectionParams& params);

    // The client library catches SIGINT and SIGTERM itself and, left alone, closes every
    // attachment of the process while the program runs on with dead handles. From this call on
    // it keeps them and hands the signal to `handler` instead (as SIGTERM, on a thread of the
    // library's own), so the program ends in its own order. False when the library refused
    // (it could not allocate the request).
    static bool keepAttachmentsOnSignal(void (*handler)(int signal));

private:
    friend class Transaction;
    QString m_name;
    ConnectionParams m_params;
    int m_transacciones = 0;     // Transaction objects open on this connection
    bool m_parteFallida = false; // an inner one was left without its commit
};

// Whole work: commits when asked, rolls back when the block is left any other way.
// Opened while another Transaction of the same connection is open, it is part of that one: its
// commit() leaves the committing to the outer one, and leaving it without commit() makes the
// outer one roll back instead of committing (its commit() then throws), so work that must be
// whole is never kept in part. Several steps grouped this way cost the engine one transaction.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

}  // namespace abarrix
