/*
 * Hashes operator passwords into libsodium's Argon2id string format and checks a typed password
 * against either that format or the older scrambled form. EsHashClave tells the two forms apart by
 * prefix, which is how CompararClave picks the comparison. libsodium is initialised before each
 * use of it.
 */
#include "foundation/Passwords.h"

#include "data/ConexionBD.h"

#include <sodium.h>

#include <stdexcept>

namespace abarrix {

namespace {

// The prefix that crypto_pwhash_str puts on strings made with the Argon2id algorithm.
const QLatin1String kPrefijoArgon2id("$argon2id$");

void iniciarSodium()
{
    // Safe to call more than once and from any thread; only a broken system fails here.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace

QString HashClave(const QString& clave)
{
    iniciarSodium();
    const QByteArray bytes = clave.toUtf8();
    // Holds the NUL-terminated hash string with its salt and cost parameters; fromLatin1 reads it
    // up to the NUL.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

bool EsHashClave(const QString& guardada)
{
    return guardada.startsWith(kPrefijoArgon2id);
}

ComparacionClave CompararClave(const QString& tecleada, const QString& guardada)
{
    // A value without the prefix is compared as a scrambled string; IgualAntigua tells the caller
    // to store a new hash.
    if (!EsHashClave(guardada))
        return scramble(tecleada) == guardada ? ComparacionClave::IgualAntigua
                                              : ComparacionClave::Distinta;
    iniciarSodium();
    const QByteArray hash = guardada.toLatin1();
    const QByteArray bytes = tecleada.toUtf8();
    // Verification returns 0 only on a match; a malformed stored hash also ends as Distinta.
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
            == 0
        ? ComparacionClave::Igual
        : ComparacionClave::Distinta;
}

}  // namespace abarrix
