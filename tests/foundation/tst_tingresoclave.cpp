/*
 * Drives the password screen and the start screen through real key presses and clicks over a
 * temporary database seeded with an owner and a cashier. The checks cover the session fields of
 * AppContext, the messages the scripted prompter recorded, and each window's visibility and
 * result. Fixture builds the password screen directly and shows it without blocking, so a test
 * types into it step by step. InicioFixture goes through the start screen, where the password
 * screen opens modally and the opening click blocks, so the typing is queued on a zero-delay timer
 * before that click. Every fixture inserts the same two users, and their hashes come from one
 * shared cache.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "foundation/Login.h"
#include "foundation/Passwords.h"
#include "data/IniFile.h"
#include "foundation/ui/TIngresoClave.h"
#include "menus/TInicio.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

// Expected prompter text when the user box is empty, shared by a direct test and one row of the
// failure data.
const QString kVacio = "Debe ingresar un Usuario para entrar al Sistema.";

// Hashing is deliberately slow; each password is hashed once per test program.
QString hashed(const QString& clave)
{
    // Static, so it lives for the whole test process and is keyed by the plain text: "12345" and
    // "abc" are hashed once each, however many fixtures are built.
    static QHash<QString, QString> cache;
    if (!cache.contains(clave))
        cache.insert(clave, HashClave(clave));
    return cache.value(clave);
}

void addUser(Database& db, const QString& usuario, const QString& clave, int privilegio)
{
    // The PASSWORD column gets the hashed value, not the typed text. Both fixtures give the owner
    // privilege 3 and the cashier 0, and the login tests compare against those numbers.
    db.exec("insert into USUARIOS (USUARIO, PASSWORD, PRIVILEGIO) values (:u, :p, :v)",
            {{"u", usuario}, {"p", hashed(clave)}, {"v", privilegio}});
}

// Puts the focus in a box and types over its text (QTest types ASCII only; "ñ" is inserted).
void retype(QLineEdit* box, const QString& text)
{
    // Focus first so the key clicks reach this box, then clear so the new text replaces the old
    // instead of being appended.
    box->setFocus();
    box->clear();
    for (const QChar c : text) {
        // ASCII characters go through as key clicks and anything else is inserted directly.
        // "dueño" becomes clicks for d, u and e, an insert of "ñ", then a click for o.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            box->insert(c);
    }
}

// The password screen over a database with the owner and a cashier.
class Fixture {
public:
    // Members are built in declaration order, which follows their dependencies. The root exists
    // before the database file placed in it, the prompter before the context that takes it, and
    // the context before Ingreso and the screen. The "12345" given to the screen is what the first
    // test finds in the password box.
    Fixture()
        : t(root.path() + "/db.fdb"), ctx(root.root(), t.db(), prompter), ingreso(ctx),
          screen(ctx, ingreso, "12345")
    {
        // The users are inserted only after the screen is built, so the screen's constructor
        // cannot see them. The child lookups go by object name and stay null if a name changes.
        addUser(t.db(), "dueño", "12345", 3);
        addUser(t.db(), "cajero", "abc", 0);
        user = screen.findChild<QLineEdit*>("User");
        password = screen.findChild<QLineEdit*>("Password");
        ok = screen.findChild<QPushButton*>("OK");
        salir = screen.findChild<QPushButton*>("Cancelar");
    }

    // Shows the screen as its callers do, without blocking the test.
    bool open(ModoIngreso modo = ModoIngreso::Principal, const QString& usuario = {})
    {
        // Mode and user are set before showing. qWaitForWindowActive returns false on timeout,
        // which every caller wraps in QVERIFY.
        screen.preparar(modo, usuario);
        screen.show();
        return QTest::qWaitForWindowActive(&screen);
    }

    void enter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

    // Processes events while polling, so a close that is queued rather than immediate still
    // counts, up to qWaitFor's default timeout.
    bool closed() { return QTest::qWaitFor([&] { return !screen.isVisible(); }); }

    test::TempDataRoot root;
    test::TestDatabase t;
    test::ScriptedPrompter prompter;
    AppContext ctx;
    Ingreso ingreso;
    TIngresoClave screen;
    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* salir = nullptr;
};

// The start screen with its Config.Ini, over a database with the owner and a cashier. The main
// menu only counts its openings.
class InicioFixture {
public:
    // The comma expression writes Config.Ini before TInicio is constructed, so the file is on disk
    // when the constructor runs. startPictureMenu relies on this, expecting TresVentas already
    // set. root is declared earlier, so its path is valid here.
    explicit InicioFixture(const QByteArray& config = {})
        : t(root.path() + "/db.fdb"), ctx(root.root(), t.db(), prompter), ingreso(ctx),
          inicio((writeConfig(config), ctx), ingreso)
    {
        addUser(t.db(), "dueño", "12345", 3);
        addUser(t.db(), "cajero", "abc", 0);
        // Set after construction but before any login. The start-screen test inserts its pending
        // rows under this same register name.
        ctx.CajaActual = "CAJA 1";
        // Stands in for the real main menu. It only counts openings and records whether the start
        // screen was already hidden when the menu was asked for.
        inicio.setMenuPrincipal([this] {
            ++menus;
            menuConInicioOculto = !inicio.isVisible();
        });
        inicio.show();
    }

    // Presses "&Entrar" and, once the password screen is up, types each password in turn for
    // `usuario`, confirming each with Enter.
    void entrar(const QString& usuario, const QStringList& passwords)
    {
        // The click below opens the password screen modally and does not return until it closes.
        // This zero-delay timer therefore fires inside that modal loop. The user is retyped before
        // each password, so a list of three passwords makes three separate attempts.
        QTimer::singleShot(0, &inicio, [=] {
            // A failed QVERIFY here returns from the lambda only, not from the test function. A
            // missing screen then shows up as later comparisons failing.
            QVERIFY(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            auto* screen = qobject_cast<TIngresoClave*>(QApplication::activeModalWidget());
            QVERIFY(screen);
            for (const QString& password : passwords) {
                retype(screen->findChild<QLineEdit*>("User"), usuario);
                auto* box = screen->findChild<QLineEdit*>("Password");
                retype(box, password);
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        // When this returns, the password screen has closed and, on success, the counting main
        // menu has already run.
        QTest::mouseClick(inicio.findChild<QPushButton*>("OK"), Qt::LeftButton);
    }

    QString configValue(const QString& key)
    {
        // Loads the file again on each call, so the value is what the start screen actually wrote
        // to disk.
        IniFile ini(root.root().configIni());
        ini.load();
        return ini.value("Imagen", key);
    }

    test::TempDataRoot root;
    test::TestDatabase t;
    test::ScriptedPrompter prompter;
    AppContext ctx;
    Ingreso ingreso;
    TInicio inicio;
    int menus = 0;
    bool menuConInicioOculto = false;

private:
    void writeConfig(const QByteArray& config)
    {
        QFile file(root.root().configIni());
        // An empty config leaves no file at all rather than an empty one. A failed open is
        // ignored.
        if (!config.isEmpty() && file.open(QIODevice::WriteOnly))
            file.write(config);
    }
};

}  // namespace

class TestTIngresoClave : public QObject {
    Q_OBJECT

private slots:
    // In Principal mode the owner and the constructor's password are prefilled, focus starts on
    // OK, and OK is the only button with blue text.
    void opensOnEntrarWithTheOwnerPrefilled()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.screen.windowTitle(), "Ingreso al Sistema");
        QCOMPARE(f.user->text(), "dueño");
        QCOMPARE(f.password->text(), "12345");
        QCOMPARE(f.password->echoMode(), QLineEdit::Password);
        QCOMPARE(QApplication::focusWidget(), f.ok);
        QCOMPARE(f.ok->palette().color(QPalette::ButtonText), QColor(Qt::blue));
        QVERIFY(f.salir->palette().color(QPalette::ButtonText) != QColor(Qt::blue));

        // Enter presses the focused button: the owner logs in.
        f.enter(f.ok);
        QVERIFY(f.closed());
        QCOMPARE(f.screen.result(), int(QDialog::Accepted));
        QVERIFY(f.screen.exito());
        QCOMPARE(f.ctx.UsuarioActual, "dueño");
        QCOMPARE(f.ctx.PrivilegioActual, 3);
        // The password that opened the session is not left for the next person at the screen.
        QCOMPARE(f.password->text(), "");
    }

    // An empty user is refused before any login attempt: the failure counter stays at 0 and focus
    // goes back to the user box.
    void enterOnAnEmptyUserShowsTheMessage()
    {
        Fixture f;
        QVERIFY(f.open());
        retype(f.user, "");
        f.enter(f.user);
        QCOMPARE(f.prompter.texts(), QStringList{kVacio});
        QCOMPARE(QApplication::focusWidget(), f.user);
        QVERIFY(f.screen.isVisible());
        QCOMPARE(f.ingreso.Fallos(), 0);
    }

    // Enter in the user box only moves focus, which is why no message appears yet. Enter in the
    // password box is what validates.
    void enterMovesToPasswordAndEnterThereValidates()
    {
        Fixture f;
        QVERIFY(f.open());
        retype(f.user, "cajero");
        f.enter(f.user);
        QCOMPARE(QApplication::focusWidget(), f.password);
        QVERIFY(f.prompter.texts().isEmpty());

        retype(f.password, "abc");
        f.enter(f.password);
        QVERIFY(f.closed());
        QVERIFY(f.screen.exito());
        QCOMPARE(f.ctx.UsuarioActual, "cajero");
        QCOMPARE(f.ctx.PrivilegioActual, 0);
        QVERIFY(f.prompter.texts().isEmpty());
    }

    // seleccion is the text expected to be selected in the user box after the failure. An unknown
    // user is selected whole, so the next keystroke replaces it; the other rows leave nothing
    // selected.
    void failuresClearThePasswordAndReturnToTheUser_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("seleccion");

        QTest::newRow("wrong password") << "cajero" << "abd" << "Password Inválido." << "";
        QTest::newRow("unknown user is selected") << "nadie" << "abc" << "Usuario no registrado en el Sistema."
                                                  << "nadie";
        QTest::newRow("empty user on Entrar") << "" << "abc" << kVacio << "";
    }

    void failuresClearThePasswordAndReturnToTheUser()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        QFETCH(QString, seleccion);

        Fixture f;
        QVERIFY(f.open());
        retype(f.user, usuario);
        retype(f.password, clave);
        // A mouse click on OK rather than Enter, so the empty-user row goes through the button
        // path instead of moving focus.
        QTest::mouseClick(f.ok, Qt::LeftButton);

        QCOMPARE(f.prompter.texts(), QStringList{mensaje});
        QVERIFY(f.password->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), f.user);
        QCOMPARE(f.user->text(), usuario);
        QCOMPARE(f.user->selectedText(), seleccion);
        QVERIFY(f.screen.isVisible());
    }

    void thirdFailureClosesTheScreen()
    {
        Fixture f;
        QVERIFY(f.open());
        // The screen must still be visible before each of the three attempts, so it closes only
        // after the third failure and not sooner.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f.screen.isVisible());
            retype(f.user, "cajero");
            retype(f.password, "mala");
            f.enter(f.password);
        }
        QVERIFY(f.closed());
        QCOMPARE(f.screen.result(), int(QDialog::Rejected));
        QVERIFY(!f.screen.exito());
        QVERIFY(f.ctx.UsuarioActual.isEmpty());
    }

    // Escape from the user box leaves with no login attempt and no message, even though a user was
    // typed.
    void escapeLeavesWithoutValidating()
    {
        Fixture f;
        QVERIFY(f.open());
        retype(f.user, "cajero");
        QTest::keyClick(f.user, Qt::Key_Escape);
        QVERIFY(f.closed());
        QVERIFY(!f.screen.exito());
        QVERIFY(f.prompter.texts().isEmpty());
        QVERIFY(f.ctx.UsuarioActual.isEmpty());
    }

    // SegundoUsuario fills UsuarioAlterno and PrivilegioAlterno and must leave the current session
    // user as it was.
    void secondUserModeKeepsTheLoginAndTheUserButNotThePassword()
    {
        Fixture f;
        f.ctx.UsuarioActual = "dueño";
        f.ctx.PrivilegioActual = 3;

        QVERIFY(f.open(ModoIngreso::SegundoUsuario, "cajero"));
        QCOMPARE(f.user->text(), "cajero");
        retype(f.password, "abc");
        f.enter(f.password);
        QVERIFY(f.closed());
        QVERIFY(f.screen.exito());
        QCOMPARE(f.ctx.UsuarioAlterno, "cajero");
        QCOMPARE(f.ctx.PrivilegioAlterno, 0);
        QCOMPARE(f.ctx.UsuarioActual, "dueño");

        // Shown again: the user is as it was left, the checked password is gone, and leaving is
        // no success.
        QVERIFY(f.open(ModoIngreso::SegundoUsuario));
        QCOMPARE(f.user->text(), "cajero");
        QCOMPARE(f.password->text(), "");
        // Reopening resets exito before anything is done, so a stale success from the previous
        // showing does not carry over.
        QVERIFY(!f.screen.exito());
        QTest::mouseClick(f.salir, Qt::LeftButton);
        QVERIFY(f.closed());
        QVERIFY(!f.screen.exito());
    }

    // pedir runs its own modal loop, so the typing is queued beforehand. typed proves the timer
    // ran inside that loop before pedir returned. Only the password is typed because pedir
    // prefills the user.
    void pedirShowsTheScreenModally()
    {
        Fixture f;
        bool typed = false;
        QTimer::singleShot(0, &f.screen, [&] {
            if (!QTest::qWaitForWindowActive(&f.screen))
                return;
            retype(f.password, "12345");
            f.enter(f.password);
            typed = true;
        });
        QVERIFY(f.screen.pedir("dueño"));
        QVERIFY(typed);
        QCOMPARE(f.ctx.UsuarioAlterno, "dueño");
        QCOMPARE(f.ctx.PrivilegioAlterno, 3);
    }

    void startScreenLogsInOpensTheMenuAndComesBack()
    {
        InicioFixture f;
        QSignalSpy fin(&f.inicio, &TInicio::cerrada);
        // A pending sale line for this fixture's register. The login must remove it, as the count
        // of 0 below shows.
        f.t.db().exec("insert into TMPVENTA (CAJA, CODIDBASICO) values ('CAJA 1', '0001')");
        f.entrar("cajero", {"abc"});

        QCOMPARE(f.menus, 1);
        QVERIFY(f.menuConInicioOculto);
        QVERIFY(f.inicio.isVisible());
        QCOMPARE(f.ctx.UsuarioActual, "cajero");
        QCOMPARE(f.t.db().scalar("select count(*) from TMPVENTA").toInt(), 0);

        // Another login from the start screen, as someone else.
        f.entrar("dueño", {"12345"});
        QCOMPARE(f.menus, 2);
        QCOMPARE(f.ctx.UsuarioActual, "dueño");
        QVERIFY(f.prompter.texts().isEmpty());
        QCOMPARE(fin.count(), 0);  // hidden behind the menu, the program goes on
    }

    void failedLoginClosesTheStartScreen()
    {
        InicioFixture f;
        QSignalSpy fin(&f.inicio, &TInicio::cerrada);
        // Three wrong passwords close the password screen and then the start screen itself.
        // cerrada is emitted exactly once and the menu never opens.
        f.entrar("cajero", {"x", "y", "z"});
        QVERIFY(QTest::qWaitFor([&] { return !f.inicio.isVisible(); }));
        QCOMPARE(fin.count(), 1);
        QCOMPARE(f.menus, 0);
        QCOMPARE(f.prompter.texts(), QStringList(3, "Password Inválido."));
    }

    void heldPendingLinesEndTheProgramBeforeTheLogin()
    {
        InicioFixture f;
        f.t.db().exec("insert into TMPVENT3 (CAJA, CODIDBASICO) values ('CAJA 1', '0001')");
        // A second connection deletes the register's TMPVENT3 rows inside a transaction that stays
        // in scope until the test ends. The delete is therefore uncommitted while the start screen
        // looks at those rows.
        Database otro(QStringLiteral("otro-programa"));
        otro.open(f.t.params());
        Transaction abierta(otro);
        otro.exec("delete from TMPVENT3 where CAJA = 'CAJA 1'");

        QTest::mouseClick(f.inicio.findChild<QPushButton*>("OK"), Qt::LeftButton);
        // Checked without waiting: the start screen is already hidden when the click returns, and
        // no password screen was ever opened.
        QVERIFY(!f.inicio.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f.menus, 0);
        QCOMPARE(f.prompter.texts(), QStringList{"Programa en Ejecución. Imposible Abrir."});
    }

    void escapeClosesTheStartScreen()
    {
        InicioFixture f;
        QSignalSpy fin(&f.inicio, &TInicio::cerrada);
        // Escape is sent to whatever widget holds focus once the start screen is active.
        QVERIFY(QTest::qWaitForWindowActive(&f.inicio));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !f.inicio.isVisible(); }));
        QCOMPARE(fin.count(), 1);
        QCOMPARE(f.menus, 0);
    }

    void startPictureMenu()
    {
        // The config presets Strech=N and TresVtas=S, so the picture starts unscaled and the
        // context reads TresVentas on construction.
        InicioFixture f("[Imagen]\nStrech=N\nTresVtas=S\n");
        QCOMPARE(f.ctx.TresVentas, true);
        auto* image = f.inicio.findChild<QLabel*>("Image1");
        auto* ajustar = f.inicio.findChild<QAction*>("AjustarImagen");
        QVERIFY(image && ajustar);
        QCOMPARE(image->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(image->actions().size(), 2);
        QVERIFY(!image->hasScaledContents());
        QVERIFY(!ajustar->isChecked());

        // Each trigger flips scaled contents and writes Strech to disk: first S, then back to N.
        ajustar->trigger();
        QVERIFY(image->hasScaledContents());
        QCOMPARE(f.configValue("Strech"), "S");
        ajustar->trigger();
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(f.configValue("Strech"), "N");

        // An 8x8 picture saved under the data root's IMAGENES folder. cambiarImagen shows it,
        // stores its path in both Config.Ini and the context, and leaves TresVtas untouched.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString file = f.root.path() + "/IMAGENES/local.bmp";
        QDir().mkpath(f.root.path() + "/IMAGENES");
        QVERIFY(picture.save(file));
        f.inicio.cambiarImagen(file);
        QCOMPARE(f.configValue("Path"), file);
        QCOMPARE(f.ctx.ImagenInicio, file);
        QCOMPARE(image->pixmap().size(), QSize(8, 8));
        QCOMPARE(f.configValue("TresVtas"), "S");
        QVERIFY(f.prompter.texts().isEmpty());
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widgets need. The .moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTIngresoClave)
#include "tst_tingresoclave.moc"
