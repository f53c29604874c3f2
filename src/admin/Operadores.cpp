/*
 * Checks and stores operator accounts in USUARIOS. ConfirmacionClave is a small state machine over
 * two password entries: the first is held until an equal second entry confirms it, and a mismatch
 * starts over. MantOperadores checks boxes on Enter and runs verificar before a save. Saves and
 * deletes run in a transaction that first locks the rows of operators of level kNivelOperadores or
 * more, so that dejaSinAdministrador counts the remaining open ones on rows no other register can
 * change before the commit. Passwords reach the table only through HashClave.
 */
#include "admin/Operadores.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Login.h"
#include "foundation/Passwords.h"
#include "foundation/Prompter.h"
#include "foundation/Rut.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

// The level that opens the operators screen.
constexpr int kNivelOperadores = 2;
// A shorter first entry is refused with Paso::Corta and nothing is held.
constexpr int kLargoMinimoClave = 3;

// Blank means empty or whitespace only.
bool vacio(const QString& s)
{
    return s.trimmed().isEmpty();
}

// Locks the rows of the operators who may manage operators until the transaction ends, so two
// registers cannot each close one of the last two of them.
void bloquearAdministradores(Database& db)
{
    QSqlQuery q = db.exec(QStringLiteral("select USUARIO from USUARIOS where PRIVILEGIO >= :n with lock"),
                          {{"n", kNivelOperadores}});
    // The rows are only walked to take the locks; nothing is read from them.
    while (q.next()) {
    }
}

}  // namespace

// Also drops any confirmed password, so nueva() is empty afterwards.
void ConfirmacionClave::reiniciar()
{
    m_primeraPendiente = true;
    m_confirmada = false;
    m_primera.clear();
    m_nueva.clear();
}

// Both entries are cleared and then marked confirmed, so confirmed with an empty nueva() means the
// stored password stays.
void ConfirmacionClave::conservar()
{
    reiniciar();
    m_confirmada = true;
}

ConfirmacionClave::Paso ConfirmacionClave::entrar(AppContext& ctx, const QString& texto)
{
    // First entry: one that is too short stays pending; otherwise it is held and the second entry
    // is asked for.
    if (m_primeraPendiente) {
        if (texto.size() < kLargoMinimoClave) {
            ctx.prompter.information(QStringLiteral("Largo mínimo de la clave es 3 caracteres. Ingrese nuevamente."));
            return Paso::Corta;
        }
        m_primera = texto;
        m_primeraPendiente = false;
        m_confirmada = false;
        ctx.prompter.information(QStringLiteral("Por Favor, Ingrese Nuevamente la Clave."));
        return Paso::OtraVez;
    }
    // A mismatch clears the held entry, so input starts again from the first entry.
    if (texto != m_primera) {
        ctx.prompter.information(QStringLiteral("Clave Distinta. Por Favor Ingrese Nuevamente Su Clave."));
        reiniciar();
        return Paso::Distinta;
    }
    // Both entries match: the password moves to m_nueva, and the next entrar begins a new first
    // entry.
    m_nueva = m_primera;
    m_primera.clear();
    m_primeraPendiente = true;
    m_confirmada = true;
    return Paso::Confirmada;
}

MantOperadores::MantOperadores(AppContext& ctx) : m_ctx(ctx) {}

void MantOperadores::tell(const QString& text)
{
    m_ctx.prompter.information(text);
}

// The list index is the privilege level: 0 Cajero, 1 Supervisor, 2 Dueño, 3 SuperAdmin. The last
// is offered only from level 3 up.
QStringList MantOperadores::tiposAcceso(int privilegio)
{
    QStringList tipos{QStringLiteral("Cajero"), QStringLiteral("Supervisor"), QStringLiteral("Dueño")};
    if (privilegio >= 3)
        tipos << QStringLiteral("SuperAdmin");
    return tipos;
}

bool MantOperadores::hayOperadores()
{
    return m_ctx.db.scalar(QStringLiteral("select count(*) from USUARIOS")).toInt() > 0;
}

