#pragma once

#include <QString>

namespace abarrix {

// The check character of a RUT ("0" to "9" or "K") for its numeric part. Separators such as
// the dots of "12.345.678" are skipped; only the digits count.
QString ValidaRut(const QString& numero);

// A RUT as screens show it, "12.345.678-5", from any way it was stored or typed ("123456785",
// "12345678-5", "12.345.678-5"); a text with no digits is returned as it is.
QString FormatoRut(const QString& rut);

}  // namespace abarrix
