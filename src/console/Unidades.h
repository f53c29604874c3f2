#pragma once

#include <QStringList>

namespace abarrix::consola {

// The removable drives mounted now (USB sticks and cards under /media, /run/media or /mnt), each
// as its folder with a trailing "/", so the copy's folder name can be appended to it.
QStringList UnidadesExtraibles();

}  // namespace abarrix::consola
