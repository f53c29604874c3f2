#pragma once

#include <QString>

namespace abarrix {

struct AppContext;
class SegundoUsuario;

// Privilege levels (USUARIOS.PRIVILEGIO): 0 cashier, 1 supervisor, 2 owner, 3 super user. An
// operation of level n accepts any user of level n or above.

// May the current user run an operation of `nivel`? When not, offers to let a second user of
// that level authorise it. On success UsuarioAutoriza names who authorised it.
bool Verifica_Privilegios(AppContext& ctx, SegundoUsuario& segundo, int nivel);

// Makes `usuario` enter the password again (the user box pre-filled with that name); true only
// when that same user did.
bool Verifica_Persona(AppContext& ctx, SegundoUsuario& segundo, const QString& usuario);

// The check of the clean-up operations: a user of exactly `nivel` (the current one, or the one
// who authorised the operation at hand) confirms the password; anyone else needs a second user
// of at least `nivel`. Database errors propagate as DbError.
bool Verifica_Limpieza(AppContext& ctx, SegundoUsuario& segundo, int nivel);

}  // namespace abarrix
