#pragma once

#include "TestSupport.h"
#include "foundation/AppContext.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

namespace abarrix {
class Database;
}

namespace abarrix::bench {

// A shop's generated history for the benchmarks that walk it: `productos` products with every
// column filled (bar code, prices, costs) and their stock rows, three registers "CAJA1" to
// "CAJA3", and `operaciones` cash sales spread evenly over the `dias` days up to `hoy`, each with
// two lines and its receipt. Written inside the engine in one pass (one execute block), so a
// history of 300,000 operations costs seconds, not minutes of round trips.
struct Historia {
    int productos = 9'999;
    int operaciones = 300'000;
    int dias = 300;
    QDate hoy = QDate::currentDate();

    void generar(Database& db) const;
};

// A shop with the default history on the embedded engine, built once per run and shared by the
// benchmarks that read it; this PC is register "CAJA1".
struct TiendaConHistoria {
    QTemporaryDir dir;
    test::TestDatabase base{dir.path() + QStringLiteral("/historia.fdb"), QStringLiteral("bench_historia")};
    test::ScriptedPrompter prompter;
    AppContext ctx{platform::DataRoot(dir.path()), base.db(), prompter};

    // `conexion` names its connection, so more than one shop can be open in a run.
    explicit TiendaConHistoria(const QString& conexion = QStringLiteral("bench_historia"));
};
TiendaConHistoria& tiendaConHistoria();

// The code of generated product `i` (base 36, four characters) and its 13-digit bar code.
QString codigoProducto(int i);
QString barraProducto(int i);

}  // namespace abarrix::bench
