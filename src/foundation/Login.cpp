/*
 * Handles login against the USUARIOS table: it creates the owner account on an empty table, looks
 * up a row by exact name and checks the typed credentials. Ingreso::Validar looks the user up,
 * compares the password through CompararClave, rejects closed accounts, stores a new hash for a
 * password held in the older form, and records the user in the principal or alternate slots of the
 * AppContext. Each rejection except an empty name or a read error goes through fallo, which shows
 * the message and counts the failure. LimpiezaPrimerIngreso clears this register's pending sale
 * lines once per run.
 */
#include "foundation/Login.h"

#include "data/Database.h"
#include "data/IniFile.h"
#include "foundation/AppContext.h"
#include "foundation/Passwords.h"
#include "foundation/Prompter.h"
#include "foundation/SinEspera.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

// Compared with ==, so with the count never reset, failures 1 and 2 return the caller's result,
// the third returns Cerrar, and a fourth or later returns the caller's result again.
constexpr int kFallosQueCierran = 3;
constexpr int kPrivilegioDueno = 3;
constexpr qsizetype kLargoUsuario = 15;  // USUARIOS.USUARIO

}  // namespace

QString UsuarioDueno()
{
    return QStringLiteral("dueño");
}

QString ClaveInicial(const IniFile& ini)
{
    const QString clave = ini.value(QStringLiteral("Inicio"), QStringLiteral("ClaveInicial"));
    // An empty value is treated as unset, so the owner's first password is never empty.
    return clave.isEmpty() ? QStringLiteral("12345") : clave;
}

bool SembrarDueno(AppContext& ctx, const QString& clave)
{
    // Quick exit when USUARIOS has any row; the insert below still checks again on its own.
    if (ctx.db.scalar(QStringLiteral("select count(*) from USUARIOS")).toInt() > 0)
        return false;
    // The condition is repeated in the insert so two registers starting together on a new
    // database cannot both add an owner.
    QSqlQuery q = ctx.db.exec(
        QStringLiteral("insert into USUARIOS (USUARIO, PASSWORD, PRIVILEGIO, ESTADO) "
                       "select :usuario, :password, :privilegio, 0 from RDB$DATABASE "
                       "where not exists (select 1 from USUARIOS)"),
        {{QStringLiteral("usuario"), UsuarioDueno()},
         {QStringLiteral("password"), HashClave(clave)},
         {QStringLiteral("privilegio"), kPrivilegioDueno}});
    // Zero rows means another register's insert came between the count and this statement.
    return q.numRowsAffected() > 0;
}

std::optional<FilaUsuario> BuscarUsuario(Database& db, const QString& usuario)
{
    // No longer name can be stored; the engine would refuse to compare it.
    if (usuario.size() > kLargoUsuario)
        return std::nullopt;
    QSqlQuery q = db.exec(
        QStringLiteral("select USUARIO, PASSWORD, PRIVILEGIO, ESTADO from USUARIOS where USUARIO = :usuario"),
        {{QStringLiteral("usuario"), usuario}});
    // The engine ignores trailing blanks when comparing; the login name must match exactly.
    while (q.next()) {
        // E.g. typing "ana " may match a stored "ana" in the engine's comparison, but fails here,
        // so the loop goes on and the name counts as unknown.
        if (q.value(0).toString() == usuario)
            return FilaUsuario{q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()};
    }
    return std::nullopt;
}

Ingreso::Ingreso(AppContext& ctx) : m_ctx(ctx) {}

ResultadoValidar Ingreso::fallo(const QString& mensaje, ResultadoValidar siContinua)
{
    m_ctx.prompter.information(mensaje);
    ++m_fallos;
    return m_fallos == kFallosQueCierran ? ResultadoValidar::Cerrar : siContinua;
}

ResultadoValidar Ingreso::Validar(ModoIngreso modo, const QString& usuario, const QString& password)
{
    // An empty name is reported but not counted as a failure.
    if (usuario.isEmpty()) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar un Usuario para entrar al Sistema."));
        return ResultadoValidar::UsuarioVacio;
    }
    std::optional<FilaUsuario> fila;
    // A read failure is reported but not counted, and the screen stays open.
    try {
        fila = BuscarUsuario(m_ctx.db, usuario);
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo leer la tabla de usuarios.\n") + e.message());
        return ResultadoValidar::ErrorBaseDatos;
    }
    if (!fila)
        return fallo(QStringLiteral("Usuario no registrado en el Sistema."),
                     ResultadoValidar::UsuarioDesconocido);

    // Any result other than Distinta means the password is right; IgualAntigua also marks the
    // stored value to be rewritten below.
    const ComparacionClave comparacion = CompararClave(password, fila->password);
    if (comparacion == ComparacionClave::Distinta)
        return fallo(QStringLiteral("Password Inválido."), ResultadoValidar::PasswordInvalido);
    // Told only to whoever knows the password, so a closed account is not revealed to others.
    if (fila->estado == kEstadoCerrado)
        return fallo(QStringLiteral("Usuario con acceso cerrado. Consulte al dueño del negocio."),
                     ResultadoValidar::UsuarioCerrado);
    // Rewriting comes after the closed-account check, so a closed account's stored value is left
    // as it is.
    if (comparacion == ComparacionClave::IgualAntigua)
        actualizarHashAntiguo(usuario, password);

    // SegundoUsuario fills only the alternate slot, so the logged-in user stays in place while
    // another authorises.
    if (modo == ModoIngreso::Principal) {
        m_ctx.UsuarioActual = usuario;
        m_ctx.PrivilegioActual = fila->privilegio;
    } else {
        m_ctx.UsuarioAlterno = usuario;
        m_ctx.PrivilegioAlterno = fila->privilegio;
    }
    return ResultadoValidar::Exito;
}

void Ingreso::actualizarHashAntiguo(const QString& usuario, const QString& password)
{
    try {
        // Replaces the older stored value with HashClave of the password just verified.
        m_ctx.db.exec(QStringLiteral("update USUARIOS set PASSWORD = :password where USUARIO = :usuario"),
                      {{QStringLiteral("password"), HashClave(password)},
                       {QStringLiteral("usuario"), usuario}});
    } catch (const DbError&) {
        // The password was right, so the login goes on; the old value is replaced at a later
        // login instead.
    }
}

bool Ingreso::LimpiezaPrimerIngreso()
{
    // The flag is set only on success, so a failed cleanup is tried again by a later call.
    if (m_limpiezaHecha)
        return true;
    try {
        // The tables are cleared in turn, with CajaActual bound to the placeholder; the first
        // DbError stops the loop.
        for (const char* tabla : {"TMPVENTA", "TMPVENT2", "TMPVENT3"})
            EjecutarSinEspera(m_ctx.db,
                              QStringLiteral("delete from %1 where CAJA = ?").arg(QLatin1String(tabla)),
                              m_ctx.CajaActual);
    } catch (const DbError&) {
        // Any DbError, whatever its cause, gives this same message.
        m_ctx.prompter.information(QStringLiteral("Programa en Ejecución. Imposible Abrir."));
        return false;
    }
    m_limpiezaHecha = true;
    return true;
}

}  // namespace abarrix
