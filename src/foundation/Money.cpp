#include "foundation/Money.h"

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
    if (std::fabs(scaled - nearestHalf) < 1e-9 * std::max(1.0, std::fabs(scaled)))
        scaled = nearestHalf;
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(scaled);
    std::fesetround(mode);
    return r / scale + 0.0;  // + 0.0 turns -0 into 0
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
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    QString fraction;
    if (const qsizetype dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
        fraction = QLatin1Char(',') + digits.mid(dot + 1);
        digits.truncate(dot);
    }
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + digits + fraction;
}

}  // namespace abarrix::money
