#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace abarrix {

struct AppContext;

// One operator as the maintenance screen edits it (USUARIOS), without the password.
struct Operador {
    QString usuario;
    QString rut;  // digits and check character, no dots or dash
    QString nombre;
    QString direccion;
    QString fono;
    int privilegio = 0;  // position in the access-type list
    int estado = 0;      // 0 "Habilitado", 1 "Cerrado"
};

// The two entries of a new password. The first must be 3 characters or more; the second must
// repeat it, otherwise the first is asked again.
class ConfirmacionClave {
public:
    enum class Paso {
        Corta,        // "Largo mínimo..." told; the first entry is asked again
        OtraVez,      // first entry kept, "Por Favor, Ingrese Nuevamente la Clave." told
        Distinta,     // "Clave Distinta..." told; the first entry is asked again
        Confirmada,   // both entries equal
    };

    // Starts over: the first entry is pending and the password counts as not confirmed.
    void reiniciar();
    // Marks the stored password as kept (a change where the box was not touched).
    void conservar();
    Paso entrar(AppContext& ctx, const QString& texto);

    bool confirmada() const { return m_confirmada; }
    bool primeraPendiente() const { return m_primeraPendiente; }
    // The new password, once both entries agreed; empty when the stored one is kept.
    QString nueva() const { return m_nueva; }

private:
    bool m_primeraPendiente = true;
    bool m_confirmada = false;
    QString m_primera;
    QString m_nueva;
};

// Operator maintenance: login and RUT entry, the checks before saving, save, delete and the
// password change of the operator logged in. Messages go through the context's prompter;
// database failures are told and leave nothing half written.
class MantOperadores {
public:
    enum class Campo { Ninguno, Nombre, Rut, Fono, Clave, Direccion, TipoAcceso };

    explicit MantOperadores(AppContext& ctx);

    // The access types an operator of `privilegio` may give: up to "Dueño", and "SuperAdmin"
    // for the highest level.
    static QStringList tiposAcceso(int privilegio);

    bool hayOperadores();
    // A new login (Enter on the login box): refused when empty or taken.
    bool aceptarLogin(const QString& login);
    // The stored RUT for the masked RUT box's text (8 digits, then the check character): the
    // number without leading zeros followed by the check character as typed.
    std::optional<QString> aceptarRut(const QString& textoCaja);

    // Checks before saving, in the screen's order; tells the first refusal and returns its box.
    Campo verificar(const Operador& o, bool rutValidado, bool claveConfirmada);
    // Checks and saves in one transaction; `clave` empty keeps the stored password. Also keeps
    // the shop from losing its last operator who may manage operators, and an operator from
    // granting more than their own level.
    bool grabar(const Operador& o, bool nuevo, const QString& clave, bool claveConfirmada, bool rutValidado);

    std::optional<Operador> cargar(const QString& usuario);
    // Asks "Desea Borrar el Usuario?" and deletes; true when deleted.
    bool eliminar(const QString& usuario);
    // The operator logged in gives themself a new password (already confirmed).
    bool cambiarClave(const QString& usuario, const QString& clave);

    // True when the operator logged in may edit `o` (nobody above their own level).
    bool puedeEditar(const Operador& o);

private:
    // Would the change leave no open operator of level 2 or more? Told when it would.
    bool dejaSinAdministrador(const QString& usuario, int privilegio, int estado);
    void tell(const QString& text);

    AppContext& m_ctx;
};

}  // namespace abarrix
