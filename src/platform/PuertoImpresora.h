#pragma once

#include <QByteArray>
#include <QString>

namespace abarrix::platform {

// Writes raw bytes (text and printer control codes) to a printer "port": a device path
// ("/dev/usb/lp0", "/dev/ttyUSB0"), a plain file (replaced, as a port opened for writing was),
// or a CUPS queue written "cups:NAME", sent raw with `lp -d NAME -o raw`.
// Returns false and fills `error` when the port is empty or cannot be written.
bool escribirPuerto(const QString& puerto, const QByteArray& datos, QString* error = nullptr);

}  // namespace abarrix::platform
