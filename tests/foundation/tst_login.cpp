/*
 * Tests the login rules of Ingreso::Validar, the three Verifica_ permission checks, seeding of the
 * first owner, the once-per-run clearing of a register's pending sale lines, and reading and
 * writing the Imagen section of Config.Ini. Fixture builds a fresh test database, an AppContext
 * and an Ingreso over it, and a scripted prompter that records every message shown.
 * ScriptedSegundoUsuario answers the second-user prompt from a queue of attempts, which it passes
 * to the same Ingreso::Validar. ConfigFixture provides a context over a data root that holds only
 * a Config.Ini and a database that is never opened. Most tests check the prompter's recorded texts
 * to see which messages appeared and in what order.
 */
#include "TestSupport.h"

#include "data/ConexionBD.h"
#include "data/IniFile.h"
#include "foundation/AppContext.h"
#include "foundation/Login.h"
#include "foundation/Passwords.h"
#include "foundation/Privilegios.h"
#include "foundation/SeccionImagen.h"
#include "foundation/SegundoUsuario.h"

#include <QDir>
#include <QFile>
#include <QQueue>
#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace abarrix;

namespace {

// Hashing is deliberately slow; each password is hashed once per test program.
QString hashed(const QString& clave)
{
    // Static, so the cache lasts for the whole test program and is shared by every test. It is
    // keyed by the clear password.
    static QHash<QString, QString> cache;
    if (!cache.contains(clave))
        cache.insert(clave, HashClave(clave));
    return cache.value(clave);
}

// The second-user prompt as a script: each request takes the next attempt, typed into the real
// validation. An attempt without a user name keeps the name the caller put in the box; no
// attempt at all means the user left with "&Salir".
class ScriptedSegundoUsuario : public SegundoUsuario {
public:
    // A null usuario keeps the pre-filled name. An empty but non-null name would be sent as typed.
    struct Intento {
        QString usuario;
        QString password;
    };

    explicit ScriptedSegundoUsuario(Ingreso& ingreso) : m_ingreso(ingreso) {}

    // Queues one answer. std::nullopt stands for leaving the prompt. Each call to pedir takes the
    // next answer in order.
    void expect(std::optional<Intento> intento) { m_intentos.enqueue(std::move(intento)); }

    bool pedir(const QString& usuarioPrefijado) override
    {
        // Records the pre-filled name before anything else, even for an unexpected prompt. This
        // lets tests check how often the prompt was asked, and with which name.
        prefijados << usuarioPrefijado;
        if (m_intentos.isEmpty()) {
            // A prompt with nothing queued fails the test and answers false, as if the user had
            // left.
            QTest::qFail("unexpected second-user prompt", __FILE__, __LINE__);
            return false;
        }
        const std::optional<Intento> intento = m_intentos.dequeue();
        if (!intento)
            return false;
        // Traced: an attempt {QString(), "x"} with the pre-filled name "super" validates "super"
        // with "x".
        const QString usuario = intento->usuario.isNull() ? usuarioPrefijado : intento->usuario;
        // Goes through Validar in SegundoUsuario mode, so the attempt is counted by Fallos, and on
        // success it fills the alternate user fields just as a real prompt would.
        return m_ingreso.Validar(ModoIngreso::SegundoUsuario, usuario, intento->password)
            == ResultadoValidar::Exito;
    }

    // Tests check this is false at the end, to prove every queued attempt was used.
    bool pending() const { return !m_intentos.isEmpty(); }
    QStringList prefijados;

private:
    // Refers to the fixture's Ingreso, which is declared, and so built, before this object.
    Ingreso& m_ingreso;
    QQueue<std::optional<Intento>> m_intentos;
};

// The member order matters. The database file lives under root, ctx takes root, db and prompter,
// ingreso takes ctx, and segundo takes ingreso. Members are built in declaration order, which the
// initialiser list follows.
class Fixture {
public:
    Fixture() : t(root.path() + "/db.fdb"), ctx(root.root(), t.db(), prompter), ingreso(ctx), segundo(ingreso) {}

    void addUser(const QString& usuario, const QString& guardada, int privilegio)
    {
        // Stores PASSWORD exactly as given, so callers pass a hash or a scrambled value. ESTADO 0
        // leaves the account open; the closed-account test sets it to 1.
        t.db().exec("insert into USUARIOS (USUARIO, PASSWORD, PRIVILEGIO, ESTADO) values (:u, :p, :v, 0)",
                    {{"u", usuario}, {"p", guardada}, {"v", privilegio}});
    }

    // The operators of a small shop, one per level.
    void addStaff()
    {
        // Levels 3 down to 0. There are two level-3 users, so one of them can authorise a level-3
        // action for a level-2 login.
        addUser("dueño", hashed("12345"), 3);
        addUser("jefe", hashed("j3"), 3);
        addUser("dueno2", hashed("d2"), 2);
        addUser("super", hashed("s1"), 1);
        addUser("cajero", hashed("abc"), 0);
    }

