#pragma once

#include <QString>

namespace abarrix {

class Database;

// Cash rounding to $10 ("Redondeo efectivo"): with the setting on, a sale paid in cash is paid
// at its total rounded as money::roundCash says; card, cheque and credit payments are not.
// The sale keeps its exact total; the register's cash takes the rounded amount.

// Stores the setting (AppContext::RedondeoEfectivo, VARIOS kind 45: 1 on, 0 off). Throws DbError.
void GuardarRedondeoEfectivo(Database& db, bool activo);

// Whether a means of payment of the change screen is cash (an empty one is, as the sale
// registration takes it).
bool EsPagoEnEfectivo(const QString& medio);

// What a payment of `total` is rounded by (rounded amount minus total), 0 when it is not
// rounded: the setting off or a payment other than cash.
double RedondeoDelPago(bool activo, const QString& medio, double total);

// Records the rounding of registered operation `nroOperacion` in register `caja`: the register's
// balance moves by `montoCaja` (what the rounding adds to the cash, negative when it takes), as
// a cash movement with cause "REDONDEO". Inside the caller's transaction; nothing for 0.
void RegistrarRedondeo(Database& db, int nroOperacion, int caja, double montoCaja, const QString& usuario);

}  // namespace abarrix
