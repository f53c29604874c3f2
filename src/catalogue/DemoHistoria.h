#pragma once

#include <QDate>

namespace abarrix {

struct AppContext;

namespace demo {

// The sample shop's last `dias` days before `hoy`, recorded through the same registrations the
// program uses (sales, credit sales and their debts, purchases and returns to suppliers, debt
// payments, cash deposits and withdrawals, shrinkage, transfers to the sales floor), each moved
// to its moment of the past, so every report has something to show. Customers with credit and
// suppliers come with it. The same history for every new sample shop; today is left untouched.
// Runs on this PC's register (`CajaActual`); throws DbError.
void generarHistoria(AppContext& ctx, const QDate& hoy, int dias = 90);

}  // namespace demo

}  // namespace abarrix