    QString stored(const QString& usuario)
    {
        // Reads back the stored value, so tests can see whether a login rewrote it.
        return t.db().scalar("select PASSWORD from USUARIOS where USUARIO = :u", {{"u", usuario}}).toString();
    }

    ResultadoValidar login(const QString& usuario, const QString& password,
                           ModoIngreso modo = ModoIngreso::Principal)
    {
        return ingreso.Validar(modo, usuario, password);
    }

    void addPendingLine(const QString& tabla, const QString& caja)
    {
        // The table name is formatted into the SQL because it cannot be a bound parameter. Callers
        // pass only names from kTablasPendientes.
        t.db().exec(QStringLiteral("insert into %1 (CAJA, CODIDBASICO, CANTIDAD) values (:c, '0001', 1)").arg(tabla),
                    {{"c", caja}});
    }

    int pendingLines(const QString& tabla, const QString& caja)
    {
        return t.db()
            .scalar(QStringLiteral("select count(*) from %1 where CAJA = :c").arg(tabla), {{"c", caja}})
            .toInt();
    }

    test::TempDataRoot root;
    test::TestDatabase t;
    test::ScriptedPrompter prompter;
    AppContext ctx;
    Ingreso ingreso;
    ScriptedSegundoUsuario segundo;
};

// A data root with this Config.Ini (none when the text is null) and no database.
class ConfigFixture {
public:
    // ctx gets the database that is never opened. The file is written only for non-null contenido,
    // so a null string leaves no Config.Ini at all, while an empty string writes an empty file.
    explicit ConfigFixture(const QString& contenido) : ctx(root.root(), db, prompter)
    {
        QFile file(root.root().configIni());
        if (!contenido.isNull() && file.open(QIODevice::WriteOnly))
            file.write(contenido.toUtf8());
    }

    IniFile ini()
    {
        IniFile ini(root.root().configIni());
        // A failed load fails the test but still returns the IniFile.
        if (!ini.load())
            QTest::qFail("Config.Ini cannot be read", __FILE__, __LINE__);
        return ini;
    }

    test::TempDataRoot root;
    test::ScriptedPrompter prompter;
    // Never opened. It exists only because AppContext needs a database.
    Database db{QStringLiteral("sin-abrir")};
    AppContext ctx;
};

// The tables of pending sale lines that the first login clears. The held-row test depends on this
// order.
const QStringList kTablasPendientes = {"TMPVENTA", "TMPVENT2", "TMPVENT3"};

const QString kSinPrivilegio = "Usuario Sin Privilegio para esta Operación.";
const QString kOtroUsuario = "Desea Ingresar Otro Usuario para esta Operación?";
const QString kSegundoSinPrivilegio = "Usuario sin privilegio para esta operación.";
const QString kReingrese = "Por favor reingrese su password para verficar su identidad.";

using Intento = ScriptedSegundoUsuario::Intento;

}  // namespace

// Lets both enums be used as QTest data columns and with QFETCH.
Q_DECLARE_METATYPE(ResultadoValidar)
Q_DECLARE_METATYPE(ModoIngreso)

