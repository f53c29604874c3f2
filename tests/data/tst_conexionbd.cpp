/*
 * Tests how database connection settings are stored and applied. It covers the scramble function
 * that hides the password, the IniFile reader and writer for Config.Ini, the ConexionBD read,
 * write, test and confirm calls, and the TfrmConexionBD dialog built on them. Each test works in
 * its own TempDataRoot folder with a ScriptedPrompter that records message texts instead of
 * showing them, so expected messages are compared as exact lists. Confirming tests the values
 * first, then writes them to Config.Ini, then hands them to the Database object, and a failure at
 * either step leaves that object's parameters unchanged. Tests that need a real connection create
 * a TestDatabase file under the root.
 */
#include "TestSupport.h"

#include "data/ConexionBD.h"
#include "data/IniFile.h"
#include "foundation/ui/TfrmConexionBD.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace abarrix;

namespace {

// Letters and digits scramble within this set; other characters come out as '*', as the known
// cases show.
const QString kAlphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
// Message texts are compared exactly, spelling included, so these must match the shown texts
// character for character.
const QString kReadError =
    QStringLiteral("Ocurrio un Error obteniendo los datos de conexion a la BD. Por favor Verifiquelo");
const QString kWriteError = QStringLiteral(
    "Ocurrio un Error escriebiendo los datos de conexion a la BD. Por favor verifique que tiene "
    "acceso de escritura en la carpeta de la applicacion");
const QString kSaved = QStringLiteral("Los resultados fueron guardados correctamente.");

// Writes raw bytes so a test controls encoding, byte order mark and line ends exactly.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, as when it was never written.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parameters of no database at all, to see whether a connection was left alone.
const ConnectionParams kUntouched{QStringLiteral("antes"), QStringLiteral("/antes.fdb"),
                                  QStringLiteral("ANTES"), QStringLiteral("antes")};

}  // namespace

class TestConexionBD : public QObject {
    Q_OBJECT

private slots:
    // --- the password scrambling ---

    void scrambleUndoesItself()
    {
        // Prefixing position - 1 'A's puts the tested character at that position, from 1 to 200;
        // at each one, scrambling must keep the length, stay in the alphabet and undo itself when
        // applied twice.
        for (int position = 1; position <= 200; ++position) {
            QString seen;
            for (const QChar c : kAlphabet) {
                const QString text = QString(position - 1, QLatin1Char('A')) + c;
                const QString once = scramble(text);
                QCOMPARE(once.size(), text.size());
                QVERIFY(kAlphabet.contains(once.back()));
                QCOMPARE(scramble(once), text);
                seen += once.back();
            }
            // At each position the substitution is a permutation of the alphabet.
            QCOMPARE(QSet<QChar>(seen.begin(), seen.end()).size(), kAlphabet.size());
        }
    }

