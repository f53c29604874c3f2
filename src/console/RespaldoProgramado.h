#pragma once

#include "platform/DataRoot.h"

#include <QDateTime>
#include <QTextStream>

namespace abarrix::consola {

// `consola respaldo`: the backup rotation without screens, for a scheduled run. Tells the outcome
// on `salida` and returns the program's exit code: 0 when the backup was made, 1 otherwise.
int RespaldoProgramado(const platform::DataRoot& root, const QDateTime& now, QTextStream& salida);

}  // namespace abarrix::consola
