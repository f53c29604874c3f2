#pragma once

#include <QString>

#include <optional>

namespace abarrix::money {

// Rounds to `decimals` places, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round(double value, int decimals = 0);

// A cash amount as Chile pays it since its 1 and 5 peso coins left circulation: whole pesos
// first, then to the nearest 10, an amount ending in 1 to 5 down and in 6 to 9 up (1235 -> 1230,
// 1236 -> 1240). Negative amounts mirror positive ones.
double roundCash(double value);

// The amount as the screens show it: pattern "0", or "0.00" when amounts carry decimals.
QString format(double value, bool withDecimals = false);

// The amount for printouts: thousands grouped with "." as in Chile ("12.345").
QString formatThousands(double value, bool withDecimals = false);

// A plain number text ("-12345.5") with its thousands grouped by "." and "," before the
// decimals ("-12.345,5").
QString groupThousands(const QString& plain);

// A quantity with the decimals it has, at most `decimals`, without trailing zeros ("1.5", "2",
// "0.125"): a weighed quantity never shows rounded to whole units.
QString formatQuantity(double value, int decimals = 3);

// What screens show, the same way everywhere (receipts and reports keep their own layouts):
// money in whole pesos with thousands points ("$ 10.000", "-$ 940").
QString formatPesos(double value);
// An amount in a box or a grid: thousands points, and two decimals after "," only when it has
// cents ("10.000", "1.290,50"); money::parse reads it back.
QString formatMonto(double value);
// A quantity: weighed goods (`pesable`, or any quantity with a fraction) with a decimal comma
// and three decimals ("1,500"), units as whole numbers with thousands points ("2", "1.200").
QString formatCantidad(double value, bool pesable = false);

// Money or a quantity as a person types it in Chile: "." groups thousands ("10.000" is ten
// thousand, "1.500" one thousand five hundred) and "," marks decimals ("1,5" kilos). A single
// "." that does not group thousands is read as a decimal point ("1.5", "0.250", "1990.50", as
// the screens show amounts with decimals). A leading "-" or "+" is allowed. Anything else
// (letters, "nan", "inf", exponents, misplaced separators, an empty text) is no number.
std::optional<double> parse(const QString& text);
// The same, for boxes that take whole pesos only: a number with a fraction is no number.
std::optional<double> parseWhole(const QString& text);

}  // namespace abarrix::money
