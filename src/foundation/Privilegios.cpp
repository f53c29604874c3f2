/*
 * Decides whether an operation of a privilege level may run, from the current user's level or a
 * second user entered through SegundoUsuario, whose name and level are read from
 * ctx.UsuarioAlterno and ctx.PrivilegioAlterno after pedir() succeeds. On success UsuarioAutoriza
 * names who authorised it, which Verifica_Limpieza reads later.
 */
#include "foundation/Privilegios.h"

#include "foundation/AppContext.h"
#include "foundation/Login.h"
#include "foundation/Prompter.h"
#include "foundation/SegundoUsuario.h"

namespace abarrix {

namespace {

// The current user lacks the level: a second user may authorise the operation.
bool autorizaOtroUsuario(AppContext& ctx, SegundoUsuario& segundo, int nivel)
{
    ctx.prompter.information(QStringLiteral("Usuario Sin Privilegio para esta Operación."));
    if (!ctx.prompter.question(QStringLiteral("Desea Ingresar Otro Usuario para esta Operación?")))
        return false;
    if (!segundo.pedir())
        return false;
    // The second user must reach the level as well; on any refusal UsuarioAutoriza is left as it
    // was.
    if (ctx.PrivilegioAlterno < nivel) {
        ctx.prompter.information(QStringLiteral("Usuario sin privilegio para esta operación."));
        return false;
    }
    ctx.UsuarioAutoriza = ctx.UsuarioAlterno;
    return true;
}

}  // namespace

bool Verifica_Privilegios(AppContext& ctx, SegundoUsuario& segundo, int nivel)
{
    // Any level at or above passes: a supervisor (1) runs operations of level 0 and 1.
    if (ctx.PrivilegioActual >= nivel) {
        ctx.UsuarioAutoriza = ctx.UsuarioActual;
        return true;
    }
    return autorizaOtroUsuario(ctx, segundo, nivel);
}

bool Verifica_Persona(AppContext& ctx, SegundoUsuario& segundo, const QString& usuario)
{
    if (!segundo.pedir(usuario)) {
        ctx.prompter.information(QStringLiteral("Imposible realizar operación sin clave actual."));
        return false;
    }
    // pedir() can succeed for a name other than the one pre-filled; this check rejects it.
    if (ctx.UsuarioAlterno != usuario) {
        ctx.prompter.information(QStringLiteral("Imposible realizar operación sin clave de usuario actual."));
        return false;
    }
    return true;
}

bool Verifica_Limpieza(AppContext& ctx, SegundoUsuario& segundo, int nivel)
{
    bool autorizaTieneNivel = false;
    if (!ctx.UsuarioAutoriza.isEmpty()) {
        const auto fila = BuscarUsuario(ctx.db, ctx.UsuarioAutoriza);
        // Exact equality, not at least: an owner (2) who authorised the operation does not count
        // for a level-1 clean-up. BuscarUsuario's DbError is not caught.
        autorizaTieneNivel = fila && fila->privilegio == nivel;
    }
    if (ctx.PrivilegioActual == nivel || autorizaTieneNivel) {
        ctx.prompter.warning(QStringLiteral("Por favor reingrese su password para verficar su identidad."));
        return Verifica_Persona(ctx, segundo, ctx.UsuarioAutoriza);
    }
    return autorizaOtroUsuario(ctx, segundo, nivel);
}

}  // namespace abarrix
