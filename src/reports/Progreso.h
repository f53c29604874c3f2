#pragma once

#include <QString>
#include <exception>

namespace abarrix::reports {

// Long work of a report (reading, laying out, writing a file) says here how far it got; the
// screens show it with a way to stop, a run without screens passes none.
class Progreso {
public:
    virtual ~Progreso() = default;
    // `hecho` of `total` units of `etapa` (total 0: not known in advance). False: stop.
    virtual bool avanzar(const QString& etapa, qint64 hecho, qint64 total) = 0;
};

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
