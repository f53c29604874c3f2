/*
 * Installs and starts the updater program in the utilities folder; each step acts only on a file
 * whose signature checks against the public key in Config.Ini. A new copy arrives in the promotion
 * pictures folder. installDownloaded moves it into place with its signature, and start launches
 * the installed copy.
 */
#include "foundation/Updater.h"

#include "platform/Files.h"
#include "platform/Signature.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace abarrix::updater {

namespace {

const QString kProgram = QStringLiteral("DownElAbarrixP");

QString installedFile(const platform::DataRoot& root)
{
    return platform::findCaseInsensitive(root.utilities(), kProgram);
}

}  // namespace

QString publicKey(const platform::DataRoot& root)
{
    const QString ini = root.configIni();
    // Without Config.Ini the key is an empty string.
    if (!QFileInfo::exists(ini))
        return {};
    return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Actualizador/ClavePublica")).toString();
}

bool installDownloaded(const platform::DataRoot& root, const QString& publicKey)
{
    const QString downloaded = platform::findCaseInsensitive(root.promotionPictures(), kProgram);
    QByteArray program;
    if (!platform::verifyFileSignature(downloaded, publicKey, &program))
        return false;
    const QString downloadedSignature = platform::signatureFile(downloaded);
    const QString target = installedFile(root);
    // The signature goes first: an updater without its own signature would never run.
    if (!platform::copyFileReplacing(downloadedSignature, platform::signatureFile(target))
        || !platform::writeFileReplacing(target, program, QFileDevice::ExeOwner))
        return false;
    // The downloaded files are removed only after both copies succeed, so a failed install is
    // tried again on the next start.
    QFile::remove(downloaded);
    QFile::remove(downloadedSignature);
    return true;
}

std::unique_ptr<platform::LaunchedProcess> start(const platform::DataRoot& root, const QString& publicKey)
{
    const QString program = installedFile(root);
    // An unverified program is not launched, and start-up then has no updater to end.
    if (!platform::verifyFileSignature(program, publicKey))
        return nullptr;
    return platform::LaunchedProcess::start(program, {}, root.utilities());
}

}  // namespace abarrix::updater
