/*
 * Provides file helpers that fail the running test through QTest macros, a check for a table in
 * Firebird's catalogue, and a libsodium Ed25519 key pair made fresh for each test.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sodium.h>

namespace abarrix::test {

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // On failure QVERIFY2 returns from this function, so no write is attempted on a file that did
    // not open.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(data), data.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool tableExists(Database& db, const QString& table)
{
    // A count above zero means the catalogue has a relation with exactly this name.
    return db.scalar(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :t"),
                     {{QStringLiteral("t"), table}})
               .toInt()
        > 0;
}


SigningKey::SigningKey() : m_public(crypto_sign_PUBLICKEYBYTES, 0), m_secret(crypto_sign_SECRETKEYBYTES, 0)
{
    // sodium_init must succeed before any other libsodium call; it also returns non-negative when
    // already initialised, so making several keys works.
    if (sodium_init() < 0)
        qFatal("libsodium cannot start");
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(m_public.data()),
                        reinterpret_cast<unsigned char*>(m_secret.data()));
}

QByteArray SigningKey::sign(const QByteArray& data) const
{
    QByteArray signature(crypto_sign_BYTES, 0);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(m_secret.constData()));
    return signature;
}

}  // namespace abarrix::test
