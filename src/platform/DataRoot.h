#pragma once

#include <QString>

namespace abarrix::platform {

// The data root holds what the shop's Windows installation kept under C:\Vendalia:
// $VENDALIA_HOME, or ~/Vendalia when it is not set.
class DataRoot {
public:
    // The root from the environment.
    static DataRoot fromEnvironment();
    explicit DataRoot(QString path);

    QString path() const { return m_path; }
    // True once the root holds an installation: a folder made beforehand and left empty (but
    // for the lock of a start that got no further) is still to be laid out.
    bool laidOut() const;

    // A path below the root built from '/'-separated parts. Each part that already exists on
    // disk under another letter case is used as it is spelled there, as Windows would find it.
    QString file(const QString& relative) const;

    QString configIni() const { return file(QStringLiteral("Config.Ini")); }
    QString databaseFolder() const { return file(QStringLiteral("databasefb")); }
    QString databaseFile() const { return file(QStringLiteral("databasefb/abarrix.fdb")); }
    QString utilities() const { return file(QStringLiteral("utilitarios")); }
    QString backups() const { return file(QStringLiteral("utilitarios/respaldos")); }
    QString emptyDatabaseFolder() const { return file(QStringLiteral("utilitarios/nueva")); }
    QString promotionPictures() const { return file(QStringLiteral("IMAGENES/Promocion")); }
    QString localPictures() const { return file(QStringLiteral("IMAGENES/Locales")); }
    QString sounds() const { return file(QStringLiteral("sounds")); }
    QString reports() const { return file(QStringLiteral("rpt")); }
    // Held by the one program that runs on this root.
    QString lockFile() const { return file(kLockName); }

    // Every folder an installation has, created where missing.
    bool createFolders() const;

private:
    static inline const QString kLockName = QStringLiteral("Vendalia.lock");
    QString m_path;
};

// The entry of `folder` whose name equals `name` ignoring letter case; `folder/name` when none.
QString findCaseInsensitive(const QString& folder, const QString& name);

}  // namespace abarrix::platform
