#pragma once

#include <QString>

namespace abarrix::platform {

// This PC's name, as the operating system reports it (the host name); empty if unknown.
QString computerName();

}  // namespace abarrix::platform
