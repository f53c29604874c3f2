#pragma once

#include "data/Database.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace abarrix::test {

// Writes a file, creating its folder; fails the running test when it cannot.
void writeFile(const QString& path, const QByteArray& data);
// The file's contents; empty when it cannot be read.
QByteArray readFile(const QString& path);

bool tableExists(Database& db, const QString& table);

// An Ed25519 key pair made for one test, standing in for the shop's signing key.
class SigningKey {
public:
    SigningKey();
    QByteArray publicKey() const { return m_public; }
    QString publicKeyBase64() const { return QString::fromLatin1(m_public.toBase64()); }
    // The detached signature of `data` (64 bytes).
    QByteArray sign(const QByteArray& data) const;

private:
    QByteArray m_public;
    QByteArray m_secret;
};

}  // namespace abarrix::test
