#pragma once

#include "foundation/Progreso.h"

#include <QString>
#include <exception>

namespace abarrix::reports {

// A report's long work (reading, laying out, writing a file) says how far it got; the screens
// show it with a way to stop.
using abarrix::Progreso;

// The user stopped a report: nothing is shown and no file is left behind.
class InformeCancelado : public std::exception {
public:
    const char* what() const noexcept override { return "informe cancelado"; }
};

// Reports to `progreso` when there is one; throws InformeCancelado when it answers stop.
inline void avanzar(Progreso* progreso, const QString& etapa, qint64 hecho, qint64 total)
{
    if (progreso && !progreso->avanzar(etapa, hecho, total))
        throw InformeCancelado();
}

}  // namespace abarrix::reports
