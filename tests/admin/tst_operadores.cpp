/*
 * Exercises the operator rules of MantOperadores, the two-entry password check of
 * ConfirmacionClave, and how both affect logging in through Ingreso. Each test builds its own
 * Fixture, whose context starts as the owner "dueño" at level 3; the count in
 * ownerGivesAtMostTheirOwnLevel shows USUARIOS starts empty. Rows are seeded with agregar, which
 * writes hashed passwords straight into the table. The code under test is driven through
 * aceptarLogin, aceptarRut, verificar, grabar, cambiarClave and eliminar. Results are read back
 * through cargar, through the texts the prompter recorded in order, and through real login
 * attempts.
 */
#include "AdminFixture.h"

#include "admin/Operadores.h"
#include "foundation/Login.h"
#include "foundation/Passwords.h"

#include <QTest>

using namespace abarrix;
using Campo = MantOperadores::Campo;
using Paso = ConfirmacionClave::Paso;

namespace {

// ctx belongs to the AdminFixture base, so it already exists when mant and ingreso are built from
// it. Login results are read back from ctx.PrivilegioActual.
struct Fixture : test::AdminFixture {
    MantOperadores mant{ctx};
    Ingreso ingreso{ctx};

    Fixture()
    {
        // Start as the owner at level 3, for which tiposAcceso lists all four access types, so
        // level limits pass unless a test lowers the level.
        ctx.UsuarioActual = "dueño";
        ctx.PrivilegioActual = 3;
    }

    void agregar(const QString& usuario, const QString& clave, int privilegio, int estado = 0)
    {
        // Seeds a row directly, bypassing every MantOperadores check; the password goes through
        // HashClave so Ingreso can verify it like a saved one.
        db().exec("insert into USUARIOS (USUARIO, PASSWORD, PRIVILEGIO, ESTADO) values (:u, :p, :v, :e)",
                  {{"u", usuario}, {"p", HashClave(clave)}, {"v", privilegio}, {"e", estado}});
    }

    static Operador operador(const QString& usuario, int privilegio = 0, int estado = 0)
    {
        // Complete personal data with the RUT that the "valid" row of rutEntry accepts, so
        // verificar passes unless a test blanks a field.
        return Operador{usuario, "123456785", "Ana Pérez", "Los Aromos 12", "555-1234", privilegio, estado};
    }

    ResultadoValidar login(const QString& usuario, const QString& clave)
    {
        return ingreso.Validar(ModoIngreso::Principal, usuario, clave);
    }
};

}  // namespace

class TstOperadores : public QObject {
    Q_OBJECT

private slots:
    void loginEntry()
    {
        Fixture f;
        f.agregar("cajero", "abc", 0);
        // Each call adds exactly one message, in order: missing login, duplicate login, accepted
        // login.
        QVERIFY(!f.mant.aceptarLogin(""));
        QVERIFY(!f.mant.aceptarLogin("cajero"));
        QVERIFY(f.mant.aceptarLogin("Cajero"));  // logins are exact
        QCOMPARE(f.prompter.texts(), (QStringList{"Debe Ingresar un Login de Usuario.",
                                                  "Identificación de Usuario ya ingresado. Ingrese Otro.",
                                                  "Identificación de Usuario Aceptada."}));
    }

