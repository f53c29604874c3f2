#pragma once

#include <QDate>

namespace abarrix {

struct AppContext;
class Progreso;

namespace demo {

// How many days of history a new sample shop gets.
constexpr int kDiasHistoria = 90;

// What the sample shop's history tells `Progreso` it is doing.
inline const QString kPreparandoDemo = QStringLiteral("Preparando la tienda de demostración");

// The sample shop's last `dias` days before `hoy`, recorded through the same registrations the
// program uses (sales, credit sales and their debts, purchases and returns to suppliers, debt
// payments, cash deposits and withdrawals, shrinkage, transfers to the sales floor), each moved
// to its moment of the past, so every report has something to show. Customers with credit and
// suppliers come with it. The same history for every new sample shop; today is left untouched.
// Runs on this PC's register (`CajaActual`). Each day is written whole in one transaction;
// `progreso` (when given) hears how many days are written before each day and at the end, and
// when it answers stop no further day is written. When a day cannot be written, that day is
// rolled back, the days before it stay, no later day is written, and the user is told through
// the prompter of `ctx`: false then.
bool generarHistoria(AppContext& ctx, const QDate& hoy, int dias = kDiasHistoria, Progreso* progreso = nullptr);

}  // namespace demo

}  // namespace abarrix
