#pragma once

#include <QString>

#include <optional>

namespace abarrix {

struct AppContext;
class Database;
class IniFile;

// Who the password screen is asking for.
enum class ModoIngreso {
    Principal,       // the login at the start screen: sets UsuarioActual and PrivilegioActual
    SegundoUsuario,  // a user authorising one operation: sets UsuarioAlterno and PrivilegioAlterno
};

// What the password screen does after one validation.
enum class ResultadoValidar {
    Exito,               // close: the check succeeded
    Cerrar,              // close: the failure that brings the run's count to three
    UsuarioVacio,        // stay: clear the password, focus the user box
    UsuarioDesconocido,  // stay: clear the password, select the user box's text
    PasswordInvalido,    // stay: clear the password, focus the user box
    UsuarioCerrado,      // stay: the account is closed; clear the password, focus the user box
    ErrorBaseDatos,      // stay: the users could not be read (already reported)
};

// The login name of the owner account a new database starts with.
QString UsuarioDueno();

// The owner's first password and the password box's initial text: key ClaveInicial of section
// Inicio of Config.Ini, "12345" when it is not set.
QString ClaveInicial(const IniFile& ini);

// Creates the owner account (privilege 3, password `clave`, hashed) when USUARIOS has no row
// at all. True when it was created. Throws DbError.
bool SembrarDueno(AppContext& ctx, const QString& clave);

// A row of USUARIOS found by its exact login name (letter case and blanks count).
struct FilaUsuario {
    QString password;
    int privilegio = 0;
    int estado = 0;  // 0 open, 1 closed
};

// USUARIOS.ESTADO of an account that may no longer log in or authorise.
inline constexpr int kEstadoCerrado = 1;
std::optional<FilaUsuario> BuscarUsuario(Database& db, const QString& usuario);

// The login state of one program run, owned by main. Failed attempts are counted across every
// use of the password screen and never reset; only the failure that brings the count to exactly
// three closes the screen by itself.
class Ingreso {
public:
    explicit Ingreso(AppContext& ctx);

    // Checks the user and password typed on the password screen, tells the user what is wrong
    // and, on success, records who logged in according to `modo`.
    ResultadoValidar Validar(ModoIngreso modo, const QString& usuario, const QString& password);
    int Fallos() const { return m_fallos; }

    // Before the first login of the run: deletes this register's pending lines of the three
    // parallel sales (TMPVENTA, TMPVENT2, TMPVENT3), each committed at once. When another
    // running program holds those rows it says "Programa en Ejecución. Imposible Abrir." and
    // returns false: the program must end. Later calls do nothing and return true.
    bool LimpiezaPrimerIngreso();

private:
    ResultadoValidar fallo(const QString& mensaje, ResultadoValidar siContinua);
    void actualizarHashAntiguo(const QString& usuario, const QString& password);

    AppContext& m_ctx;
    int m_fallos = 0;
    bool m_limpiezaHecha = false;
};

}  // namespace abarrix
