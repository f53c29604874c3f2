#pragma once

#include <QString>

namespace abarrix::money {

// Rounds to `decimals` places, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round(double value, int decimals = 0);

// The amount as the screens show it: pattern "0", or "0.00" when amounts carry decimals.
QString format(double value, bool withDecimals = false);

// The amount for printouts: thousands grouped with "." as in Chile ("12.345").
QString formatThousands(double value, bool withDecimals = false);

// A plain number text ("-12345.5") with its thousands grouped by "." and "," before the
// decimals ("-12.345,5").
QString groupThousands(const QString& plain);

}  // namespace abarrix::money
