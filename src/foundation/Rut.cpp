/*
 * Computes a RUT's check character by the modulo-11 rule and formats a RUT with thousands dots and
 * a dash before that character.
 */
#include "foundation/Rut.h"

namespace abarrix {

QString ValidaRut(const QString& numero)
{
    // Weights 2..7 repeating, from the rightmost digit; the remainder of the sum by 11 picks the
    // character.
    int suma = 0;
    int peso = 2;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        const QChar c = numero[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        suma += (c.unicode() - '0') * peso;
        peso = peso == 7 ? 2 : peso + 1;
    }
    // For "12345678": 8·2+7·3+6·4+5·5+4·6+3·7+2·2+1·3 = 138, 138 % 11 = 6, 11 − 6 = 5, so "5".
    const int resto = suma % 11;
    if (resto == 0)
        return QStringLiteral("0");
    if (resto == 1)
        return QStringLiteral("K");
    return QString::number(11 - resto);
}

QString FormatoRut(const QString& rut)
{
    QString limpio;
    for (const QChar c : rut.trimmed())
        if (c.isDigit() || c.toUpper() == QLatin1Char('K'))
            limpio += c.toUpper();
    // With fewer than two digits or K there is no number and check character, so the input is
    // returned unchanged.
    if (limpio.size() < 2)
        return rut;
    QString numero = limpio.chopped(1);
    // Dots go in from the right: "12345678" gets one at 5 ("12345.678"), then at 2 ("12.345.678").
    for (qsizetype i = numero.size() - 3; i > 0; i -= 3)
        numero.insert(i, QLatin1Char('.'));
    return numero + QLatin1Char('-') + limpio.back();
}

}  // namespace abarrix
