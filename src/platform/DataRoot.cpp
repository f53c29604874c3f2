/*
 * Locates the data root and maps relative paths under it onto disk, matching each part while
 * ignoring letter case. file() resolves segment by segment through findCaseInsensitive, so
 * existing entries are found whatever case the caller wrote, and missing ones keep the given
 * spelling. createFolders builds the installation layout through the same resolution.
 */
#include "platform/DataRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace abarrix::platform {

DataRoot DataRoot::fromEnvironment()
{
    const QString env = qEnvironmentVariable("VENDALIA_HOME");
    // An empty variable counts as unset.
    return DataRoot(env.isEmpty() ? QDir::homePath() + QStringLiteral("/Vendalia") : env);
}

// Cleaned once, so later joins with '/' do not double separators or keep '.' parts.
DataRoot::DataRoot(QString path) : m_path(QDir::cleanPath(std::move(path))) {}

bool DataRoot::laidOut() const
{
    const QStringList entries =
        QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (!entry.startsWith(kLockName, Qt::CaseInsensitive))
            return true;
    return false;
}

QString findCaseInsensitive(const QString& folder, const QString& name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    // The exact spelling wins when it exists, so the folder is listed only on a mismatch.
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    // With no match, the given spelling is kept so the path can still be created.
    return exact;
}

QString DataRoot::file(const QString& relative) const
{
    QString current = m_path;
    // Empty parts are skipped, so "IMAGENES//Locales" resolves like "IMAGENES/Locales"; once a
    // part is missing, the parts after it keep their spelling.
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        current = findCaseInsensitive(current, part);
    return current;
}

bool DataRoot::createFolders() const
{
    static const QStringList folders = {
        QStringLiteral("databasefb"),
        QStringLiteral("utilitarios"),
        QStringLiteral("utilitarios/respaldos/database_vigente"),
        QStringLiteral("utilitarios/respaldos/database_ultima"),
        QStringLiteral("utilitarios/respaldos/database_penultima"),
        QStringLiteral("utilitarios/nueva"),
        QStringLiteral("IMAGENES/Promocion"),
        QStringLiteral("IMAGENES/Locales"),
        QStringLiteral("sounds"),
        QStringLiteral("rpt"),
    };
    bool ok = true;
    for (const QString& f : folders)
        ok = QDir().mkpath(file(f)) && ok;
    return ok;
}

}  // namespace abarrix::platform
