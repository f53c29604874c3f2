#pragma once

#include "reports/AnalisisStock.h"

#include <QList>
#include <QVariantList>

namespace abarrix {
class Database;
}

namespace abarrix::test {

// The stock analysis the plain way, one product after another: its sales summed by one query,
// and each day from the first to the day before the last asked about by a query of its own.
// Rows as GESTIONSTOCK holds them (code, description, sold, days with and without stock, pace,
// days of stock, lost sales, capital, stock, minimum, maximum), by code; nothing is written.
QList<QVariantList> analisisDirecto(Database& db, const reports::ParametrosAnalisis& p);

}  // namespace abarrix::test
