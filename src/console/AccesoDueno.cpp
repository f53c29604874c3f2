/*
 * Decides whether a console login belongs to an owner: the user row is looked up, then its state,
 * password and privilege are checked in that order.
 */
#include "console/AccesoDueno.h"

#include "foundation/Login.h"
#include "foundation/Passwords.h"

namespace abarrix::consola {

namespace {
constexpr int kPrivilegioDueno = 3;
}

ResultadoDueno VerificarDueno(Database& db, const QString& usuario, const QString& clave)
{
    const std::optional<FilaUsuario> fila = BuscarUsuario(db, usuario);
    if (!fila || fila->estado == kEstadoCerrado || CompararClave(clave, fila->password) == ComparacionClave::Distinta)
        return ResultadoDueno::ClaveInvalida;
    // Any privilege of 3 or more passes, so 3 and 4 both give Aceptado.
    return fila->privilegio >= kPrivilegioDueno ? ResultadoDueno::Aceptado : ResultadoDueno::SinPrivilegio;
}

QString MensajeDueno(ResultadoDueno resultado)
{
    switch (resultado) {
    case ResultadoDueno::ClaveInvalida: return QStringLiteral("Usuario o clave no válidos.");
    case ResultadoDueno::SinPrivilegio:
        return QStringLiteral("Sólo el dueño puede entrar a la Consola de Seguridad.");
    case ResultadoDueno::Aceptado: break;
    }
    // Aceptado has no message, so it gets an empty text.
    return {};
}

}  // namespace abarrix::consola
