#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace abarrix::platform {

// Writes `data` as `destination`, replacing any file of that name only once the whole text is
// on disk, so a failure never leaves a half-written file behind. `permissions` are added to the
// owner's read and write rights.
bool writeFileReplacing(const QString& destination, const QByteArray& data,
                        QFileDevice::Permissions permissions = {});

// Copies `source` over `destination` in the same all-or-nothing way.
bool copyFileReplacing(const QString& source, const QString& destination);

// Copies the folder `source` with its contents into `destination` (created when missing; a file
// of that name is a failure). Each file is compared by size with its original right after it is
// copied, and copies are left writable by their owner. Entries whose names match one of the
// wildcards in `skip` are left out. On failure `error` tells which entry failed.
bool copyFolder(const QString& source, const QString& destination, const QStringList& skip = {},
                QString* error = nullptr);

struct Rename {
    QString from;
    QString to;
};

// Renames each entry in order, skipping those whose source is not there. When one fails, the
// renames already done are undone, so the entries are as they were, and `error` says which failed.
bool renameAll(const QList<Rename>& renames, QString* error = nullptr);

// Sends a file or folder to the desktop trash; false when there is no trash or it refused.
bool moveToTrash(const QString& path);

// Sends a file or folder to the desktop trash, or deletes it where there is no trash.
// True when it is gone (or was not there).
bool moveToTrashOrDelete(const QString& path);

}  // namespace abarrix::platform
