#pragma once

#include <QByteArray>
#include <QString>

namespace abarrix::platform {

// True when `signature` is a valid Ed25519 detached signature of `data` made with the secret key
// of `publicKey` (32 bytes).
bool verifySignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// Checks `file` against its detached signature beside it, `file` + ".sig" (the 64 signature
// bytes), with a base64 public key. An empty or malformed key, or a missing file or signature,
// never verifies. On success the verified contents are returned through `contents`.
bool verifyFileSignature(const QString& file, const QString& publicKeyBase64, QByteArray* contents = nullptr);

// The signature file that goes with `file`.
QString signatureFile(const QString& file);

}  // namespace abarrix::platform