bool MantOperadores::aceptarLogin(const QString& login)
{
    if (login.isEmpty()) {
        tell(QStringLiteral("Debe Ingresar un Login de Usuario."));
        return false;
    }
    // Any row BuscarUsuario finds means the login is taken.
    if (BuscarUsuario(m_ctx.db, login)) {
        tell(QStringLiteral("Identificación de Usuario ya ingresado. Ingrese Otro."));
        return false;
    }
    tell(QStringLiteral("Identificación de Usuario Aceptada."));
    return true;
}

std::optional<QString> MantOperadores::aceptarRut(const QString& textoCaja)
{
    bool ok = false;
    // The box holds eight number positions, then the check character. A number part that cannot be
    // parsed counts as 0.
    qlonglong numero = textoCaja.left(8).trimmed().toLongLong(&ok);
    if (!ok || numero < 0)
        numero = 0;
    // The ninth position is the check character; a missing one is refused before ValidaRut is
    // called.
    const QString dv = textoCaja.mid(8, 1).trimmed();
    if (dv.isEmpty()) {
        tell(QStringLiteral("Rut No Válido. Ingrese Nuevamente."));
        return std::nullopt;
    }
    // Compared in upper case, yet stored as typed.
    if (dv.toUpper() != ValidaRut(QString::number(numero))) {
        tell(QStringLiteral("Rut Incorrecto. Ingrese Nuevamente."));
        return std::nullopt;
    }
    // Leading zeros drop out through the number conversion: "00345678" with "k" is stored as
    // "345678k".
    return QString::number(numero) + dv;
}

// Checks run in the screen's order and stop at the first failure, whose box is returned so the
// caller can focus it.
MantOperadores::Campo MantOperadores::verificar(const Operador& o, bool rutValidado, bool claveConfirmada)
{
    if (vacio(o.nombre)) {
        tell(QStringLiteral("Debe ingresar el Nombre del Cliente."));
        return Campo::Nombre;
    }
    if (vacio(o.rut) || !rutValidado) {
        tell(QStringLiteral("Debe Ingresar el Rut del Cliente."));
        return Campo::Rut;
    }
    if (vacio(o.fono)) {
        tell(QStringLiteral("Debe ingresar el teléfono del cliente."));
        return Campo::Fono;
    }
    if (!claveConfirmada) {
        tell(QStringLiteral("Debe ingresar la Clave de Acceso."));
        return Campo::Clave;
    }
    if (vacio(o.direccion)) {
        tell(QStringLiteral("Debe ingresar la dirección del cliente."));
        return Campo::Direccion;
    }
    // The privilege must index the caller's own list: a level-2 operator gets three types, so
    // level 3 is refused.
    if (o.privilegio < 0 || o.privilegio >= tiposAcceso(m_ctx.PrivilegioActual).size()) {
        tell(QStringLiteral("Tipo de Acceso no permitido para su nivel de usuario."));
        return Campo::TipoAcceso;
    }
    return Campo::Ninguno;
}

// An operator of equal level is editable.
bool MantOperadores::puedeEditar(const Operador& o)
{
    if (o.privilegio <= m_ctx.PrivilegioActual)
        return true;
    tell(QStringLiteral("No puede modificar un Usuario de nivel superior al suyo."));
    return false;
}

// `privilegio` and `estado` are the values the change would set. A change that keeps the operator
// at level 2 or more and open is always allowed. Otherwise the other open operators of level 2 or
// more are counted; a NULL ESTADO counts as open. The change is refused only when there are none
// and the operator is an open administrator now.
bool MantOperadores::dejaSinAdministrador(const QString& usuario, int privilegio, int estado)
{
    if (privilegio >= kNivelOperadores && estado != kEstadoCerrado)
        return false;
    const int otros = m_ctx.db
                          .scalar(QStringLiteral("select count(*) from USUARIOS where PRIVILEGIO >= :n "
                                                 "and coalesce(ESTADO, 0) <> :cerrado and USUARIO <> :u"),
                                  {{"n", kNivelOperadores}, {"cerrado", kEstadoCerrado}, {"u", usuario}})
                          .toInt();
    const auto actual = BuscarUsuario(m_ctx.db, usuario);
    const bool esAdministrador = actual && actual->privilegio >= kNivelOperadores && actual->estado != kEstadoCerrado;
    if (otros > 0 || !esAdministrador)
        return false;
    tell(QStringLiteral("Es el último Usuario que puede mantener Operadores: no puede cerrarse, bajar de "
                        "Tipo de Acceso ni eliminarse."));
    return true;
}

