/*
 * Copies, replaces, renames and removes files and folders, reporting failure as false and, where a
 * QString pointer is given, a Spanish message through fail. Single files are replaced through
 * QSaveFile. Folders are copied entry by entry, with copyEntry and copyFolder recursing into each
 * other.
 */
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace abarrix::platform {

namespace {

constexpr QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool copyEntry(const QFileInfo& entry, const QString& target, const QStringList& skip, QString* error)
{
    if (entry.isDir())
        return copyFolder(entry.filePath(), target, skip, error);
    // QFile::copy refuses to overwrite, so a copy left by an earlier run is removed first.
    QFile::remove(target);
    if (!QFile::copy(entry.filePath(), target))
        return fail(error, QStringLiteral("No se pudo copiar %1").arg(entry.filePath()));
    QFile copy(target);
    // A copy keeps its source's permissions, so a read-only original would leave a copy that no
    // later run could replace.
    copy.setPermissions(copy.permissions() | kOwnerReadWrite);
    if (QFileInfo(target).size() != entry.size())
        return fail(error, QStringLiteral("La copia de %1 quedó incompleta").arg(entry.filePath()));
    return true;
}

}  // namespace

bool writeFileReplacing(const QString& destination, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QSaveFile file(destination);
    // A short write returns before commit, and an uncommitted QSaveFile discards its temporary
    // file, which leaves the destination untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    // QSaveFile keeps the permissions of the file it replaces; a new one gets the owner's rights.
    file.setPermissions(file.permissions() | kOwnerReadWrite | permissions);
    return file.commit();
}

bool copyFileReplacing(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    return in.error() == QFileDevice::NoError && writeFileReplacing(destination, data);
}

bool copyFolder(const QString& source, const QString& destination, const QStringList& skip, QString* error)
{
    if (!QFileInfo(source).isDir())
        return fail(error, QStringLiteral("No existe la carpeta %1").arg(source));
    // mkpath also succeeds on a path that exists, so isDir is what rejects a plain file of that
    // name.
    if (!QDir().mkpath(destination) || !QFileInfo(destination).isDir())
        return fail(error, QStringLiteral("No se pudo crear la carpeta %1").arg(destination));
    QDir dir(source);
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : dir.entryInfoList()) {
        // Patterns are tested against the bare name at every level. The first failure stops the
        // copy and leaves the entries already copied in place.
        if (QDir::match(skip, entry.fileName()))
            continue;
        if (!copyEntry(entry, destination + QLatin1Char('/') + entry.fileName(), skip, error))
            return false;
    }
    return true;
}

bool renameAll(const QList<Rename>& renames, QString* error)
{
    QList<Rename> done;
    for (const Rename& r : renames) {
        if (!QFileInfo::exists(r.from))
            continue;
        if (!QDir().rename(r.from, r.to)) {
            // Undoing the newest rename first restores chains: after a→b then b→c, c returns to b
            // before b returns to a.
            for (auto it = done.crbegin(); it != done.crend(); ++it)
                QDir().rename(it->to, it->from);
            return fail(error, QStringLiteral("No se pudo renombrar %1 como %2").arg(r.from, r.to));
        }
        done.append(r);
    }
    return true;
}

bool moveToTrash(const QString& path)
{
    // Without the user's data folder Qt 6.4 cannot set up the trash, yet may report success
    // after moving the entry into the working folder.
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QFileInfo(userData).isDir() && QFile::moveToTrash(path);
}

bool moveToTrashOrDelete(const QString& path)
{
    const QFileInfo info(path);
    // A dangling symbolic link reports that it does not exist, yet it is still removed below.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (moveToTrash(path))
        return true;
    // A link to a folder goes to QFile::remove, which removes only the link.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

}  // namespace abarrix::platform
