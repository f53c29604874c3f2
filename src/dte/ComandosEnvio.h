#pragma once

#include "dte/EnvioSii.h"

#include <QStringList>

class QTextStream;

namespace abarrix {
struct AppContext;
class Database;
namespace reports {
class SalidaInforme;
}
}  // namespace abarrix

namespace abarrix::dte {

// The commands of the sending queue, without screens. Each writes its result to `out` and its
// complaint to `err`, and returns the program's exit code: 0 done, 1 failed, 2 wrong arguments.

// "dte cola": every envelope with its state, track id, tries and folios; the service's answer
// below a refused or failing one.
int ComandoCola(Database& db, QTextStream& out, QTextStream& err);

// "dte reenviar ID": puts the envelope first in line; with a seed signer, it is sent (or asked
// about) right away and its new state told.
int ComandoReenviar(Database& db, const QStringList& argumentos, QTextStream& out, QTextStream& err,
                    const FirmaSemilla& firma = {});

// "dte imprimir FOLIO [--tipo 39|41]": prints the receipt of that document again, as the
// receipt settings of `ctx` say (type 39 unless told).
int ComandoImprimir(AppContext& ctx, const QStringList& argumentos, reports::SalidaInforme& salida,
                    QTextStream& out, QTextStream& err);

inline constexpr auto kUsoReenviar = "Uso: abarrix dte reenviar ID";
inline constexpr auto kUsoImprimir = "Uso: abarrix dte imprimir FOLIO [--tipo 39|41]";

}  // namespace abarrix::dte
