#include "foundation/SinEspera.h"

#include "data/Database.h"

#include <ibase.h>

#include <QSqlDriver>

#include <cstdlib>
#include <memory>

namespace abarrix {

namespace {

// QtSql starts every transaction with the engine's default (snapshot, wait), which would leave
// the caller waiting as long as another program keeps its rows locked. This transaction gives
// up at once instead; it runs on the program's own attachment through the client API.
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                     isc_tpb_rec_version, isc_tpb_nowait};

isc_db_handle attachmentOf(Database& db)
{
    const QVariant handle = db.db().driver() ? db.db().driver()->handle() : QVariant();
    if (!db.isOpen() || !handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_db_handle))
        throw DbError(QStringLiteral("La base de datos no está abierta."));
    return *static_cast<const isc_db_handle*>(handle.constData());
}

struct SqldaFree {
    void operator()(XSQLDA* p) const { std::free(p); }
};

// One statement in one transaction; whatever is left open is released on the way out.
class Ejecucion {
public:
    explicit Ejecucion(isc_db_handle attachment) : m_attachment(attachment) {}
    ~Ejecucion()
    {
        ISC_STATUS_ARRAY ignored{};
        if (m_statement)
            isc_dsql_free_statement(ignored, &m_statement, DSQL_drop);
        if (m_transaction)
            isc_rollback_transaction(ignored, &m_transaction);
    }

    void run(const QString& sql, const QString& valor)
    {
        check(isc_start_transaction(m_status, &m_transaction, 1, &m_attachment,
                                    static_cast<unsigned short>(sizeof kTpb), kTpb),
              sql);
        check(isc_dsql_allocate_statement(m_status, &m_attachment, &m_statement), sql);
        const QByteArray text = sql.toUtf8();
        check(isc_dsql_prepare(m_status, &m_transaction, &m_statement, 0, text.constData(),
                               SQL_DIALECT_V6, nullptr),
              sql);

        std::unique_ptr<XSQLDA, SqldaFree> in(static_cast<XSQLDA*>(std::malloc(XSQLDA_LENGTH(1))));
        in->version = SQLDA_VERSION1;
        in->sqln = 1;
        check(isc_dsql_describe_bind(m_status, &m_statement, SQLDA_VERSION1, in.get()), sql);
        if (in->sqld != 1)
            throw DbError(QStringLiteral("Se esperaba un parámetro."), sql);

        // The value goes in as the text the engine described for the parameter.
        XSQLVAR& var = in->sqlvar[0];
        const QByteArray bytes = valor.toUtf8();
        if (bytes.size() > var.sqllen)
            throw DbError(QStringLiteral("Valor demasiado largo: ") + valor, sql);
        QByteArray data(static_cast<qsizetype>(sizeof(short)) + var.sqllen, '\0');
        *reinterpret_cast<short*>(data.data()) = static_cast<short>(bytes.size());
        std::copy(bytes.cbegin(), bytes.cend(), data.begin() + sizeof(short));
        short notNull = 0;
        var.sqltype = SQL_VARYING | 1;
        var.sqldata = data.data();
        var.sqlind = &notNull;

        check(isc_dsql_execute(m_status, &m_transaction, &m_statement, SQLDA_VERSION1, in.get()), sql);
        check(isc_dsql_free_statement(m_status, &m_statement, DSQL_drop), sql);
        m_statement = 0;
        check(isc_commit_transaction(m_status, &m_transaction), sql);
        m_transaction = 0;
    }

private:
    void check(ISC_STATUS result, const QString& sql)
    {
        if (!result)
            return;
        // The first line names the failure, such as a lock conflict.
        char text[512];
        const ISC_STATUS* status = m_status;
        fb_interpret(text, sizeof text, &status);
        throw DbError(QString::fromUtf8(text), sql);
    }

    isc_db_handle m_attachment;
    isc_tr_handle m_transaction = 0;
    isc_stmt_handle m_statement = 0;
    ISC_STATUS_ARRAY m_status{};
};

}  // namespace

void EjecutarSinEspera(Database& db, const QString& sql, const QString& valor)
{
    Ejecucion(attachmentOf(db)).run(sql, valor);
}

}  // namespace abarrix
