#include "foundation/Backup.h"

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

// A file copied while the database was under the backup lock is marked as such; nbackup clears
// the mark so the copy opens on its own.
bool fixUpCopiedDatabase(const QString& file, QString* error)
{
    const QString nbackup = QStandardPaths::findExecutable(QStringLiteral("nbackup"));
    if (nbackup.isEmpty())
        return fail(error, QStringLiteral("No se encontró el programa nbackup de Firebird"));
    QProcess process;
    process.start(nbackup, {QStringLiteral("-F"), file});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(error, QStringLiteral("No se pudo preparar la copia %1: %2")
                               .arg(file, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    return true;
}

struct Rename {
    QString from;
    QString to;
};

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

bool Backup::attachedToLiveDatabase() const
{
    if (!m_db.isOpen())
        return false;
    const ConnectionParams params = m_db.params();
    // Through a server on another PC the folder here is not the live database.
    if (Database::databaseName(params, platform::computerName()) != params.camino)
        return false;
    return QFileInfo(params.camino).canonicalFilePath() == QFileInfo(m_root.databaseFile()).canonicalFilePath();
}

bool Backup::copyLiveFolder(const QString& target, QString* error)
{
    if (attachedToLiveDatabase())
        return copyUnderBackupLock(target, error);
    return platform::copyFolder(m_root.databaseFolder(), target, {}, error);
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
    const QString copied = target + QLatin1Char('/') + QFileInfo(live.camino).fileName();
    if (!fixUpCopiedDatabase(copied, error))
        return false;
    QString openError;
    if (!Database::canConnect(ConnectionParams{QString(), copied, live.usuario, live.clave}, &openError))
        return fail(error, QStringLiteral("La copia de la base de datos no se puede abrir: %1").arg(openError));
    return true;
}

bool Backup::rotateIn(const QString& copy, QString* error)
{
    const QString discarded = backupFolder(kDiscardedFolder);
    platform::moveToTrashOrDelete(discarded);
    const QString vigente = backupFolder(QStringLiteral("database_vigente"));
    const QString ultima = backupFolder(QStringLiteral("database_ultima"));
    const QString penultima = backupFolder(QStringLiteral("database_penultima"));
    const QList<Rename> renames = {{penultima, discarded}, {ultima, penultima}, {vigente, ultima}, {copy, vigente}};

    QList<Rename> done;
    for (const Rename& r : renames) {
        if (!QFileInfo::exists(r.from))
            continue;  // the first backups find fewer copies
        if (!QDir().rename(r.from, r.to)) {
            for (auto it = done.crbegin(); it != done.crend(); ++it)
                QDir().rename(it->to, it->from);
            return fail(error, QStringLiteral("No se pudo renombrar %1 como %2").arg(r.from, r.to));
        }
        done.append(r);
    }
    platform::moveToTrashOrDelete(discarded);
    return true;
}

}  // namespace abarrix
