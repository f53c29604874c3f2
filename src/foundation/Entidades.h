#pragma once

#include <QString>

namespace abarrix {

// A cash register: its number (CAJAS.CAJA_ID), its name (the key of every per-register row)
// and the computer bound to it. The lookups by PC or name leave nombrePC empty.
struct TEntidadCaja {
    int numero = 0;
    QString nombre;
    QString nombrePC;

    bool operator==(const TEntidadCaja&) const = default;
};

}  // namespace abarrix
