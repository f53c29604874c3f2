#pragma once

#include <QString>

namespace abarrix {

// The check character of a RUT ("0" to "9" or "K") for its numeric part. Separators such as
// the dots of "12.345.678" are skipped; only the digits count.
QString ValidaRut(const QString& numero);

}  // namespace abarrix
