#pragma once

#include <QString>

namespace abarrix {

// Long work (a report, the sample shop's history) says here how far it got; the screens show
// it, a run without screens passes none.
class Progreso {
public:
    virtual ~Progreso() = default;
    // `hecho` of `total` units of `etapa` (total 0: not known in advance). False: stop.
    virtual bool avanzar(const QString& etapa, qint64 hecho, qint64 total) = 0;
};

}  // namespace abarrix
