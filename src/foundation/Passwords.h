#pragma once

#include <QString>

namespace abarrix {

// Operator passwords are kept as salted Argon2id hashes. Older databases hold them scrambled
// (see scramble()); such a value still logs in and is replaced by a hash at that login.

// A new Argon2id hash of the password, with its own random salt and the cost parameters inside.
// Throws std::runtime_error when the hash cannot be computed (out of memory).
QString HashClave(const QString& clave);

// True when the stored value is an Argon2id hash rather than a scrambled password.
bool EsHashClave(const QString& guardada);

enum class ComparacionClave {
    Distinta,
    Igual,         // against a hash
    IgualAntigua,  // against a scrambled value: replace it by a hash
};

// Compares a typed password with the stored value of USUARIOS.PASSWORD.
ComparacionClave CompararClave(const QString& tecleada, const QString& guardada);

}  // namespace abarrix
