#include "foundation/Startup.h"

#include "data/Schema.h"
#include "foundation/AppContext.h"
#include "foundation/PictureFiles.h"
#include "foundation/Prompter.h"
#include "foundation/Updater.h"
#include "foundation/ValoresIniciales.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/LaunchedProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace abarrix {

namespace {

const QString kDefaultPrinter = QStringLiteral("IMPRESORA1");

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// A register name bound as text even when empty: a null QString would be bound as NULL.
QString asText(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

}  // namespace

namespace {

void seedCountersOnce(Database& db, const QString& caja)
{
    const QVariantMap printer{{QStringLiteral("impresora"), kDefaultPrinter}};
    const QVariantMap printerOfRegister{{QStringLiteral("impresora"), kDefaultPrinter},
                                        {QStringLiteral("caja"), asText(caja)}};
    const QVariantMap ofRegister{{QStringLiteral("caja"), asText(caja)}};
    const auto none = [&db](const QString& sql, const QVariantMap& binds) {
        return db.scalar(sql, binds).toInt() == 0;
    };

    Transaction t(db);
    if (none(QStringLiteral("select count(*) from CORRELATIVO where IMPRESORA = :impresora"), printer))
        db.exec(QStringLiteral("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (1, :impresora)"), printer);
    if (none(QStringLiteral("select count(*) from VARIOSCORRE where ITEM = 1 and CAJA = :caja"), ofRegister)) {
        QVariantMap row = printerOfRegister;
        row.insert(QStringLiteral("descripcion"), QStringLiteral("Indica la impresora que usara como correlativo"));
        db.exec(QStringLiteral("insert into VARIOSCORRE (ITEM, VALORTEXTO, CAJA, DESCRIPCION) "
                               "values (1, :impresora, :caja, :descripcion)"),
                row);
    }
    if (!none(QStringLiteral("select count(*) from VARIOSCORRE where ITEM = 1 and CAJA = :caja "
                             "and VALORTEXTO is null"),
              ofRegister))
        db.exec(QStringLiteral("update VARIOSCORRE set VALORTEXTO = :impresora where ITEM = 1 and CAJA = :caja"),
                printerOfRegister);
    t.commit();
}

}  // namespace

void SembrarCorrelativos(Database& db, const QString& caja)
{
    try {
        seedCountersOnce(db, caja);
    } catch (const DbError&) {
        // Two registers starting together may both find no counter row; the one that loses
        // the race finds it the second time.
        seedCountersOnce(db, caja);
    }
}

Startup::Startup(AppContext& ctx, StartupServices& services) : m_ctx(ctx), m_services(services) {}

Startup::~Startup() = default;

Startup::Result Startup::run()
{
    const bool newDataRoot = !m_ctx.root.laidOut();
    switch (takeSingleInstance()) {
    case platform::SingleInstance::Result::Acquired:
        break;
    case platform::SingleInstance::Result::HeldElsewhere:
        return Result::AlreadyRunning;
    case platform::SingleInstance::Result::Failed:
        m_ctx.prompter.error(QStringLiteral("No se puede escribir en la carpeta de datos %1.").arg(m_ctx.root.path()));
        return Result::Failed;
    }
    try {
        removeLegacyControlFile();
        protectConfigIni();
        if (newDataRoot)
            layOutNewDataRoot();
        else
            installMissingReportTemplates();
        prepareUpdater();
        copyPictures();
        assureConnection();
        m_ctx.EquipoActual = platform::computerName();
        openDatabase();
        loadIdentity();
        seedCounters();
        bindRegister();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return Result::Failed;
    } catch (const std::exception& e) {
        m_ctx.prompter.error(QString::fromStdString(e.what()));
        return Result::Failed;
    }
    return Result::Ready;
}

platform::SingleInstance::Result Startup::takeSingleInstance()
{
    QDir().mkpath(m_ctx.root.path());
    m_instance = std::make_unique<platform::SingleInstance>(m_ctx.root.lockFile());
    return m_instance->tryAcquire();
}

void Startup::removeLegacyControlFile()
{
    // The legacy table engine's network control file; it has no use any more.
    QFile::remove(m_ctx.root.file(QStringLiteral("PDOXUSRS.NET")));
}

void Startup::protectConfigIni()
{
    // It holds the database password: a copy brought from elsewhere or edited with wider
    // permissions is made owner-only again.
    const QString config = m_ctx.root.configIni();
    if (QFileInfo::exists(config))
        QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void Startup::layOutNewDataRoot()
{
    const platform::DataRoot& root = m_ctx.root;
    if (!root.createFolders())
        fail(QStringLiteral("No se pudieron crear las carpetas de %1.").arg(root.path()));

    const ConnectionParams params = m_services.builtInParams();
    Database::createDatabaseFile(params);
    {
        Database fresh(QStringLiteral("abarrix-new-database"));
        fresh.open(params);
        Schema::upgrade(fresh);
        SembrarValoresIniciales(fresh);
    }
    // The empty database the console installs when the shop starts over.
    const QString empty = root.emptyDatabaseFolder() + QLatin1Char('/') + QFileInfo(params.camino).fileName();
    if (!platform::copyFileReplacing(params.camino, empty))
        fail(QStringLiteral("No se pudo copiar la base de datos nueva a %1.").arg(empty));

    m_services.installReportTemplates();

    // Config.Ini names the new database, so the first start needs no question. A file that
    // cannot be written has been reported; the connection screen then follows.
    m_services.writeParams(params);
}

void Startup::installMissingReportTemplates()
{
    // Templates added by a newer program reach an existing installation; a failure here leaves
    // only those reports unavailable.
    try {
        m_services.installReportTemplates();
    } catch (const std::runtime_error& e) {
        m_ctx.prompter.warning(QString::fromStdString(e.what()));
    }
}

void Startup::prepareUpdater()
{
    const QString key = updater::publicKey(m_ctx.root);
    updater::installDownloaded(m_ctx.root, key);
    m_updater = updater::start(m_ctx.root, key);
}

void Startup::copyPictures()
{
    pictures::copyToBmp(m_ctx.root, pictures::startupPictures());
}

void Startup::assureConnection()
{
    m_ctx.db.setParams(m_services.builtInParams());
    if (m_services.testStoredConnection(m_ctx.db))
        return;
    m_ctx.prompter.information(kNoConnection);
    if (m_services.showConnectionScreen())
        return;
    // Left without new parameters, start-up goes on with the built-in database only where this
    // PC holds the shop's database: a register of a shop with a server would otherwise sell into
    // a copy of its own.
    const QString servidor = m_services.storedParams().servidor.trimmed();
    if (!Database::namesThisComputer(servidor, platform::computerName()))
        fail(kServerUnreachable.arg(servidor));
}

void Startup::openDatabase()
{
    m_ctx.db.open();
    Schema::upgrade(m_ctx.db);
}

void Startup::loadIdentity()
{
    const std::optional<StartupServices::Caja> caja =
        m_services.cajaPorEquipo(m_ctx.db, m_ctx.EquipoActual.toUpper());
    m_ctx.CajaActual = caja ? caja->nombre : QString();
    m_ctx.NumeroCajaActual = caja ? caja->numero : 0;
}

void Startup::seedCounters()
{
    SembrarCorrelativos(m_ctx.db, m_ctx.CajaActual);
}

void Startup::bindRegister()
{
    if (!m_ctx.CajaActual.isEmpty())
        return;
    const QString nombre = m_services.registrarCaja(m_ctx.db, m_ctx.EquipoActual.toUpper());
    m_ctx.prompter.information(kPcBound + nombre);
    loadIdentity();
    // A register bound just now would otherwise have no receipt counter until the next start.
    seedCounters();
}

void Startup::startScreenCreated()
{
    pictures::removeBmp(m_ctx.root, {QStringLiteral("Ini1")});
}

}  // namespace abarrix
