#pragma once

#include <QString>

namespace abarrix::platform {

// This PC's name, as the operating system reports it (the host name); empty if unknown.
QString computerName();

// True when `host` names this PC: empty, its name, localhost, or one of its own addresses
// (as a server on this PC is often given by its address on the shop's network).
bool isThisComputer(const QString& host);

}  // namespace abarrix::platform
