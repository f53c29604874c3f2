/*
 * Verifies Ed25519 detached signatures with libsodium, either over bytes in memory or over a file
 * and its .sig companion. verifyFileSignature decodes the key, reads both files and hands them to
 * verifySignature.
 */
#include "platform/Signature.h"

#include "platform/DataRoot.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace abarrix::platform {

namespace {

bool readAll(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

}  // namespace

bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    // sodium_init may run on every call, since after the first it only reports that it was already
    // done. The sizes are checked first because the verify call reads exactly those lengths.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES
        || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
        == 0;
}

QString signatureFile(const QString& file)
{
    const QFileInfo info(file);
    return findCaseInsensitive(info.path(), info.fileName() + QStringLiteral(".sig"));
}

bool verifyFileSignature(const QString& file, const QString& publicKeyBase64, QByteArray* contents)
{
    // A decoding error aborts to an empty optional instead of yielding partial bytes.
    const auto key = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    QByteArray data;
    QByteArray signature;
    if (!key || !readAll(file, data) || !readAll(signatureFile(file), signature)
        || !verifySignature(data, signature, *key))
        return false;
    // contents is written only after verification succeeds, so a failed check leaves it as it was.
    if (contents)
        *contents = data;
    return true;
}

}  // namespace abarrix::platform
