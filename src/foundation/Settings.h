#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace abarrix {

struct AppContext;

// Loads the shop-wide (VARIOS) and per-register (VARIOSCORRE) settings into the context.
// Callable again at any time; database errors propagate as DbError.
void ActualizaVarios(AppContext& ctx);

// The font files named by VARIOS rows of kind 100 and above, as paths in the utilities folder,
// each once. The screens' layer adds them to the font table; shutdown removes them.
QStringList ArchivosFuentes(AppContext& ctx);

// A colour as the shop's settings spell it: a name such as "clNavy" or a number (decimal or
// "$00BBGGRR" hex, blue in the high byte). Gives 0xRRGGBB, or nothing when it is not a colour.
std::optional<quint32> ColorDesdeTexto(const QString& text);

}  // namespace abarrix