    void scrambleKnownCases_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("first letter") << "A" << "6";
        QTest::newRow("last digit") << "9" << "7";
        // The same letter scrambles differently at each position, so the substitution depends on
        // where a character sits.
        QTest::newRow("same letter, three positions") << "AAA" << "642";
        QTest::newRow("default password") << "pinecones" << "RWPWWIHO8";
        QTest::newRow("mixed") << "Secreto123" << "oaaJUDG1yv";
        // Each character outside the alphabet becomes '*' and cannot be recovered.
        QTest::newRow("outside the alphabet") << "a b-ñ" << "g*b**";
    }
    void scrambleKnownCases()
    {
        QFETCH(QString, clear);
        QFETCH(QString, scrambled);
        QCOMPARE(scramble(clear), scrambled);
    }

    // --- the INI file ---

    void iniReads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Sections and keys match in any letter case, blanks around values and surrounding double
        // quotes are dropped, and only the first [ConexionDB] section is read, so the Usuario key
        // of the second one counts as missing.
        const QByteArray ini = "; comentario\r\n[conexiondb]\r\nSERVIDOR = caja1 \r\n"
                               "Camino=\"/datos/abarrix.fdb\"\r\nClave=\r\n\r\n"
                               "[Imagen]\r\nPath=/img/a.bmp\r\nServidor=otro\r\n"
                               "[ConexionDB]\r\nUsuario=segundo\r\n";
        QTest::newRow("any letter case, trimmed") << ini << "ConexionDB" << "Servidor" << "caja1";
        QTest::newRow("quotes dropped") << ini << "CONEXIONDB" << "camino" << "/datos/abarrix.fdb";
        QTest::newRow("empty value") << ini << "ConexionDB" << "Clave" << "";
        QTest::newRow("missing key") << ini << "ConexionDB" << "Usuario" << "";
        QTest::newRow("other section") << ini << "Imagen" << "Servidor" << "otro";
        QTest::newRow("missing section") << ini << "Nada" << "Path" << "";
        QTest::newRow("comment is no key") << ini << "" << "; comentario" << "";
        // UTF-8 is recognised by its byte order mark and the mark is not part of the section name.
        QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF[Imagen]\nTitulo=Almac\xC3\xA9n\n")
                                        << "imagen" << "titulo" << "Almacén";
        // Without a byte order mark, bytes that are not valid UTF-8 are read as Windows-1252,
        // giving the expected text shown.
        QTest::newRow("windows-1252") << QByteArray("[Imagen]\r\nTitulo=Almac\xE9n Mar\xED" "a \x80 \x93ok\x94\r\n")
                                      << "Imagen" << "Titulo" << "Almacén María € “ok”";
        // The last line counts even without a line end.
        QTest::newRow("no newline at end") << QByteArray("[A]\nb=1") << "a" << "B" << "1";
    }
    void iniReads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        test::TempDataRoot root;
        const QString path = root.path() + "/Config.Ini";
        writeFile(path, content);
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(section, key), expected);
    }

    void iniWriteKeepsTheRestOfTheFile()
    {
        test::TempDataRoot root;
        const QString path = root.path() + "/Config.Ini";
        // Mixed layout: comments, CRLF ends, an upper-case SERVIDOR key, and Windows-1252 text.
        writeFile(path, "; Caja 1\r\n[CONEXIONDB]\r\nSERVIDOR=viejo\r\nCamino=/a.fdb\r\n; fin\r\n\r\n"
                        "[Imagen]\r\nTitulo=Almac\xE9n\r\nTresVtas=S\r\n");
        IniFile ini(path);
        QVERIFY(ini.load());
        // Servidor matches SERVIDOR and is replaced in place, keeping that spelling; Clave is new
        // to the section and is placed after its last key, before the '; fin' comment; Otra is a
        // new section added at the end after a blank line.
        ini.setValue("ConexionDB", "Servidor", "nuevo");
        ini.setValue("ConexionDB", "Clave", "x1");
        ini.setValue("Otra", "Dato", "z");
        QString error;
        QVERIFY2(ini.save(&error), qPrintable(error));
        // The spelling, order, comments and line ends stay; text comes back as UTF-8.
        QCOMPARE(readFile(path),
                 QByteArray("; Caja 1\r\n[CONEXIONDB]\r\nSERVIDOR=nuevo\r\nCamino=/a.fdb\r\nClave=x1\r\n"
                            "; fin\r\n\r\n[Imagen]\r\nTitulo=Almac\xC3\xA9n\r\nTresVtas=S\r\n\r\n"
                            "[Otra]\r\nDato=z\r\n"));
        // Reading again proves the text rewritten as UTF-8 loads back as the same word.
        IniFile again(path);
        QVERIFY(again.load());
        QCOMPARE(again.value("imagen", "TITULO"), QStringLiteral("Almacén"));
    }

    void iniIsWrittenForItsOwnerOnly_data()
    {
        QTest::addColumn<bool>("existed");
        QTest::newRow("new file") << false;
        QTest::newRow("file readable by all") << true;
    }
    void iniIsWrittenForItsOwnerOnly()
    {
        QFETCH(bool, existed);
        test::TempDataRoot root;
        const QString path = root.path() + "/Config.Ini";
        // An existing file is first made readable by group and others, so saving must also narrow
        // existing permissions.
        if (existed) {
            writeFile(path, "[A]\nb=1\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                            | QFile::ReadOther);
        }
        IniFile ini(path);
        QVERIFY(ini.load());
        ini.setValue("ConexionDB", "Clave", "secreta");
        QVERIFY(ini.save());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // After saving with a Clave, only the owner may read or write, whether the file was new or
        // already open to all.
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    void iniLoadAndSaveFailures()
    {
        test::TempDataRoot root;
        IniFile missing(root.path() + "/Config.Ini");
        // A missing file loads as an empty one and every value reads empty.
        QVERIFY(missing.load());  // a missing file is an empty one
        QCOMPARE(missing.value("ConexionDB", "Servidor"), QString());

        // A folder at the file's path makes both load and save fail, and each fills the error
        // text.
        const QString blocked = root.path() + "/Bloqueado.Ini";
        QVERIFY(QDir().mkpath(blocked));
        IniFile ini(blocked);
        QString error;
        QVERIFY(!ini.load(&error));
        QVERIFY(!error.isEmpty());
        ini.setValue("A", "b", "c");
        error.clear();
        QVERIFY(!ini.save(&error));
        QVERIFY(!error.isEmpty());
    }

    // --- the connection parameters ---

    void passwordSurvivesConfigIni_data()
    {
        // readBack is what readParams returns: characters outside the alphabet come back as '*',
        // so a blank, '!' or 'ñ' is lost.
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("letters and digits") << "Pinecones2024" << "Pinecones2024";
        QTest::newRow("blank and sign") << "mi clave!" << "mi*clave*";
        QTest::newRow("accent") << "contraseña" << "contrase*a";
        QTest::newRow("empty") << "" << "";
    }
    void passwordSurvivesConfigIni()
    {
        QFETCH(QString, clave);
        QFETCH(QString, readBack);
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        const QString path = root.root().configIni();
        ConexionBD conexion(path, prompter);
        const ConnectionParams params{"caja1", "/datos/abarrix.fdb", "SYSDBA", clave};
        QVERIFY(conexion.writeParams(params));

        ConnectionParams expected = params;
        expected.clave = readBack;
        QCOMPARE(conexion.readParams(), expected);
        IniFile ini(path);
        QVERIFY(ini.load());
        // The file stores the scrambled form, and a non-empty password never appears in clear
        // bytes.
        QCOMPARE(ini.value("ConexionDB", "Clave"), scramble(clave));
        if (!clave.isEmpty())
            QVERIFY(!readFile(path).contains(clave.toUtf8()));
        QCOMPARE(prompter.texts(), QStringList());
    }

    void missingConfigReadsEmptyWithoutMessage()
    {
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        ConexionBD conexion(root.root().configIni(), prompter);
        // A missing Config.Ini reads as empty parameters with no message, unlike a folder in its
        // place.
        QCOMPARE(conexion.readParams(), ConnectionParams());
        QCOMPARE(prompter.texts(), QStringList());
    }

    void unusableConfigIsReported()
    {
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        const QString path = root.root().configIni();
        QVERIFY(QDir().mkpath(path));  // a folder where the file should be
        ConexionBD conexion(path, prompter);
        QCOMPARE(conexion.readParams(), ConnectionParams());
        QVERIFY(!conexion.writeParams(kUntouched));
        // Read error, then write error, in the order of the calls; the write fails and reports
        // false.
        QCOMPARE(prompter.texts(), (QStringList{kReadError, kWriteError}));
    }

    void writingKeepsTheImagenSection()
    {
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        const QString path = root.root().configIni();
        // writeParams rewrites only the ConexionDB section, so the Imagen keys survive.
        writeFile(path, "[Imagen]\r\nPath=/img/inicio.bmp\r\nTresVtas=S\r\n");
        ConexionBD conexion(path, prompter);
        QVERIFY(conexion.writeParams(kUntouched));
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value("Imagen", "Path"), QStringLiteral("/img/inicio.bmp"));
        QCOMPARE(ini.value("Imagen", "TresVtas"), QStringLiteral("S"));
        QCOMPARE(ini.value("ConexionDB", "Servidor"), QStringLiteral("antes"));
    }

    void testValuesOpensOnlyARealDatabase()
    {
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/databasefb/abarrix.fdb");
        // testValues opens an existing database without creating one: a wrong path fails and
        // leaves no file there, and empty parameters fail too.
        QVERIFY(ConexionBD::testValues(t.params()));
        ConnectionParams wrong = t.params();
        wrong.camino = root.path() + "/databasefb/no-existe.fdb";
        QVERIFY(!ConexionBD::testValues(wrong));
        QVERIFY(!QFile::exists(wrong.camino));
        QVERIFY(!ConexionBD::testValues(ConnectionParams()));
    }

    void confirmSavesOnlyTestedValues_data()
    {
        QTest::addColumn<bool>("goodPath");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("messages");
        // Columns: whether the path opens, whether Config.Ini can be written (a folder in its
        // place prevents it), what confirm returns, and the messages shown.
        QTest::newRow("good values") << true << true << true << QStringList{kSaved};
        // A failed test brings no message from confirm itself, writes nothing and leaves abarrixDB
        // on kUntouched.
        QTest::newRow("failed test") << false << true << false << QStringList{};
        // The values test fine but cannot be saved, and abarrixDB still keeps kUntouched, so the
        // parameters are applied only after a successful write.
        QTest::newRow("failed write") << true << false << false << QStringList{kWriteError};
    }
    void confirmSavesOnlyTestedValues()
    {
        QFETCH(bool, goodPath);
        QFETCH(bool, writable);
        QFETCH(bool, closes);
        QFETCH(QStringList, messages);

        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        test::TestDatabase t(root.path() + "/databasefb/abarrix.fdb");
        const QString path = root.root().configIni();
        if (!writable)
            QVERIFY(QDir().mkpath(path));
        Database abarrixDB(QStringLiteral("abarrixdb"));
        abarrixDB.setParams(kUntouched);

        ConnectionParams values = t.params();
        if (!goodPath)
            values.camino = root.path() + "/no-existe.fdb";
        ConexionBD conexion(path, prompter);
        QCOMPARE(conexion.confirm(values, abarrixDB), closes);

        QCOMPARE(prompter.texts(), messages);
        // abarrixDB takes the new values only when confirm returns true, and only then does
        // Config.Ini exist as a file.
        QCOMPARE(abarrixDB.params(), closes ? values : kUntouched);
        QCOMPARE(QFileInfo(path).isFile(), closes);
        if (closes)
            QCOMPARE(conexion.readParams(), values);
    }

    void storedConnectionIsAppliedOnlyWhenItWorks_data()
    {
        QTest::addColumn<QString>("stored");  // "", "good" or "bad"
        QTest::addColumn<bool>("works");
        QTest::newRow("no Config.Ini") << "" << false;
        QTest::newRow("wrong path") << "bad" << false;
        QTest::newRow("working database") << "good" << true;
    }
    void storedConnectionIsAppliedOnlyWhenItWorks()
    {
        QFETCH(QString, stored);
        QFETCH(bool, works);

        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        test::TestDatabase current(root.path() + "/actual.fdb");
        test::TestDatabase other(root.path() + "/otra.fdb", QStringLiteral("otra"));
        ConexionBD conexion(root.root().configIni(), prompter);
        ConnectionParams params = other.params();
        params.servidor = QStringLiteral("localhost");
        if (stored == "bad")
            params.camino = root.path() + "/no-existe.fdb";
        if (!stored.isEmpty())
            QVERIFY(conexion.writeParams(params));

        // Stored parameters replace those of current.db() only when they open; otherwise current
        // keeps its own parameters and stays open. No message is shown in any case, including when
        // no Config.Ini exists.
        QCOMPARE(conexion.testStoredConnection(current.db()), works);
        if (works) {
            QCOMPARE(current.db().params(), params);
        } else {
            QCOMPARE(current.db().params(), current.params());
            QVERIFY(current.db().isOpen());
        }
        QCOMPARE(prompter.texts(), QStringList());
    }

    void builtInParamsAreASetting()
    {
        test::TempDataRoot root;
        const platform::DataRoot dataRoot = root.root();
        // With no Config.Ini, the built-in parameters name databasefb/abarrix.fdb under the data
        // root with an empty server.
        QCOMPARE(builtInParams(dataRoot),
                 (ConnectionParams{"", root.path() + "/databasefb/abarrix.fdb", "SYSDBA", "pinecones"}));

        // A ConexionPredeterminada section overrides user and password, with its Clave stored
        // scrambled like the ConexionDB one.
        writeFile(dataRoot.configIni(),
                  "[ConexionPredeterminada]\nUsuario=DUENO\nClave=" + scramble("otra2").toUtf8() + "\n");
        QCOMPARE(builtInParams(dataRoot),
                 (ConnectionParams{"", root.path() + "/databasefb/abarrix.fdb", "DUENO", "otra2"}));
    }

    // --- the connection screen ---

    void screenShowsStoredValuesButNotThePassword()
    {
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        // Stores parameters first so the dialog has values to load.
        ConexionBD(root.root().configIni(), prompter).writeParams(kUntouched);
        Database abarrixDB(QStringLiteral("abarrixdb"));
        TfrmConexionBD frm(root.root().configIni(), abarrixDB, prompter);

        QCOMPARE(frm.windowTitle(), QStringLiteral("Configuracion de Conexion a la BD"));
        QVERIFY(frm.font().bold());
        QCOMPARE(frm.font().pointSize(), 13);
        QCOMPARE(box(frm, "EditServidor")->text(), kUntouched.servidor);
        QCOMPARE(box(frm, "EditCamino")->text(), kUntouched.camino);
        QCOMPARE(box(frm, "EditUsuario")->text(), kUntouched.usuario);
        // The password box starts empty and masked even though a password is stored.
        QCOMPARE(box(frm, "EditClave")->text(), QString());
        QCOMPARE(box(frm, "EditClave")->echoMode(), QLineEdit::Password);
        QCOMPARE(button(frm, "btnProbar")->text(), QStringLiteral("1 &Probar Conexión"));
        QCOMPARE(button(frm, "btnAceptar")->text(), QStringLiteral("2 &Confirmar"));
        QCOMPARE(button(frm, "btnCancelar")->text(), QStringLiteral("Ca&ncelar"));
        QStringList labels;
        for (const QLabel* l : frm.findChildren<QLabel*>())
            labels << l->text();
        for (const char* text : {"Parámetros de la Conexión a la BD", "Servidor BD", "Camino BD",
                                 "Usuario", "Clave",
                                 "Nombre del Equipo o IP que funciona como servidor",
                                 "Acepte o modifique los valores que aparecen por defecto, y luego "
                                 "presione los botones 1 y 2."})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);

        // prefillForStartUp sets server and password only; path and user keep the stored values.
        frm.prefillForStartUp(QStringLiteral("CAJA7"), QStringLiteral("pinecones"));
        QCOMPARE(frm.screenValues(), (ConnectionParams{"CAJA7", kUntouched.camino,
                                                       kUntouched.usuario, "pinecones"}));
        QCOMPARE(prompter.texts(), QStringList());
    }

    void screenProbarTellsTheOutcome_data()
    {
        QTest::addColumn<bool>("goodPath");
        QTest::addColumn<QString>("message");
        QTest::newRow("good values") << true << "Conexión realizada exitosamente.";
        QTest::newRow("wrong path") << false << "No se pudó establecer conexión.";
    }
    void screenProbarTellsTheOutcome()
    {
        QFETCH(bool, goodPath);
        QFETCH(QString, message);
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        test::TestDatabase t(root.path() + "/databasefb/abarrix.fdb");
        Database abarrixDB(QStringLiteral("abarrixdb"));
        TfrmConexionBD frm(root.root().configIni(), abarrixDB, prompter);
        fill(frm, t.params(), goodPath ? t.params().camino : root.path() + "/no-existe.fdb");

        button(frm, "btnProbar")->click();
        QCOMPARE(prompter.texts(), QStringList{message});
        // Probar only reports the outcome through the prompter; it writes no Config.Ini.
        QVERIFY(!QFile::exists(root.root().configIni()));  // testing saves nothing
    }

    void screenConfirmClosesAfterSaving()
    {
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        test::TestDatabase t(root.path() + "/databasefb/abarrix.fdb");
        Database abarrixDB(QStringLiteral("abarrixdb"));
        TfrmConexionBD frm(root.root().configIni(), abarrixDB, prompter);
        fill(frm, t.params(), t.params().camino);
        QSignalSpy accepted(&frm, &QDialog::accepted);

        // Aceptar runs the confirm path and closes the dialog as accepted only after the values
        // are saved and applied.
        button(frm, "btnAceptar")->click();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(prompter.texts(), QStringList{kSaved});
        QCOMPARE(abarrixDB.params(), t.params());
        QCOMPARE(ConexionBD(root.root().configIni(), prompter).readParams(), t.params());
    }

    void screenKeyboard()
    {
        test::TempDataRoot root;
        test::ScriptedPrompter prompter;
        Database abarrixDB(QStringLiteral("abarrixdb"));
        TfrmConexionBD frm(root.root().configIni(), abarrixDB, prompter);
        QSignalSpy rejected(&frm, &QDialog::rejected);
        frm.show();
        // The window must be active for focus changes and key clicks to reach the line edits.
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        box(frm, "EditServidor")->setFocus();
        for (const char* next : {"EditCamino", "EditUsuario", "EditClave", "btnProbar"}) {
            // Return moves focus from each field to the next, ending on btnProbar.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
        // Escape rejects the dialog; QTRY_COMPARE waits for the signal, and nothing is saved.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(rejected.count(), 1);
        QVERIFY(!QFile::exists(root.root().configIni()));
    }

private:
    // Widgets are found by objectName, so these names must match the ones the dialog sets.
    static QLineEdit* box(const QDialog& frm, const char* name)
    {
        return frm.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static QPushButton* button(const QDialog& frm, const char* name)
    {
        return frm.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The path is passed apart from p so a test can put a path that does not exist into the
    // screen.
    static void fill(const QDialog& frm, const ConnectionParams& p, const QString& camino)
    {
        box(frm, "EditServidor")->setText(p.servidor);
        box(frm, "EditCamino")->setText(camino);
        box(frm, "EditUsuario")->setText(p.usuario);
        box(frm, "EditClave")->setText(p.clave);
    }
};

// QTEST_MAIN builds a full QApplication, which the dialog tests need.
QTEST_MAIN(TestConexionBD)
#include "tst_conexionbd.moc"
