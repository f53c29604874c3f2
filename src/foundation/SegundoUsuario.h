#pragma once

#include <QString>

namespace abarrix {

// Asks for a second user's password to authorise one operation (the password screen in
// second-user mode). The screens provide it; tests script it.
class SegundoUsuario {
public:
    virtual ~SegundoUsuario() = default;
    // Shows the password screen in second-user mode, with `usuarioPrefijado` in the user box
    // when given. True when the check succeeded; then ctx.UsuarioAlterno and
    // ctx.PrivilegioAlterno name the user who entered the password.
    virtual bool pedir(const QString& usuarioPrefijado = {}) = 0;
};

}  // namespace abarrix
