#include "foundation/Backup.h"

#include "data/ConexionBD.h"
#include "data/Database.h"
#include "platform/Files.h"
#include "platform/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace abarrix {

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Runs one of Firebird's own tools on a database file nobody else uses. The credentials travel
// in the environment, never on a command line others can read.
bool runFirebirdTool(const QString& tool, const QStringList& arguments, const ConnectionParams& credentials,
                     QString* output)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        *output = QStringLiteral("No se encontró el programa %1 de Firebird").arg(tool);
        return false;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), credentials.usuario);
    env.insert(QStringLiteral("ISC_PASSWORD"), credentials.clave);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30 * 60 * 1000);
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A file copied while the database was under the backup lock is marked as such; nbackup clears
// the mark so the copy opens on its own.
bool fixUpCopiedDatabase(const QString& file, const ConnectionParams& credentials, QString* error)
{
    QString output;
    if (!runFirebirdTool(QStringLiteral("nbackup"), {QStringLiteral("-F"), file}, credentials, &output))
        return fail(error, QStringLiteral("No se pudo preparar la copia %1: %2").arg(file, output));
    return true;
}

// The server part of a connection names this PC (a port may follow a slash).
bool serverIsThisComputer(const QString& servidor)
{
    return platform::isThisComputer(servidor.section(QLatin1Char('/'), 0, 0));
}

}  // namespace

Backup::Backup(platform::DataRoot root, Database& db) : m_root(std::move(root)), m_db(db) {}

QString Backup::stamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

QString Backup::backupFolder(const QString& name) const
{
    return platform::findCaseInsensitive(m_root.backups(), name);
}

bool Backup::run(const QDateTime& now, QString* error)
{
    if (!QDir().mkpath(m_root.backups()))
        return fail(error, QStringLiteral("No se pudo crear la carpeta %1").arg(m_root.backups()));
    const QString copy = backupFolder(kTemporaryFolder);
    // A copy left by an interrupted run is incomplete; anything else in its place stops the run.
    if (QFileInfo(copy).isDir())
        QDir(copy).removeRecursively();
    // The stamp goes into the copy first and into the live folder only once the copy is in
    // place: it tells when the last good backup was made, never a failed attempt.
    if (copyLiveFolder(copy, error) && writeStamp(copy, now, error) && rotateIn(copy, error))
        return writeStamp(m_root.databaseFolder(), now, error);
    if (QFileInfo(copy).isDir())
        QDir(copy).removeRecursively();
    return false;
}

bool Backup::writeStamp(const QString& folder, const QDateTime& now, QString* error)
{
    const QString file = platform::findCaseInsensitive(folder, kStampFile);
    if (!platform::writeFileReplacing(file, (stamp(now) + QLatin1Char('\n')).toUtf8()))
        return fail(error, QStringLiteral("No se pudo escribir %1").arg(file));
    return true;
}

bool Backup::reachesLiveDatabase(const platform::DataRoot& root, const ConnectionParams& params)
{
    // Through a server on another PC the folder here is not the live database.
    if (!serverIsThisComputer(params.servidor))
        return false;
    const QString live = QFileInfo(root.databaseFile()).canonicalFilePath();
    return !live.isEmpty() && QFileInfo(params.camino).canonicalFilePath() == live;
}

bool Backup::attachedToLiveDatabase() const
{
    return m_db.isOpen() && reachesLiveDatabase(m_root, m_db.params());
}

bool Backup::copyLiveFolder(const QString& target, QString* error)
{
    if (attachedToLiveDatabase())
        return copyUnderBackupLock(target, error) && checkCopy(target, error);
    return platform::copyFolder(m_root.databaseFolder(), target, {}, error) && checkCopy(target, error);
}

bool Backup::checkCopy(const QString& folder, QString* error) const
{
    const QString file = platform::findCaseInsensitive(folder, QFileInfo(m_root.databaseFile()).fileName());
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("La copia %1 no contiene la base de datos").arg(folder));
    const ConnectionParams credentials = m_db.isOpen() ? m_db.params() : builtInParams(m_root);
    QString openError;
    if (!Database::canConnect(ConnectionParams{QString(), file, credentials.usuario, credentials.clave}, &openError))
        return fail(error, QStringLiteral("La copia de la base de datos no se puede abrir: %1").arg(openError));
    QString output;
    // gfix says nothing about a sound database.
    if (!runFirebirdTool(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), file}, credentials,
                         &output)
        || !output.isEmpty())
        return fail(error, QStringLiteral("La copia de la base de datos no pasó la validación: %1").arg(output));
    return true;
}

bool Backup::copyUnderBackupLock(const QString& target, QString* error)
{
    // While locked the database file is not written (changes wait in a .delta file beside it),
    // so a plain file copy of it is consistent.
    try {
        m_db.exec(QStringLiteral("alter database begin backup"));
    } catch (const DbError& e) {
        return fail(error, e.message());
    }
    bool ok = platform::copyFolder(m_root.databaseFolder(), target, {QStringLiteral("*.delta")}, error);
    try {
        m_db.exec(QStringLiteral("alter database end backup"));
    } catch (const DbError& e) {
        ok = ok && fail(error, e.message());
    }
    if (!ok)
        return false;

    const ConnectionParams live = m_db.params();
    return fixUpCopiedDatabase(target + QLatin1Char('/') + QFileInfo(live.camino).fileName(), live, error);
}

bool Backup::rotateIn(const QString& copy, QString* error)
{
    const QString discarded = backupFolder(kDiscardedFolder);
    platform::moveToTrashOrDelete(discarded);
    const QString vigente = backupFolder(kVigente);
    const QString ultima = backupFolder(kUltima);
    const QString penultima = backupFolder(kPenultima);
    // The first backups find fewer copies.
    if (!platform::renameAll({{penultima, discarded}, {ultima, penultima}, {vigente, ultima}, {copy, vigente}}, error))
        return false;
    platform::moveToTrashOrDelete(discarded);
    return true;
}

}  // namespace abarrix
