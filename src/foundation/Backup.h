#pragma once

#include "data/Database.h"
#include "platform/DataRoot.h"

#include <QDateTime>
#include <QString>

namespace abarrix {

// The backup of the database folder: three rotating copies under utilitarios/respaldos, the
// newest in database_vigente, then database_ultima and database_penultima. A new copy is made
// and checked first (its database opens and passes Firebird's validation) and only then rotated
// in by renames, so a failure anywhere leaves the existing copies as they were and there are
// never fewer good copies than before.
class Backup {
public:
    // Where the new copy is made and checked before it becomes database_vigente.
    static inline const QString kTemporaryFolder = QStringLiteral("database_temporal");
    // Where the oldest copy waits to go to the trash once the rotation is done.
    static inline const QString kDiscardedFolder = QStringLiteral("database_descartada");
    static inline const QString kStampFile = QStringLiteral("FechaDatabase.txt");
    static inline const QString kVigente = QStringLiteral("database_vigente");
    static inline const QString kUltima = QStringLiteral("database_ultima");
    static inline const QString kPenultima = QStringLiteral("database_penultima");

    // `db` is the program's connection; when it is attached to the database in the folder (on
    // the embedded engine or through a server on this PC), the database is copied under
    // Firebird's backup lock (others may go on writing meanwhile).
    Backup(platform::DataRoot root, Database& db);

    // The moment of the backup as the stamp file holds it: "dd/MM/yyyy hh:mm".
    static QString stamp(const QDateTime& when);

    // Copies the database folder, checks the copy, rotates it in and then writes the stamp file
    // (in the copy and the database folder). On failure returns false with a description in
    // `error`, and the stamp file is left as it was.
    bool run(const QDateTime& now, QString* error);

    // Copies the database folder into `target` (created) consistently and checks the copy.
    bool copyLiveFolder(const QString& target, QString* error);

    // True when the database file of `folder` (named as the live one) opens on its own and
    // passes Firebird's validation; `error` says why not.
    bool checkCopy(const QString& folder, QString* error) const;

    // True when these parameters reach the database file of `root` (on the embedded engine or
    // through a server on this PC).
    static bool reachesLiveDatabase(const platform::DataRoot& root, const ConnectionParams& params);

    // The folder of that name under utilitarios/respaldos.
    QString backupFolder(const QString& name) const;

private:
    bool attachedToLiveDatabase() const;
    bool writeStamp(const QString& folder, const QDateTime& now, QString* error);
    bool copyUnderBackupLock(const QString& target, QString* error);
    bool rotateIn(const QString& copy, QString* error);

    platform::DataRoot m_root;
    Database& m_db;
};

}  // namespace abarrix
