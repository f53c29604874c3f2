#pragma once

#include <QList>
#include <QString>

class QStorageInfo;

namespace abarrix::platform {

// A mounted volume as the folder chooser lists it.
struct Volumen {
    QString carpeta;  // its root folder
    bool extraible;   // a USB stick or card
};

// Removable media: desktops mount them below /media, /run/media or /mnt, ready and writable.
bool esExtraible(const QStorageInfo& volumen);

// The mounted volumes that hold files (the system's pseudo file systems left out), removable
// ones first, each group by folder.
QList<Volumen> volumenesMontados();

}  // namespace abarrix::platform
