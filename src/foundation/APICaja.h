#pragma once

#include "foundation/Entidades.h"

#include <QList>
#include <QString>
#include <optional>

namespace abarrix {

class Database;

// Register identity and cash balance. Each operation is one transaction of its own.

// The register bound to this computer name (exact, case-sensitive match). No such register:
// number 0 and an empty name. A database failure gives no value; callers treat it as
// "no register".
std::optional<TEntidadCaja> CajaPorEquipo(Database& db, const QString& nombrePC);
// The register of that name, with the same rules as CajaPorEquipo.
std::optional<TEntidadCaja> CajaPorNombre(Database& db, const QString& nombreCaja);
// Every register (number, name, computer) by number; no value on a database failure.
std::optional<QList<TEntidadCaja>> ListaCajas(Database& db);

// Binds this computer name to a register, creating one when none has it; returns its name.
// Throws DbError.
QString RegistrarCaja(Database& db, const QString& nombrePC);
// The register's current cash balance (0 before any movement). Throws DbError.
double SaldoCaja(Database& db, int caja);
// Records one cash movement of `monto` and makes the register's balance `finCaja`.
// `fecha` is "dd/mm/yyyy"; `hora` is "hh:mm:ss", possibly after a date; empty texts mean now.
// Throws DbError when the movement cannot be recorded; the balance is then unchanged.
void AjustarCaja(Database& db, const QString& fecha, const QString& hora, int codOperacion,
                 int caja, double finCaja, double iniCaja, const QString& usuario,
                 const QString& causa, const QString& responsable, double monto);
// The same inside the caller's transaction, for work that must be whole with its cash movement.
void AjustarCajaEnCurso(Database& db, const QString& fecha, const QString& hora, int codOperacion,
                        int caja, double finCaja, double iniCaja, const QString& usuario,
                        const QString& causa, const QString& responsable, double monto);

}  // namespace abarrix
