#include "platform/Host.h"

#include <QSysInfo>

namespace abarrix::platform {

QString computerName()
{
    return QSysInfo::machineHostName().left(256);
}

}  // namespace abarrix::platform