class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void validar_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("password");
        QTest::addColumn<ResultadoValidar>("resultado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("fallos");

        const QString vacio = "Debe ingresar un Usuario para entrar al Sistema.";
        const QString noRegistrado = "Usuario no registrado en el Sistema.";
        const QString invalido = "Password Inválido.";
        using R = ResultadoValidar;
        // fallos is the expected Fallos() after a single attempt. An empty user name is refused
        // without being counted; every other refusal counts one.
        QTest::newRow("right user and password") << "dueño" << "12345" << R::Exito << QString() << 0;
        QTest::newRow("empty user is not a failure") << "" << "12345" << R::UsuarioVacio << vacio << 0;
        QTest::newRow("unknown user") << "nadie" << "12345" << R::UsuarioDesconocido << noRegistrado << 1;
        // User names match exactly: a different letter case, a trailing blank or extra length all
        // make the user unknown.
        QTest::newRow("user differing in letter case") << "Dueño" << "12345" << R::UsuarioDesconocido
                                                       << noRegistrado << 1;
        QTest::newRow("user with a trailing blank") << "cajero " << "abc" << R::UsuarioDesconocido
                                                    << noRegistrado << 1;
        QTest::newRow("user longer than any stored") << QString(20, 'a') << "abc" << R::UsuarioDesconocido
                                                     << noRegistrado << 1;
        QTest::newRow("wrong password against a hash") << "dueño" << "1234" << R::PasswordInvalido << invalido << 1;
        // Passwords are case sensitive, and an empty password is refused as invalid, not as
        // missing.
        QTest::newRow("password differing in letter case") << "cajero" << "ABC" << R::PasswordInvalido
                                                          << invalido << 1;
        QTest::newRow("empty password") << "cajero" << "" << R::PasswordInvalido << invalido << 1;
    }

    void validar()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, password);
        QFETCH(ResultadoValidar, resultado);
        QFETCH(QString, mensaje);
        QFETCH(int, fallos);

        Fixture f;
        f.addStaff();
        QCOMPARE(f.login(usuario, password), resultado);
        // Each refusal shows exactly one message, and a success shows none.
        QCOMPARE(f.prompter.texts(), mensaje.isNull() ? QStringList() : QStringList{mensaje});
        QCOMPARE(f.ingreso.Fallos(), fallos);
    }

    void successRecordsWhoByMode_data()
    {
        QTest::addColumn<ModoIngreso>("modo");
        QTest::newRow("main login") << ModoIngreso::Principal;
        QTest::newRow("second user") << ModoIngreso::SegundoUsuario;
    }

    void successRecordsWhoByMode()
    {
        QFETCH(ModoIngreso, modo);
        Fixture f;
        f.addStaff();
        f.ctx.UsuarioActual = "antes";
        f.ctx.PrivilegioActual = 1;
        f.ctx.UsuarioAlterno = "antes";
        f.ctx.PrivilegioAlterno = 1;

        QCOMPARE(f.login("dueno2", "d2", modo), ResultadoValidar::Exito);

        // Principal mode writes UsuarioActual and PrivilegioActual. SegundoUsuario mode writes
        // UsuarioAlterno and PrivilegioAlterno. The other pair keeps its preset value, and
        // UsuarioAutoriza stays empty.
        const bool principal = modo == ModoIngreso::Principal;
        QCOMPARE(f.ctx.UsuarioActual, principal ? "dueno2" : "antes");
        QCOMPARE(f.ctx.PrivilegioActual, principal ? 2 : 1);
        QCOMPARE(f.ctx.UsuarioAlterno, principal ? "antes" : "dueno2");
        QCOMPARE(f.ctx.PrivilegioAlterno, principal ? 1 : 2);
        QVERIFY(f.ctx.UsuarioAutoriza.isEmpty());
    }

    void onlyTheThirdFailureOfTheRunCloses()
    {
        Fixture f;
        f.addStaff();
        using R = ResultadoValidar;
        // Counted failures: unknown user 1, empty name not counted, wrong password 2, the success
        // keeps 2, and a wrong second-user password 3, which returns Cerrar.
        QCOMPARE(f.login("nadie", "x"), R::UsuarioDesconocido);
        QCOMPARE(f.login("", "x"), R::UsuarioVacio);  // not counted
        QCOMPARE(f.login("dueño", "x"), R::PasswordInvalido);
        QCOMPARE(f.login("dueño", "12345"), R::Exito);  // does not reset the count
        QCOMPARE(f.login("jefe", "x", ModoIngreso::SegundoUsuario), R::Cerrar);
        QCOMPARE(f.ingreso.Fallos(), 3);

        // Later prompts of the same run stay open whatever happens.
        QCOMPARE(f.login("nadie", "x"), R::UsuarioDesconocido);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.login("dueño", "x", ModoIngreso::SegundoUsuario), R::PasswordInvalido);
        // 3 + 1 unknown + 5 wrong = 9. The count keeps growing, but only the third failure gives
        // Cerrar.
        QCOMPARE(f.ingreso.Fallos(), 9);
        QCOMPARE(f.login("dueño", "12345"), R::Exito);
    }

    void closedAccountNeitherLogsInNorAuthorises_data()
    {
        QTest::addColumn<ModoIngreso>("modo");
        QTest::newRow("main login") << ModoIngreso::Principal;
        QTest::newRow("second user") << ModoIngreso::SegundoUsuario;
    }

    void closedAccountNeitherLogsInNorAuthorises()
    {
        QFETCH(ModoIngreso, modo);
        Fixture f;
        f.addStaff();
        // ESTADO 1 closes the account.
        f.t.db().exec("update USUARIOS set ESTADO = 1 where USUARIO = 'jefe'");
        f.ctx.UsuarioActual = "antes";
        f.ctx.UsuarioAlterno = "antes";

        // The right password is still refused, and counts as a failure.
        QCOMPARE(f.login("jefe", "j3", modo), ResultadoValidar::UsuarioCerrado);
        QCOMPARE(f.prompter.texts(), QStringList{"Usuario con acceso cerrado. Consulte al dueño del negocio."});
        QCOMPARE(f.ingreso.Fallos(), 1);
        // A refused closed account writes neither user field.
        QCOMPARE(f.ctx.UsuarioActual, "antes");
        QCOMPARE(f.ctx.UsuarioAlterno, "antes");
        // A wrong password says nothing about the account's state.
        QCOMPARE(f.login("jefe", "xx", modo), ResultadoValidar::PasswordInvalido);

        // Reopening the account makes the same password succeed again.
        f.t.db().exec("update USUARIOS set ESTADO = 0 where USUARIO = 'jefe'");
        QCOMPARE(f.login("jefe", "j3", modo), ResultadoValidar::Exito);
    }

    void legacyPasswordIsRehashedAtItsLogin()
    {
        Fixture f;
        // scramble() stores the old form of a password, which EsHashClave does not accept as a
        // hash.
        f.addUser("vieja", scramble("abc12"), 1);
        QVERIFY(!EsHashClave(f.stored("vieja")));

        QCOMPARE(f.login("vieja", "abc12"), ResultadoValidar::Exito);
        const QString nuevo = f.stored("vieja");
        // A right login replaces the old value with an argon2id hash, checked here by its prefix.
        QVERIFY2(nuevo.startsWith("$argon2id$"), qPrintable(nuevo));

        QCOMPARE(f.login("vieja", "abc12"), ResultadoValidar::Exito);
        QCOMPARE(f.stored("vieja"), nuevo);  // a hash is kept as it is
        QCOMPARE(f.login("vieja", "abc13"), ResultadoValidar::PasswordInvalido);
        // The wrong password does not change PrivilegioActual, which keeps level 1 from the last
        // successful login.
        QCOMPARE(f.ctx.PrivilegioActual, 1);
    }

    void wrongLegacyPasswordLeavesTheStoredValue()
    {
        Fixture f;
        f.addUser("vieja", scramble("abc12"), 1);
        QCOMPARE(f.login("vieja", "abc21"), ResultadoValidar::PasswordInvalido);
        // A refused legacy login leaves the old scrambled value in place, with no rehash.
        QCOMPARE(f.stored("vieja"), scramble("abc12"));
    }

    void charactersOutsideTheAlphabet_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<ResultadoValidar>("resultado");

        // Scrambling turns every such character into "*": an old value cannot tell them apart.
        QTest::newRow("legacy, same password") << true << "ab-12" << ResultadoValidar::Exito;
        QTest::newRow("legacy, other symbol in the same place") << true << "ab#12" << ResultadoValidar::Exito;
        QTest::newRow("legacy, symbol elsewhere") << true << "a-b12" << ResultadoValidar::PasswordInvalido;
        // A hash compares the whole typed text, so only the exact password passes. A different
        // symbol, or a non-ASCII character, in that place is refused.
        QTest::newRow("hash, same password") << false << "ab-12" << ResultadoValidar::Exito;
        QTest::newRow("hash, other symbol in the same place") << false << "ab#12"
                                                               << ResultadoValidar::PasswordInvalido;
        QTest::newRow("hash, accented letter") << false << "ab" "\xC3\xB1" "12" << ResultadoValidar::PasswordInvalido;
    }

    void charactersOutsideTheAlphabet()
    {
        QFETCH(bool, legacy);
        QFETCH(QString, typed);
        QFETCH(ResultadoValidar, resultado);

        Fixture f;
        // The same password for ana, stored either in the old scrambled form or as a hash.
        f.addUser("ana", legacy ? scramble("ab-12") : hashed("ab-12"), 0);
        QCOMPARE(f.login("ana", typed), resultado);
    }

    void verificaPrivilegios_data()
    {
        QTest::addColumn<int>("privilegioActual");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<QString>("respuesta");  // to "another user?"; empty: not asked
        QTest::addColumn<QString>("segundo");    // who types a password; empty: leaves
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("permitido");
        QTest::addColumn<QString>("autoriza");
        QTest::addColumn<QStringList>("mensajes");

        // The two messages shown before the yes/no question: the refusal, then the offer of
        // another user.
        const QStringList pregunta{kSinPrivilegio, kOtroUsuario};
        // When PrivilegioActual reaches the level (1 at 1, 3 at 1, 0 at 0), no prompt appears and
        // UsuarioAutoriza becomes the logged-in user.
        QTest::newRow("own level") << 1 << 1 << "" << "" << "" << true << "super" << QStringList();
        QTest::newRow("higher level") << 3 << 1 << "" << "" << "" << true << "super" << QStringList();
        QTest::newRow("cashier, level 0") << 0 << 0 << "" << "" << "" << true << "super" << QStringList();
        // Answering no refuses the action and keeps the earlier UsuarioAutoriza, "previo".
        QTest::newRow("level 3 from level 2, no second user")
            << 2 << 3 << "no" << "" << "" << false << "previo" << pregunta;
        // A correct second user of level 3 is accepted and becomes UsuarioAutoriza.
        QTest::newRow("level 3 from level 2, second user of level 3")
            << 2 << 3 << "yes" << "jefe" << "j3" << true << "jefe" << pregunta;
        // dueno2 logs in correctly, but level 2 is below 3, so the extra lower-case refusal
        // follows the question.
        QTest::newRow("second user of a lower level")
            << 2 << 3 << "yes" << "dueno2" << "d2" << false << "previo"
            << pregunta + QStringList{kSegundoSinPrivilegio};
        QTest::newRow("second user leaves") << 0 << 1 << "yes" << "" << "" << false << "previo" << pregunta;
        // A wrong second-user password adds Validar's own message and the action is refused.
        QTest::newRow("second user's wrong password")
            << 0 << 1 << "yes" << "jefe" << "xx" << false << "previo"
            << pregunta + QStringList{"Password Inválido."};
    }

    void verificaPrivilegios()
    {
        QFETCH(int, privilegioActual);
        QFETCH(int, nivel);
        QFETCH(QString, respuesta);
        QFETCH(QString, segundo);
        QFETCH(QString, password);
        QFETCH(bool, permitido);
        QFETCH(QString, autoriza);
        QFETCH(QStringList, mensajes);

        Fixture f;
        f.addStaff();
        f.ctx.UsuarioActual = "super";
        f.ctx.PrivilegioActual = privilegioActual;
        f.ctx.UsuarioAutoriza = "previo";
        // Scripts the question only when a row expects it, and queues a second-user attempt only
        // after a yes, so an extra prompt fails the test.
        if (!respuesta.isEmpty())
            f.prompter.expectQuestion(respuesta == "yes");
        if (respuesta == "yes")
            f.segundo.expect(segundo.isEmpty() ? std::nullopt : std::optional(Intento{segundo, password}));

        QCOMPARE(Verifica_Privilegios(f.ctx, f.segundo, nivel), permitido);
        QCOMPARE(f.ctx.UsuarioAutoriza, autoriza);
        QCOMPARE(f.prompter.texts(), mensajes);
        QVERIFY(!f.segundo.pending());
        // Whatever happens with the second user, the main login stays the same.
        QCOMPARE(f.ctx.UsuarioActual, "super");  // a second user never replaces the login
    }

    void verificaPersona_data()
    {
        QTest::addColumn<QString>("usuario");  // typed over the pre-filled name; empty keeps it
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("confirmado");
        QTest::addColumn<QStringList>("mensajes");

        // The pre-filled user's own password confirms with no messages. Leaving, or a wrong
        // password, ends with the "without current password" message, and after a wrong password
        // Validar's message comes first.
        QTest::newRow("own password") << "" << "s1" << false << true << QStringList();
        QTest::newRow("leaves") << "" << "" << true << false
                                << QStringList{"Imposible realizar operación sin clave actual."};
        QTest::newRow("wrong password") << "" << "xx" << false << false
                                        << QStringList{"Password Inválido.",
                                                       "Imposible realizar operación sin clave actual."};
        // Typing over the name with another user's correct password is still refused, with a
        // different message.
        QTest::newRow("another user's password")
            << "jefe" << "j3" << false << false
            << QStringList{"Imposible realizar operación sin clave de usuario actual."};
    }

    void verificaPersona()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, password);
        QFETCH(bool, sale);
        QFETCH(bool, confirmado);
        QFETCH(QStringList, mensajes);

        Fixture f;
        f.addStaff();
        // Turns an empty column into a null name, so the pre-filled name is kept.
        f.segundo.expect(sale ? std::nullopt : std::optional(Intento{usuario.isEmpty() ? QString() : usuario, password}));

        QCOMPARE(Verifica_Persona(f.ctx, f.segundo, "super"), confirmado);
        // Verifica_Persona asks exactly once, with the given name pre-filled.
        QCOMPARE(f.segundo.prefijados, QStringList{"super"});
        QCOMPARE(f.prompter.texts(), mensajes);
    }

    void verificaLimpieza_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<int>("privilegioActual");
        QTest::addColumn<QString>("autoriza");
        QTest::addColumn<QString>("respuesta");  // to "another user?"; empty: not asked
        QTest::addColumn<QString>("segundo");    // who types; "=" keeps the pre-filled name
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("permitido");
        QTest::addColumn<QStringList>("prefijados");
        QTest::addColumn<QStringList>("mensajes");

        const QStringList pregunta{kSinPrivilegio, kOtroUsuario};
        // In these rows, when UsuarioAutoriza names a user of exactly level 2, that user is asked
        // to re-enter the password, with the name pre-filled. Otherwise, whether the authoriser is
        // level 3 or is not a stored user, the refusal and the question come first, and the
        // second-user prompt is pre-filled with an empty name.
        QTest::newRow("level 3 refused without a second user")
            << "jefe" << 3 << "jefe" << "no" << "" << "" << false << QStringList() << pregunta;
        // After a yes, a correct second user of level 2 allows the action. Level 1 is refused with
        // the lower-case message.
        QTest::newRow("level 3 allowed by a second user of level 2")
            << "jefe" << 3 << "jefe" << "yes" << "dueno2" << "d2" << true << QStringList{""} << pregunta;
        QTest::newRow("level 3 with a second user of level 1")
            << "jefe" << 3 << "jefe" << "yes" << "super" << "s1" << false << QStringList{""}
            << pregunta + QStringList{kSegundoSinPrivilegio};
        QTest::newRow("exact level re-enters own password")
            << "dueno2" << 2 << "dueno2" << "" << "=" << "d2" << true << QStringList{"dueno2"}
            << QStringList{kReingrese};
        // At the exact level, another user's correct password is refused.
        QTest::newRow("exact level, someone else's password")
            << "dueno2" << 2 << "dueno2" << "" << "jefe" << "j3" << false << QStringList{"dueno2"}
            << QStringList{kReingrese, "Imposible realizar operación sin clave de usuario actual."};
        QTest::newRow("authoriser of exact level confirms for a supervisor")
            << "super" << 1 << "dueno2" << "" << "=" << "d2" << true << QStringList{"dueno2"}
            << QStringList{kReingrese};
        QTest::newRow("unknown authoriser, cashier asks for a second user")
            << "cajero" << 0 << "borrado" << "no" << "" << "" << false << QStringList() << pregunta;
    }

    void verificaLimpieza()
    {
        QFETCH(QString, actual);
        QFETCH(int, privilegioActual);
        QFETCH(QString, autoriza);
        QFETCH(QString, respuesta);
        QFETCH(QString, segundo);
        QFETCH(QString, password);
        QFETCH(bool, permitido);
        QFETCH(QStringList, prefijados);
        QFETCH(QStringList, mensajes);

        Fixture f;
        f.addStaff();
        f.ctx.UsuarioActual = actual;
        f.ctx.PrivilegioActual = privilegioActual;
        f.ctx.UsuarioAutoriza = autoriza;
        if (!respuesta.isEmpty())
            f.prompter.expectQuestion(respuesta == "yes");
        if (!segundo.isEmpty())
            f.segundo.expect(Intento{segundo == "=" ? QString() : segundo, password});

        QCOMPARE(Verifica_Limpieza(f.ctx, f.segundo, 2), permitido);
        QCOMPARE(f.segundo.prefijados, prefijados);
        QCOMPARE(f.prompter.texts(), mensajes);
        // The icon of the first message tells the two paths apart: a warning for the re-entry
        // request, information for the refusal. Every row records at least one message.
        QCOMPARE(f.prompter.entries().first().icon,
                 mensajes.first() == kReingrese ? Prompter::Icon::Warning : Prompter::Icon::Information);
    }

    void ownerIsSeededOnlyIntoAnEmptyTable()
    {
        Fixture f;
        // Into an empty USUARIOS table, adds "dueño" at level 3 with a hashed password, which can
        // then log in.
        QVERIFY(SembrarDueno(f.ctx, "54321"));
        QCOMPARE(f.t.db().scalar("select count(*) from USUARIOS").toInt(), 1);
        QCOMPARE(f.t.db().scalar("select PRIVILEGIO from USUARIOS where USUARIO = 'dueño'").toInt(), 3);
        QVERIFY(EsHashClave(f.stored("dueño")));
        QCOMPARE(f.login("dueño", "54321"), ResultadoValidar::Exito);
        QCOMPARE(f.ctx.PrivilegioActual, 3);

        // A second call returns false and leaves the single row and its password unchanged.
        QVERIFY(!SembrarDueno(f.ctx, "otra"));
        QCOMPARE(f.t.db().scalar("select count(*) from USUARIOS").toInt(), 1);
        QCOMPARE(f.login("dueño", "54321"), ResultadoValidar::Exito);
    }

    void ownerIsNotAddedBesideOtherUsers()
    {
        Fixture f;
        f.addUser("cajero", hashed("abc"), 0);
        // Any existing user, even a cashier, stops the seeding.
        QVERIFY(!SembrarDueno(f.ctx, "12345"));
        QVERIFY(!BuscarUsuario(f.t.db(), "dueño"));
    }

    void initialPasswordSetting_data()
    {
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QString>("clave");
        QTest::newRow("no file") << QString() << "12345";
        QTest::newRow("no key") << "[Inicio]\nOtra=1\n" << "12345";
        // Without a file, or without the key, the default comes back. Section and key match
        // regardless of letter case ("inicio", "claveinicial"), and keys in other sections are not
        // read.
        QTest::newRow("set") << "[ConexionDB]\nClave=x\n[inicio]\nclaveinicial=Tienda7\n" << "Tienda7";
    }

    void initialPasswordSetting()
    {
        QFETCH(QString, contenido);
        QFETCH(QString, clave);
        ConfigFixture f(contenido);
        QCOMPARE(ClaveInicial(f.ini()), clave);
    }

    void firstLoginClearsOnlyThisRegistersPendingLines()
    {
        Fixture f;
        // Only lines whose CAJA equals CajaActual exactly are removed, so "CAJA 2" and the
        // lower-case "caja 1" stay.
        f.ctx.CajaActual = "CAJA 1";
        for (const QString& tabla : kTablasPendientes) {
            f.addPendingLine(tabla, "CAJA 1");
            f.addPendingLine(tabla, "CAJA 1");
            f.addPendingLine(tabla, "CAJA 2");
            f.addPendingLine(tabla, "caja 1");
        }

        // Returns true, with no message, when no row is held.
        QVERIFY(f.ingreso.LimpiezaPrimerIngreso());
        QVERIFY(f.prompter.texts().isEmpty());
        for (const QString& tabla : kTablasPendientes) {
            QCOMPARE(f.pendingLines(tabla, "CAJA 1"), 0);
            QCOMPARE(f.pendingLines(tabla, "CAJA 2"), 1);
            QCOMPARE(f.pendingLines(tabla, "caja 1"), 1);
        }

        // Once per run: lines entered afterwards stay.
        f.addPendingLine("TMPVENTA", "CAJA 1");
        // The second call in the same run still returns true but deletes nothing.
        QVERIFY(f.ingreso.LimpiezaPrimerIngreso());
        QCOMPARE(f.pendingLines("TMPVENTA", "CAJA 1"), 1);
    }

    void rowsHeldByAnotherProgramStopTheStart()
    {
        Fixture f;
        f.ctx.CajaActual = "CAJA 1";
        for (const QString& tabla : kTablasPendientes)
            f.addPendingLine(tabla, "CAJA 1");

        // A second connection to the same database acts as the other copy of the program.
        Database otro(QStringLiteral("otro-programa"));
        otro.open(f.t.params());
        {
            // Another copy of the program is changing a pending line and has not committed.
            Transaction abierta(otro);
            // The uncommitted update holds the CAJA 1 row of TMPVENT2.
            otro.exec("update TMPVENT2 set CANTIDAD = 5 where CAJA = :c", {{"c", "CAJA 1"}});

            QVERIFY(!f.ingreso.LimpiezaPrimerIngreso());  // at once, not after the other ends
            QCOMPARE(f.prompter.texts(), QStringList{"Programa en Ejecución. Imposible Abrir."});
        }
        // The table before the held one was already cleared and committed; the rest is intact.
        QCOMPARE(f.pendingLines("TMPVENTA", "CAJA 1"), 0);
        QCOMPARE(f.pendingLines("TMPVENT2", "CAJA 1"), 1);
        QCOMPARE(f.pendingLines("TMPVENT3", "CAJA 1"), 1);

        // Once the other program let go, a new start cleans up.
        Ingreso nuevaEjecucion(f.ctx);
        // A fresh Ingreso has not done its first-login clearing yet, so it clears all three tables
        // now that the row is free.
        QVERIFY(nuevaEjecucion.LimpiezaPrimerIngreso());
        for (const QString& tabla : kTablasPendientes)
            QCOMPARE(f.pendingLines(tabla, "CAJA 1"), 0);
    }

    void imageSection_data()
    {
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("esperado");

        // One section that sets every key, for the rows that each check a single field.
        const QString todo = "[Imagen]\nPath=/fotos/local.bmp\nStrech=N\nTresVtas=S\nPactual=S\nPorce=S\n"
                             "Imp=S\nGrabaBol=S\nValor=S\nTitulo=Almacén Rosita\nValProd=/datos/prd\n"
                             "DropBox=/nube\n";
        QTest::newRow("Path") << todo << "ImagenInicio" << QVariant("/fotos/local.bmp");
        // AjustarImagenInicio is false only for exactly "N". A missing key or a lower-case "n"
        // leaves it true.
        QTest::newRow("Strech N") << todo << "AjustarImagenInicio" << QVariant(false);
        QTest::newRow("Strech S") << "[Imagen]\nStrech=S\n" << "AjustarImagenInicio" << QVariant(true);
        QTest::newRow("Strech missing") << "" << "AjustarImagenInicio" << QVariant(true);
        QTest::newRow("Strech lower-case n") << "[Imagen]\nStrech=n\n" << "AjustarImagenInicio" << QVariant(true);
        QTest::newRow("TresVtas") << todo << "TresVentas" << QVariant(true);
        QTest::newRow("Pactual") << todo << "DeudaPrecioActual" << QVariant(true);
        QTest::newRow("Porce") << todo << "DescuentoEnPorcentaje" << QVariant(true);
        QTest::newRow("Imp") << todo << "ImprimirBoleta" << QVariant(true);
        QTest::newRow("GrabaBol") << todo << "RegistrarBoleta" << QVariant(true);
        QTest::newRow("Valor") << todo << "VentasPorValor" << QVariant(true);
        QTest::newRow("Titulo") << todo << "TituloVentanas" << QVariant("Almacén Rosita");
        QTest::newRow("ValProd") << todo << "CarpetaValProd" << QVariant("/datos/prd");
        QTest::newRow("DropBox") << todo << "CarpetaDropBox" << QVariant("/nube");
        // The other flags are true only for exactly "S". A lower-case "s", "SI", a missing key, or
        // the key in another section all give false.
        QTest::newRow("flag lower-case s is not set") << "[Imagen]\nTresVtas=s\n" << "TresVentas" << QVariant(false);
        QTest::newRow("flag with blank after S is not set")
            << "[Imagen]\nImp=SI\n" << "ImprimirBoleta" << QVariant(false);
        QTest::newRow("flag missing") << "" << "RegistrarBoleta" << QVariant(false);
        QTest::newRow("key in another section is ignored")
            << "[Otra]\nValor=S\n" << "VentasPorValor" << QVariant(false);
        // An empty ValProd falls back to the data root's empty-database folder. "<nueva>" marks
        // this row, and the test swaps in that path once the fixture exists.
        QTest::newRow("ValProd empty") << "[Imagen]\nValProd=\n" << "CarpetaValProd" << QVariant("<nueva>");
    }

    void imageSection()
    {
        QFETCH(QString, contenido);
        QFETCH(QString, campo);
        QFETCH(QVariant, esperado);

        ConfigFixture f(contenido);
        LeerSeccionImagen(f.ctx, f.ini());

        // Maps each column name to a context field, so one test body can check every field. An
        // unknown name fails at the contains() check.
        const QHash<QString, QVariant> campos = {
            {"ImagenInicio", f.ctx.ImagenInicio},
            {"AjustarImagenInicio", f.ctx.AjustarImagenInicio},
            {"TresVentas", f.ctx.TresVentas},
            {"DeudaPrecioActual", f.ctx.DeudaPrecioActual},
            {"DescuentoEnPorcentaje", f.ctx.DescuentoEnPorcentaje},
            {"ImprimirBoleta", f.ctx.ImprimirBoleta},
            {"RegistrarBoleta", f.ctx.RegistrarBoleta},
            {"VentasPorValor", f.ctx.VentasPorValor},
            {"TituloVentanas", f.ctx.TituloVentanas},
            {"CarpetaValProd", f.ctx.CarpetaValProd},
            {"CarpetaDropBox", f.ctx.CarpetaDropBox},
        };
        QVERIFY(campos.contains(campo));
        if (esperado == QVariant("<nueva>"))
            esperado = f.root.root().emptyDatabaseFolder();
        QCOMPARE(campos.value(campo), esperado);
    }

    void pictureMenuWritesTheImageSection()
    {
        ConfigFixture f("[ConexionDB]\nServidor=caja1\n[Imagen]\nTresVtas=S\nStrech=S\n");
        AppContext& ctx = f.ctx;

        // Each Guardar call updates the context and rewrites Config.Ini, keeping the other keys
        // and sections.
        QVERIFY(GuardarImagenInicio(ctx, "/fotos/nueva.png"));
        QVERIFY(GuardarAjusteImagen(ctx, false));
        QCOMPARE(ctx.ImagenInicio, "/fotos/nueva.png");
        QCOMPARE(ctx.AjustarImagenInicio, false);

        IniFile ini = f.ini();
        QCOMPARE(ini.value("Imagen", "Path"), "/fotos/nueva.png");
        QCOMPARE(ini.value("Imagen", "Strech"), "N");
        QCOMPARE(ini.value("Imagen", "TresVtas"), "S");
        QCOMPARE(ini.value("ConexionDB", "Servidor"), "caja1");

        QVERIFY(GuardarAjusteImagen(ctx, true));
        // ini was loaded before the last write, so it is reloaded to see the new Strech value.
        QVERIFY(ini.load());
        QCOMPARE(ini.value("Imagen", "Strech"), "S");
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void pictureMenuReportsAConfigItCannotWrite()
    {
        ConfigFixture f{QString()};
        // A folder at the Config.Ini path makes the write fail.
        QVERIFY(QDir().mkpath(f.root.root().configIni()));  // a folder where the file should be

        QVERIFY(!GuardarAjusteImagen(f.ctx, false));
        // The failure is reported once, with the error icon.
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries().first().icon, Prompter::Icon::Error);
        QVERIFY(!f.ctx.AjustarImagenInicio);  // the choice holds for this run
    }
};

// Runs without a GUI application, since these tests use the scripted prompter and no widgets.
QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