    void rutEntry_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("mensaje");
        // aceptarRut returns the text to store, or nothing plus one message; rows with an empty
        // mensaje expect no message at all.
        QTest::newRow("valid") << "123456785" << "123456785" << "";
        // A leading zero is stripped before storing, so 011111114 is kept as 11111114.
        QTest::newRow("leading zero dropped") << "011111114" << "11111114" << "";
        // The check character k is accepted in either case and stored exactly as typed.
        QTest::newRow("lower-case k stored as typed") << "10000013k" << "10000013k" << "";
        QTest::newRow("upper-case K") << "10000013K" << "10000013K" << "";
        // Changing only the last character of the valid 123456785 to 4 gives the check-character
        // message; a text without a check character gets the not-valid message instead.
        QTest::newRow("wrong check character") << "123456784" << "" << "Rut Incorrecto. Ingrese Nuevamente.";
        QTest::newRow("no check character") << "12345678" << "" << "Rut No Válido. Ingrese Nuevamente.";
        QTest::newRow("letters as number") << "abcdefgh0" << "0" "0" << "";
    }

    void rutEntry()
    {
        QFETCH(QString, caja);
        QFETCH(QString, guardado);
        QFETCH(QString, mensaje);
        Fixture f;
        const auto rut = f.mant.aceptarRut(caja);
        // value_or turns a refused RUT into an empty string, which matches the empty guardado of
        // the refused rows.
        QCOMPARE(rut.value_or(QString()), guardado);
        QCOMPARE(f.prompter.texts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    }

    void passwordConfirmation()
    {
        Fixture f;
        ConfirmacionClave c;
        // reiniciar puts the object back at the first entry; after that, entries alternate between
        // a first entry and its repeat.
        c.reiniciar();
        // Two characters are refused as too short, which makes three the minimum length. The state
        // stays at the first entry.
        QCOMPARE(c.entrar(f.ctx, "ab"), Paso::Corta);
        QCOMPARE(c.entrar(f.ctx, "abc"), Paso::OtraVez);
        QCOMPARE(c.entrar(f.ctx, "abd"), Paso::Distinta);
        QVERIFY(c.primeraPendiente());  // two different entries start over
        QCOMPARE(c.entrar(f.ctx, "abd"), Paso::OtraVez);
        // confirmada stays false until a second matching entry arrives; after that, nueva gives
        // the confirmed text.
        QVERIFY(!c.confirmada());
        QCOMPARE(c.entrar(f.ctx, "abd"), Paso::Confirmada);
        QVERIFY(c.confirmada());
        QCOMPARE(c.nueva(), "abd");
        // Confirmada adds no message, unlike the other steps, so five entries leave only four
        // texts.
        QCOMPARE(f.prompter.texts(), (QStringList{"Largo mínimo de la clave es 3 caracteres. Ingrese nuevamente.",
                                                  "Por Favor, Ingrese Nuevamente la Clave.",
                                                  "Clave Distinta. Por Favor Ingrese Nuevamente Su Clave.",
                                                  "Por Favor, Ingrese Nuevamente la Clave."}));
    }

    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("vacio");  // the box left empty
        QTest::addColumn<bool>("rutValidado");
        QTest::addColumn<bool>("claveConfirmada");
        QTest::addColumn<int>("privilegio");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("mensaje");
        // Rows show the order verificar checks in: name before RUT and password even when those
        // are missing too, telephone before password, address after password, access type last.
        // The first failure is returned with one message. A name of one space counts as empty.
        QTest::newRow("name first") << "nombre" << false << false << 0 << int(Campo::Nombre)
                                    << "Debe ingresar el Nombre del Cliente.";
        QTest::newRow("rut not validated") << "" << false << true << 0 << int(Campo::Rut)
                                           << "Debe Ingresar el Rut del Cliente.";
        QTest::newRow("telephone") << "fono" << true << false << 0 << int(Campo::Fono)
                                   << "Debe ingresar el teléfono del cliente.";
        QTest::newRow("password not confirmed") << "" << true << false << 0 << int(Campo::Clave)
                                                << "Debe ingresar la Clave de Acceso.";
        QTest::newRow("address last") << "direccion" << true << true << 0 << int(Campo::Direccion)
                                      << "Debe ingresar la dirección del cliente.";
        // With the editor at level 3, level 4 is refused and level 3 in the next row passes, so an
        // operator can be given at most the editor's own level.
        QTest::newRow("access type above the list") << "" << true << true << 4 << int(Campo::TipoAcceso)
                                                    << "Tipo de Acceso no permitido para su nivel de usuario.";
        QTest::newRow("all there") << "" << true << true << 3 << int(Campo::Ninguno) << "";
    }

    void checksBeforeSaving()
    {
        QFETCH(QString, vacio);
        QFETCH(bool, rutValidado);
        QFETCH(bool, claveConfirmada);
        QFETCH(int, privilegio);
        QFETCH(int, campo);
        QFETCH(QString, mensaje);
        Fixture f;
        // Start from a complete operator and blank only the field the row names; rutValidado and
        // claveConfirmada are screen state kept outside Operador.
        Operador o = Fixture::operador("ana", privilegio);
        if (vacio == "nombre")
            o.nombre = " ";
        else if (vacio == "fono")
            o.fono.clear();
        else if (vacio == "direccion")
            o.direccion.clear();
        QCOMPARE(int(f.mant.verificar(o, rutValidado, claveConfirmada)), campo);
        QCOMPARE(f.prompter.texts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    }

    void ownerGivesAtMostTheirOwnLevel()
    {
        Fixture f;
        // Drop the editor to level 2, so level 3 is above what they may grant.
        f.ctx.PrivilegioActual = 2;
        // tiposAcceso(n) lists n+1 names, one for each level from 0 to n.
        QCOMPARE(MantOperadores::tiposAcceso(2), (QStringList{"Cajero", "Supervisor", "Dueño"}));
        QCOMPARE(MantOperadores::tiposAcceso(3), (QStringList{"Cajero", "Supervisor", "Dueño", "SuperAdmin"}));
        // grabar refuses level 3 from a level-2 editor, and the count shows no row was written.
        QVERIFY(!f.mant.grabar(Fixture::operador("ana", 3), true, "abc", true, true));
        QCOMPARE(f.cuenta("select count(*) from USUARIOS"), 0);
        f.agregar("jefe", "j3", 3);
        // The same limit holds for existing rows: a level-2 editor cannot edit a level-3 operator.
        QVERIFY(!f.mant.puedeEditar(*f.mant.cargar("jefe")));
    }

    void newOperatorLogsInWithTheHashedPassword()
    {
        Fixture f;
        // As these tests use grabar: the operator, true for a new row, the password (empty keeps
        // the stored one), then the RUT-validated and password-confirmed flags.
        QVERIFY(f.mant.grabar(Fixture::operador("cajero"), true, "s3creta", true, true));
        QCOMPARE(f.prompter.texts().last(), "Grabación Exitosa.");
        // The stored value is an Argon2id encoded hash, not the plain password.
        QVERIFY(f.valor("select PASSWORD from USUARIOS where USUARIO = 'cajero'").toString().startsWith("$argon2id$"));
        const auto o = f.mant.cargar("cajero");
        QVERIFY(o);
        QCOMPARE(o->rut, "123456785");
        QCOMPARE(o->nombre, "Ana Pérez");
        // Logging in as the new operator succeeds and puts its saved level 0 into the context,
        // replacing the owner's 3.
        QCOMPARE(f.login("cajero", "s3creta"), ResultadoValidar::Exito);
        QCOMPARE(f.ctx.PrivilegioActual, 0);
    }

    void changeKeepsOrReplacesThePassword()
    {
        Fixture f;
        f.agregar("cajero", "abc", 0);
        Operador o = Fixture::operador("cajero", 1);
        QVERIFY(f.mant.grabar(o, false, {}, true, true));  // untouched password stays
        QCOMPARE(f.login("cajero", "abc"), ResultadoValidar::Exito);
        // The change to level 1 was saved, and the login puts it into the context.
        QCOMPARE(f.ctx.PrivilegioActual, 1);
        // A non-empty password replaces the stored hash, so the old password stops working.
        QVERIFY(f.mant.grabar(o, false, "xyz", true, true));
        QCOMPARE(f.login("cajero", "abc"), ResultadoValidar::PasswordInvalido);
        QCOMPARE(f.login("cajero", "xyz"), ResultadoValidar::Exito);
    }

    void operatorChangesOwnPassword()
    {
        Fixture f;
        f.agregar("cajero", "abc", 0);
        ConfirmacionClave c;
        c.reiniciar();
        c.entrar(f.ctx, "nueva1");
        QCOMPARE(c.entrar(f.ctx, "nueva1"), Paso::Confirmada);
        // cambiarClave stores the text that ConfirmacionClave confirmed as the password of the
        // named login.
        QVERIFY(f.mant.cambiarClave("cajero", c.nueva()));
        QCOMPARE(f.prompter.texts().last(), "Grabación Exitosa.");
        QCOMPARE(f.login("cajero", "abc"), ResultadoValidar::PasswordInvalido);
        QCOMPARE(f.login("cajero", "nueva1"), ResultadoValidar::Exito);
    }

    void closedAccountCannotLogIn()
    {
        Fixture f;
        f.agregar("cajero", "abc", 0);
        // Saving with kEstadoCerrado closes the account: the correct password then gets
        // UsuarioCerrado. Saving with estado 0 reopens it.
        QVERIFY(f.mant.grabar(Fixture::operador("cajero", 0, kEstadoCerrado), false, {}, true, true));
        QCOMPARE(f.login("cajero", "abc"), ResultadoValidar::UsuarioCerrado);
        QVERIFY(f.mant.grabar(Fixture::operador("cajero", 0, 0), false, {}, true, true));
        QCOMPARE(f.login("cajero", "abc"), ResultadoValidar::Exito);
    }

    void lastManagerIsKept_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<bool>("otroDueno");  // a second open owner exists
        QTest::addColumn<bool>("permitido");
        // Besides dueño, the only operator at level 2 or above is the closed viejo, which does not
        // count, unless socia is added. Closing, demoting or deleting the last one is refused.
        // Closing and deleting are allowed once socia exists, and a save that keeps level and
        // state is allowed.
        QTest::newRow("closed, alone") << "cerrar" << false << false;
        QTest::newRow("demoted, alone") << "bajar" << false << false;
        QTest::newRow("deleted, alone") << "eliminar" << false << false;
        QTest::newRow("closed, with another") << "cerrar" << true << true;
        QTest::newRow("deleted, with another") << "eliminar" << true << true;
        QTest::newRow("renamed, alone") << "nombre" << false << true;
    }

    void lastManagerIsKept()
    {
        QFETCH(QString, cambio);
        QFETCH(bool, otroDueno);
        QFETCH(bool, permitido);
        Fixture f;
        f.agregar("dueño", "12345", 3);
        f.agregar("cajero", "abc", 0);
        f.agregar("viejo", "v1", 2, kEstadoCerrado);  // a closed owner does not count
        if (otroDueno)
            f.agregar("socia", "s1", 2);
        bool hecho = false;
        if (cambio == "eliminar") {
            // eliminar asks first; answering yes leaves the last-manager rule as the only reason
            // to refuse.
            f.prompter.expectQuestion(true);
            hecho = f.mant.eliminar("dueño");
        } else {
            // The same operator data is saved with level 1 for bajar and estado 1 for cerrar; the
            // other cases keep level 3 and estado 0.
            Operador o = Fixture::operador("dueño", cambio == "bajar" ? 1 : 3, cambio == "cerrar" ? 1 : 0);
            hecho = f.mant.grabar(o, false, {}, true, true);
        }
        QCOMPARE(hecho, permitido);
        const QString aviso = "Es el último Usuario que puede mantener Operadores: no puede cerrarse, bajar de "
                              "Tipo de Acceso ni eliminarse.";
        // The warning appears exactly when the change is refused.
        QCOMPARE(f.prompter.texts().contains(aviso), !permitido);
        if (!permitido)
            QCOMPARE(f.login("dueño", "12345"), ResultadoValidar::Exito);
    }

    void deleteAsksFirst()
    {
        Fixture f;
        f.agregar("dueño", "12345", 3);
        f.agregar("cajero", "abc", 0);
        // The first question is answered no, and the row stays with a message; the second is
        // answered yes.
        f.prompter.expectQuestion(false);
        QVERIFY(!f.mant.eliminar("cajero"));
        f.prompter.expectQuestion(true);
        QVERIFY(f.mant.eliminar("cajero"));
        QCOMPARE(f.prompter.texts(), (QStringList{"Desea Borrar el Usuario?", "Usuario se mantiene en la Base.",
                                                  "Desea Borrar el Usuario?", "Usuario Eliminado de la Base."}));
        // cargar returns nothing for a deleted login.
        QVERIFY(!f.mant.cargar("cajero"));
    }
};

// These tests use no widgets, so no GUI application is created; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstOperadores)
#include "tst_operadores.moc"
