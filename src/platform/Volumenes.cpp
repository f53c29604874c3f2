#include "platform/Volumenes.h"

#include <QStorageInfo>
#include <algorithm>

namespace abarrix::platform {

bool esExtraible(const QStorageInfo& volumen)
{
    // Desktops mount removable media below these folders; the system's own disks live elsewhere.
    const QString raiz = volumen.rootPath();
    return volumen.isValid() && volumen.isReady() && !volumen.isReadOnly()
           && (raiz.startsWith(QLatin1String("/media/")) || raiz.startsWith(QLatin1String("/run/media/"))
               || raiz.startsWith(QLatin1String("/mnt/")));
}

QList<Volumen> volumenesMontados()
{
    QList<Volumen> volumenes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        // Pseudo file systems (proc, sysfs, tmpfs...) have no device behind them.
        if (!v.isValid() || !v.isReady() || !v.device().startsWith('/'))
            continue;
        volumenes.append({v.rootPath(), esExtraible(v)});
    }
    if (std::none_of(volumenes.cbegin(), volumenes.cend(), [](const Volumen& v) { return v.carpeta == QLatin1String("/"); }))
        volumenes.append({QStringLiteral("/"), false});  // the root always holds the home folders
    std::stable_sort(volumenes.begin(), volumenes.end(), [](const Volumen& a, const Volumen& b) {
        return a.extraible != b.extraible ? a.extraible : a.carpeta < b.carpeta;
    });
    return volumenes;
}

}  // namespace abarrix::platform
