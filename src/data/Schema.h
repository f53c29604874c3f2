#pragma once

#include <QStringList>

namespace abarrix {

class Database;

// The database layout is the ordered list of scripts db/NNN_name.sql shipped in the program.
// ESQUEMA.VERSION records the number of the last script applied, so a newer program brings an
// older database up to date in place.
class Schema {
public:
    static int latestVersion();
    // 0 for a database that has no version row yet (a newly created file).
    static int currentVersion(Database& db);
    // Applies every script newer than the database's version. Throws DbError.
    static void upgrade(Database& db);

private:
    static QStringList scripts();
};

}  // namespace abarrix
