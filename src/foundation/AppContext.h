#pragma once

#include "platform/DataRoot.h"

#include <QString>

namespace abarrix {

class Database;
class Prompter;

// The process-wide values of the program, one instance passed by reference to whoever needs
// them. Field names are the shop's own terms, as every screen refers to them.
struct AppContext {
    AppContext(platform::DataRoot root, Database& db, Prompter& prompter)
        : root(std::move(root)), db(db), prompter(prompter)
    {
    }

    platform::DataRoot root;
    Database& db;
    Prompter& prompter;

    // Register identity.
    QString EquipoActual;      // this PC's name
    QString CajaActual;        // register name, key of every per-register row; empty when unbound
    int NumeroCajaActual = 0;  // register number; 0 when unbound
};

}  // namespace abarrix
