#pragma once

#include <QString>
#include <QStringList>

namespace abarrix {

// Splits an isql-style script into statements: ";" ends a statement unless "SET TERM"
// changed the terminator (procedure bodies); comments are dropped; COMMIT lines are skipped
// because the caller commits.
QStringList splitSqlScript(const QString& script);

}  // namespace abarrix
