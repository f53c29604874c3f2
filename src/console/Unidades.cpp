/*
 * Collects each mounted volume that platform::esExtraible accepts and returns its root path with a
 * trailing slash.
 */
#include "console/Unidades.h"

#include "platform/Volumenes.h"

#include <QStorageInfo>

namespace abarrix::consola {

QStringList UnidadesExtraibles()
{
    QStringList unidades;
    for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes())
        if (platform::esExtraible(volumen))
            unidades << volumen.rootPath() + QLatin1Char('/');
    return unidades;
}

}  // namespace abarrix::consola
