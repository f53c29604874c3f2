/*
 * Parses dates and times as the user types them into Qt values and writes a date back as text.
 * leerFechaHora reuses leerFecha and leerHora, so all three accept the same shapes. Text that
 * misses the pattern, or names no real day or time, gives an invalid value rather than an error.
 */
#include "reports/TextoFecha.h"

#include <QRegularExpression>

namespace abarrix::reports {

QDate leerFecha(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})\s*$)"));
    const auto m = forma.match(texto);
    if (!m.hasMatch())
        return {};
    int anio = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        anio += anio < 50 ? 2000 : 1900;
    return QDate(anio, m.captured(2).toInt(), m.captured(1).toInt());
}

QTime leerHora(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
    const auto m = forma.match(texto);
    if (!m.hasMatch())
        return {};
    // Without seconds the third capture is empty and toInt gives 0, so "9:05" is 09:05:00.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString textoFecha(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("d/MM/yyyy"));
}

QDateTime leerFechaHora(const QString& texto)
{
    const QString limpio = texto.trimmed();
    // Only the first blank splits the text; further blanks before the time are trimmed below.
    const qsizetype blanco = limpio.indexOf(QLatin1Char(' '));
    const QDate fecha = leerFecha(blanco < 0 ? limpio : limpio.left(blanco));
    const QString hora = blanco < 0 ? QString() : limpio.mid(blanco + 1).trimmed();
    if (hora.isEmpty())
        return fecha.isValid() ? QDateTime(fecha, QTime(0, 0)) : QDateTime();
    const QTime t = leerHora(hora);
    return fecha.isValid() && t.isValid() ? QDateTime(fecha, t) : QDateTime();
}

}  // namespace abarrix::reports
