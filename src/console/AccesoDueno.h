#pragma once

#include <QString>

namespace abarrix {
class Database;
}

namespace abarrix::consola {

// Started from the desktop menu rather than from the till, the console asks for an owner itself:
// otherwise any desktop user could restore or replace the shop's database.
enum class ResultadoDueno {
    Aceptado,
    ClaveInvalida,  // unknown user, wrong password or a closed account: one message for all
    SinPrivilegio,
};

// Checks a user and password against USUARIOS and the owner's privilege (3). Throws DbError.
ResultadoDueno VerificarDueno(Database& db, const QString& usuario, const QString& clave);

// The message for a result other than Aceptado.
QString MensajeDueno(ResultadoDueno resultado);

}  // namespace abarrix::consola
