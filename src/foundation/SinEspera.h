#pragma once

#include <QString>

namespace abarrix {

class Database;

// Runs one statement with a single text parameter ("?") in a transaction of its own that does
// not wait for rows another attachment holds (read committed, no wait), and commits it.
// Throws DbError on any failure, a lock conflict included; nothing is then changed.
void EjecutarSinEspera(Database& db, const QString& sql, const QString& valor);

}  // namespace abarrix
