/*
 * Rounds, formats and parses money amounts and quantities in the local style, where "." groups
 * thousands and "," marks decimals. round scales to the wanted decimals, snaps values close to a
 * half onto the exact half, and rounds ties to even. The formatters round through it and then
 * print with a '.' decimal point; groupThousands rewrites that text into the local style. parse
 * reads both the local style and a plain '.' decimal, and gives no value for text it cannot read.
 */
#include "foundation/Money.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>

namespace abarrix::money {

double round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Scaling can leave 2.675 as 267.49999...; snap values within rounding noise of a half
    // to the exact half first so the tie rule, not the binary representation, decides.
    double scaled = value * scale;
    const double nearestHalf = std::round(scaled * 2.0) / 2.0;
    // The tolerance is relative, at least 1e-9: e.g. 2.675*100 gives 267.49999999999997, which
    // lies within 2.675e-7 of 267.5 and is snapped to it.
    if (std::fabs(scaled - nearestHalf) < 1e-9 * std::max(1.0, std::fabs(scaled)))
        scaled = nearestHalf;
    const int mode = std::fegetround();
    // nearbyint follows the current rounding mode; forcing to-nearest sends ties to even (267.5 →
    // 268, 0.5 → 0), and the caller's mode is restored afterwards.
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(scaled);
    std::fesetround(mode);
    return r / scale + 0.0;  // + 0.0 turns -0 into 0
}

double roundCash(double value)
{
    // Whole pesos go to a multiple of ten by magnitude, with a last digit of 0 to 5 rounding down
    // and 6 to 9 rounding up: 1235 → 1230, 1236 → 1240. The sign is put back afterwards.
    const double pesos = std::fabs(round(value));
    const double decenas = std::floor((pesos + 4) / 10);
    return std::copysign(decenas * 10, value) + 0.0;
}

QString format(double value, bool withDecimals)
{
    const int decimals = withDecimals ? 2 : 0;
    return QString::number(round(value, decimals), 'f', decimals);
}

QString formatThousands(double value, bool withDecimals)
{
    return groupThousands(format(value, withDecimals));
}

QString groupThousands(const QString& plain)
{
    // Expects QString::number text with a '.' decimal point: "-1234567.50" becomes
    // "-1.234.567,50".
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    QString fraction;
    if (const qsizetype dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
        fraction = QLatin1Char(',') + digits.mid(dot + 1);
        digits.truncate(dot);
    }
    // Inserting from the right keeps the earlier positions valid; stopping before index 0 avoids a
    // leading dot.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + digits + fraction;
}

QString formatQuantity(double value, int decimals)
{
    QString text = QString::number(round(value, decimals), 'f', decimals);
    // With 3 decimals, 2.5 prints "2.500" and trims to "2.5", while 3 trims to "3"; the text keeps
    // a '.' decimal point.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative rounds to "-0.000", which trims to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString formatPesos(double value)
{
    const double pesos = round(value);
    return (pesos < 0 ? QStringLiteral("-$ ") : QStringLiteral("$ ")) + formatThousands(std::fabs(pesos));
}

QString formatMonto(double value)
{
    // Decimals are shown only when cents survive rounding to two places: 1500.004 gives "1.500",
    // while 1500.25 gives "1.500,25".
    return formatThousands(value, round(value, 2) != round(value));
}

QString formatCantidad(double value, bool pesable)
{
    // Weighed quantities always show three decimals (1.5 → "1,500"); a "-0.000" loses its sign.
    if (!pesable && round(value, 3) == std::trunc(round(value, 3)))
        return formatThousands(value);
    const QString plain = QString::number(round(value, 3), 'f', 3);
    return groupThousands(plain == QStringLiteral("-0.000") ? plain.mid(1) : plain);
}

std::optional<double> parse(const QString& text)
{
    // Digits with "." between groups of three; a first group of 0 ("0.250") is a decimal point.
    static const QRegularExpression grouped(QStringLiteral("^[1-9]\\d{0,2}(\\.\\d{3})+$"));
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    QString whole = t;
    QString fraction;
    // A comma is the decimal separator: "1.234,5" gives whole "1.234", regrouped below, and
    // fraction "5"; ",5" reads as 0.5, and "1," fails because the fraction is empty.
    if (const qsizetype comma = t.indexOf(QLatin1Char(',')); comma >= 0) {
        whole = t.left(comma);
        fraction = t.mid(comma + 1);
        if (whole.isEmpty())
            whole = QStringLiteral("0");
        if (!digits.match(fraction).hasMatch())
            return std::nullopt;
    } else if (!grouped.match(t).hasMatch() && t.count(QLatin1Char('.')) == 1) {
        // A single '.' that is not a thousands group is a decimal point: "0.250" → 0.25, ".5" →
        // 0.5, while "1.250" matched the grouping and reads as 1250.
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        whole = dot == 0 ? QStringLiteral("0") : t.left(dot);
        fraction = t.mid(dot + 1);
        if (!digits.match(fraction).hasMatch())
            return std::nullopt;
    }
    // Dots that do not form a valid grouping, as in "12.34.567", fail the digits check below.
    if (grouped.match(whole).hasMatch())
        whole.remove(QLatin1Char('.'));
    if (!digits.match(whole).hasMatch())
        return std::nullopt;
    bool ok = false;
    const QString plain = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> parseWhole(const QString& text)
{
    const std::optional<double> value = parse(text);
    // "12,0" gives 12; "12,5" gives no value.
    return value && *value == std::trunc(*value) ? value : std::nullopt;
}

}  // namespace abarrix::money
