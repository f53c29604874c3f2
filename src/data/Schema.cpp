/*
 * Brings a Firebird database up to the layout given by the SQL scripts in the :/db resource.
 * scripts() lists them in name order, and scriptNumber() reads each one's number from its name.
 * upgrade() runs, in that order, every script whose number is above the version currentVersion()
 * reads from ESQUEMA. It records each number as soon as that script has run.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace abarrix {

namespace {

int scriptNumber(const QString& fileName)
{
    // The number is the text before the first '_': "003_ventas.sql" gives 3. A name without '_'
    // gives 0, because the ".sql" ending makes toInt fail.
    return fileName.section(QLatin1Char('_'), 0, 0).toInt();
}

QString readScript(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("No se pudo leer el script %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

}  // namespace

QStringList Schema::scripts()
{
    // Name order matches number order only while every number has the same digit count; "10_x.sql"
    // sorts before "9_x.sql".
    QStringList names = QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files,
                                                              QDir::Name);
    return names;
}

int Schema::latestVersion()
{
    const QStringList names = scripts();
    return names.isEmpty() ? 0 : scriptNumber(names.last());
}

int Schema::currentVersion(Database& db)
{
    // The system table RDB$RELATIONS tells whether ESQUEMA exists, so a new database is never
    // queried for a table it lacks.
    const QVariant exists = db.scalar(QStringLiteral(
        "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'ESQUEMA'"));
    if (exists.toInt() == 0)
        return 0;
    // An empty ESQUEMA makes max() null, which toInt() turns into 0.
    return db.scalar(QStringLiteral("select max(VERSION) from ESQUEMA")).toInt();
}

void Schema::upgrade(Database& db)
{
    int version = currentVersion(db);
    for (const QString& name : scripts()) {
        const int number = scriptNumber(name);
        if (number <= version)
            continue;
        // Each statement commits on its own: Firebird only lets later statements use a table
        // or procedure once its definition is committed.
        for (const QString& statement : splitSqlScript(readScript(QStringLiteral(":/db/") + name)))
            db.exec(statement);
        // The version row is written after each script. When a later script throws, the scripts
        // already run stay recorded and the next upgrade resumes after them.
        if (db.scalar(QStringLiteral("select count(*) from ESQUEMA")).toInt() == 0)
            db.exec(QStringLiteral("insert into ESQUEMA (VERSION) values (:v)"), {{"v", number}});
        else
            db.exec(QStringLiteral("update ESQUEMA set VERSION = :v"), {{"v", number}});
        version = number;
    }
}

}  // namespace abarrix