bool MantOperadores::grabar(const Operador& o, bool nuevo, const QString& clave, bool claveConfirmada,
                            bool rutValidado)
{
    if (verificar(o, rutValidado, claveConfirmada) != Campo::Ninguno)
        return false;
    try {
        Transaction trx(m_ctx.db);
        // The lock is taken before the count, so the count holds until the commit.
        bloquearAdministradores(m_ctx.db);
        // A new operator only adds a row, so only edits are checked.
        if (!nuevo && dejaSinAdministrador(o.usuario, o.privilegio, o.estado))
            return false;
        QVariantMap valores{{"u", o.usuario}, {"rut", o.rut},         {"nombre", o.nombre},
                            {"dir", o.direccion}, {"fono", o.fono}, {"priv", o.privilegio},
                            {"estado", o.estado}};
        if (nuevo) {
            // Only the hash is stored.
            valores.insert("clave", HashClave(clave));
            m_ctx.db.exec(QStringLiteral("insert into USUARIOS (USUARIO, PASSWORD, NOMBRE, RUT, DIRECCION, FONO, "
                                         "PRIVILEGIO, ESTADO) values (:u, :clave, :nombre, :rut, :dir, :fono, "
                                         ":priv, :estado)"),
                          valores);
        } else {
            m_ctx.db.exec(QStringLiteral("update USUARIOS set NOMBRE = :nombre, RUT = :rut, DIRECCION = :dir, "
                                         "FONO = :fono, PRIVILEGIO = :priv, ESTADO = :estado where USUARIO = :u"),
                          valores);
            // An empty clave keeps the stored hash; otherwise the new hash is written in the same
            // transaction.
            if (!clave.isEmpty())
                m_ctx.db.exec(QStringLiteral("update USUARIOS set PASSWORD = :clave where USUARIO = :u"),
                              {{"clave", HashClave(clave)}, {"u", o.usuario}});
        }
        trx.commit();
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No hubo Grabación.\n") + e.message());
        return false;
    }
    tell(QStringLiteral("Grabación Exitosa."));
    return true;
}

std::optional<Operador> MantOperadores::cargar(const QString& usuario)
{
    try {
        QSqlQuery q = m_ctx.db.exec(QStringLiteral("select USUARIO, RUT, NOMBRE, DIRECCION, FONO, PRIVILEGIO, ESTADO "
                                                   "from USUARIOS where USUARIO = :u"),
                                    {{"u", usuario}});
        // An unknown login gives nullopt without a message; a DbError is told and also gives
        // nullopt.
        if (!q.next())
            return std::nullopt;
        return Operador{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toInt(),    q.value(6).toInt()};
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return std::nullopt;
    }
}

bool MantOperadores::eliminar(const QString& usuario)
{
    const auto o = cargar(usuario);
    // An unknown operator, or one above the caller's level, means nothing is asked and nothing is
    // deleted.
    if (!o || !puedeEditar(*o))
        return false;
    if (!m_ctx.prompter.question(QStringLiteral("Desea Borrar el Usuario?"))) {
        tell(QStringLiteral("Usuario se mantiene en la Base."));
        return false;
    }
    try {
        Transaction trx(m_ctx.db);
        bloquearAdministradores(m_ctx.db);
        // -1 and kEstadoCerrado make a delete count like closing the account, so the last open
        // operator who may manage operators cannot be removed.
        if (dejaSinAdministrador(usuario, -1, kEstadoCerrado))
            return false;
        m_ctx.db.exec(QStringLiteral("delete from USUARIOS where USUARIO = :u"), {{"u", usuario}});
        trx.commit();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
    tell(QStringLiteral("Usuario Eliminado de la Base."));
    return true;
}

// Writes the hash in one statement, without a transaction or the administrator check, since
// neither privilege nor state changes.
bool MantOperadores::cambiarClave(const QString& usuario, const QString& clave)
{
    try {
        m_ctx.db.exec(QStringLiteral("update USUARIOS set PASSWORD = :clave where USUARIO = :u"),
                      {{"clave", HashClave(clave)}, {"u", usuario}});
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
    tell(QStringLiteral("Grabación Exitosa."));
    return true;
}

}  // namespace abarrix
