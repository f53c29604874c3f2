#pragma once

#include "platform/DataRoot.h"
#include "platform/LaunchedProcess.h"

#include <QString>

#include <memory>

namespace abarrix::updater {

// The shop's updater program DownElAbarrixP lives in utilitarios; a new version is downloaded
// into IMAGENES/Promocion. Either runs only when its detached signature (the file name followed
// by ".sig") verifies against the public key the shop configured in Config.Ini, section
// [Actualizador], key ClavePublica (base64). Without a key nothing is installed or started.

QString publicKey(const platform::DataRoot& root);

// Moves a downloaded updater whose signature verifies over the installed one, with its
// signature; one that does not verify is left where it is. True when one was installed.
bool installDownloaded(const platform::DataRoot& root, const QString& publicKey);

// Starts the installed updater when its signature verifies; null otherwise (a missing updater
// is no error).
std::unique_ptr<platform::LaunchedProcess> start(const platform::DataRoot& root, const QString& publicKey);

}  // namespace abarrix::updater
