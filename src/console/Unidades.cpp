#include "console/Unidades.h"

#include <QStorageInfo>

namespace abarrix::consola {

namespace {

bool esExtraible(const QStorageInfo& volumen)
{
    // Desktops mount removable media below these folders; the system's own disks live elsewhere.
    const QString raiz = volumen.rootPath();
    return volumen.isValid() && volumen.isReady() && !volumen.isReadOnly()
        && (raiz.startsWith(QLatin1String("/media/")) || raiz.startsWith(QLatin1String("/run/media/"))
            || raiz.startsWith(QLatin1String("/mnt/")));
}

}  // namespace

QStringList UnidadesExtraibles()
{
    QStringList unidades;
    for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes())
        if (esExtraible(volumen))
            unidades << volumen.rootPath() + QLatin1Char('/');
    return unidades;
}

}  // namespace abarrix::consola
