#pragma once

#include <QByteArray>
#include <QString>

namespace abarrix::platform {

// Writes raw bytes (text and escape codes) to a printer "port": a device path such as
// /dev/usb/lp0 or /dev/ttyUSB0, a plain file (appended to), or a CUPS raw queue written as
// "cups:NAME"; a relative path is taken inside the data root. True when everything was handed over; otherwise `error` says why.
bool EscribirPuerto(const QString& puerto, const QByteArray& datos, QString* error = nullptr);

}  // namespace abarrix::platform
