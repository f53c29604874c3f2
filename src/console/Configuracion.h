#pragma once

#include <QString>
#include <QStringList>

namespace abarrix {
class Database;
}

namespace abarrix::consola {

// What a configuration screen shows after a button: the message, and whether the work was done
// (the screen then closes or refreshes).
struct Aviso {
    enum class Campo { Ninguno, Impresora, Correlativo };
    bool hecho = false;
    QString texto;
    Campo campo = Campo::Ninguno;  // the box to correct
};

// Register assignment: which PC and which receipt counter belong to each register.
// Every operation throws DbError.
QString PCDeCaja(Database& db, const QString& caja);
QString ImpresoraDeCaja(Database& db, const QString& caja);
// The register that has this PC now, or an empty text.
QString CajaConPC(Database& db, const QString& pc);
// The receipt counters (printer names), by name.
QStringList Impresoras(Database& db);
// Gives `pc` to `caja` (the register that had it is left "Sin PC") and binds `caja` to the
// counter `impresora`, all in one piece of work.
Aviso AsignarCaja(Database& db, const QString& caja, const QString& pc, const QString& impresora);

// The shop's web link (CONFIG.ENLACEWEB); empty when there is none.
QString EnlaceWeb(Database& db);
// Stores the link, creating the CONFIG row when the table has none.
Aviso CambiarEnlaceWeb(Database& db, const QString& enlace);

// Receipt counters. A counter text holds digits, point and minus.
double ValorCorrelativo(Database& db, const QString& impresora);
Aviso AgregarImpresora(Database& db, const QString& impresora, const QString& correlativo);
Aviso ModificarCorrelativo(Database& db, const QString& impresora, const QString& correlativo);
Aviso EliminarImpresora(Database& db, const QString& impresora);

}  // namespace abarrix::consola
