#pragma once

#include "platform/DataRoot.h"

#include <QString>
#include <QStringList>

namespace abarrix::pictures {

// The shop's pictures arrive in utilitarios with the extension .Dat; the screens read copies
// with the extension .bmp beside them, which the program removes again.

// Copied at start-up, before any screen shows them.
const QStringList& startupPictures();  // Log1..Log4, Ini1, Ini2
// Every copy the program may make (the menu's ico1..ico4 included): all are gone after shutdown.
const QStringList& allPictures();

// Where the .bmp copy of a picture is (found ignoring letter case, as Windows did).
QString bmpFile(const platform::DataRoot& root, const QString& name);

// Copies each <name>.Dat present to <name>.bmp, overwriting; missing pictures are skipped.
void copyToBmp(const platform::DataRoot& root, const QStringList& names);
void removeBmp(const platform::DataRoot& root, const QStringList& names);

}  // namespace abarrix::pictures
