#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace abarrix::reports {

// Dates and times as the user types them: "d/m/yyyy" or "d/m/yy" (a two-digit year is taken in
// the 2000s below 50, in the 1900s from 50), and "h:mm" or "h:mm:ss". Invalid when they do not
// name a real day or time (the 31st of February is refused).
QDate leerFecha(const QString& texto);
QTime leerHora(const QString& texto);

// A date text, a blank and a time text; the date alone is midnight. Invalid when either part
// is.
QDateTime leerFechaHora(const QString& texto);

// Today as the options dialog writes it: "d/mm/yyyy".
QString textoFecha(const QDate& fecha);

}  // namespace abarrix::reports
