/*
 * Drives the console's Qt screens by finding widgets by object name, sending keystrokes and
 * queuing timers, and checks what each screen shows, what it asks through a scripted prompter, and
 * what it writes to Config.Ini, the database or a folder. A modal screen is answered by a
 * zero-delay timer queued before the call that blocks on it, because exec or the constructor only
 * returns once that screen has closed. A screen that needs a database is first given a connection
 * by `sembrar` and then shown by `mostrarConectada`, which refuses to show a screen that did not
 * connect. Each test builds its own Tienda and prompter, so no state passes from one test to the
 * next.
 */
#include "Tienda.h"

#include "console/ui/Consola.h"
#include "console/ui/TFormAnte.h"
#include "console/ui/TFormCajas.h"
#include "console/ui/TForm_Pendrive.h"
#include "console/ui/TForm_Impresoras.h"
#include "console/ui/TMenuSeguridad.h"
#include "data/ConexionBD.h"
#include "data/IniFile.h"
#include "foundation/ui/TfrmConexionBD.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace abarrix;
using namespace abarrix::test;

namespace {

// Fills the connection screen shown modally next with `params` and confirms it.
void confirmarConexionMostrada(const ConnectionParams& params, bool* mostrada)
{
    // The timer fires only once an event loop runs, which is after the caller has entered the
    // modal screen's exec or constructor. If no TfrmConexionBD is the active modal widget at that
    // moment, the lambda returns and `mostrada` stays false, so the caller can tell that the
    // screen never appeared. `params` is captured by value; `mostrada` must point to a flag that
    // outlives the modal loop.
    QTimer::singleShot(0, [params, mostrada] {
        auto* screen = qobject_cast<TfrmConexionBD*>(QApplication::activeModalWidget());
        if (!screen)
            return;
        *mostrada = true;
        // The fields are located by object name, so these names must match the names the
        // connection screen gives its widgets.
        screen->findChild<QLineEdit*>(QStringLiteral("EditServidor"))->setText(params.servidor);
        screen->findChild<QLineEdit*>(QStringLiteral("EditCamino"))->setText(params.camino);
        screen->findChild<QLineEdit*>(QStringLiteral("EditUsuario"))->setText(params.usuario);
        screen->findChild<QLineEdit*>(QStringLiteral("EditClave"))->setText(params.clave);
        // Clicking Aceptar is what lets the caller's blocked exec return;
        // conexionEnVarianteDeConsola expects it to return Accepted.
        screen->findChild<QPushButton*>(QStringLiteral("btnAceptar"))->click();
    });
}

// Config.Ini reaching the shop's database, which holds the rows of `sentencias`.
void sembrar(const Tienda& tienda, Prompter& prompter, const QStringList& sentencias)
{
    // The shop's connection is written to Config.Ini first, so any screen built afterwards reads
    // the same parameters. If the write fails, QVERIFY records the failure and returns from this
    // helper before any row is seeded.
    QVERIFY(ConexionBD(tienda.root.configIni(), prompter).writeParams(tienda.conexion()));
    // The rows are seeded through a separate connection named semilla, apart from the connection
    // any screen opens.
    Database db(QStringLiteral("semilla"));
    db.open(tienda.conexion());
    // Statements run in list order, so rows that other rows refer to can be placed earlier in the
    // list.
    for (const QString& sentencia : sentencias)
        db.exec(sentencia);
}

// Returns false without showing the screen when its constructor could not connect, so the caller
// fails at its QVERIFY instead of driving an empty screen. Otherwise it waits until the screen is
// the active window, so later key clicks reach its widgets.
bool mostrarConectada(consola::PantallaConfiguracion& pantalla)
{
    if (!pantalla.conectada())
        return false;
    pantalla.show();
    return QTest::qWaitForWindowActive(&pantalla);
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies rows to the
// slot of the same name, which then runs once per row.
class TestTConsola : public QObject {
    Q_OBJECT

private slots:
    void conexionEnVarianteDeConsola();
    void pantallaSinConexionPideParametros();
    void cerrarOfreceReiniciarLaCaja_data();
    void cerrarOfreceReiniciarLaCaja();
    void botonesDeRespaldoMuestranSuFecha();
    void impresoraNuevaDesdeElTeclado();
    void asignarCajaDesdeElTeclado();
    void copiaACarpetaEscrita();
};

// Checks the console wording of the connection screen, then confirms the screen through the timer
// helper. The parameters saved to Config.Ini must read back equal to the shop's, while the raw
// Clave entry must differ from the plain password.
void TestTConsola::conexionEnVarianteDeConsola()
{
    Tienda tienda;
    ScriptedPrompter prompter;
    Database prueba(QStringLiteral("prueba"));
    TfrmConexionBD screen(tienda.root.configIni(), prueba, prompter);
    screen.modoConsola();

    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblAyudaServidor"))->text(), QStringLiteral("Nombre del Servidor ó IP"));
    QVERIFY(screen.findChild<QLabel*>(QStringLiteral("lblInstruccion"))->isHidden());
    QCOMPARE(screen.findChild<QPushButton*>(QStringLiteral("btnProbar"))->text(), QStringLiteral("&Probar Conexión"));
    QCOMPARE(screen.findChild<QPushButton*>(QStringLiteral("btnAceptar"))->text(), QStringLiteral("&Confirmar"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Configuracion de Conexion a la BD"));

    // The timer is queued before exec, which blocks in its own event loop until the helper clicks
    // Aceptar.
    bool mostrada = false;
    confirmarConexionMostrada(tienda.conexion(), &mostrada);
    QCOMPARE(screen.exec(), int(QDialog::Accepted));
    QVERIFY(mostrada);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Los resultados fueron guardados correctamente.")});
    QCOMPARE(ConexionBD(tienda.root.configIni(), prompter).readParams(), tienda.conexion());
    IniFile ini(tienda.root.configIni());
    QVERIFY(ini.load());
    // The stored Clave differs from the typed one, yet readParams above still returned the plain
    // value, so ConexionBD converts the password both when writing and when reading.
    QVERIFY(ini.value(QStringLiteral("ConexionDB"), QStringLiteral("Clave")) != tienda.conexion().clave);
    // Only the screen's own connection was pointed at them; nothing was left attached.
    QVERIFY(!prueba.isOpen());
}

void TestTConsola::pantallaSinConexionPideParametros()
{
    Tienda tienda;
    ScriptedPrompter prompter;
    // Config.Ini points at a file that does not exist, so the screen's constructor fails to
    // connect and opens the connection screen modally.
    ConexionBD(tienda.root.configIni(), prompter)
        .writeParams(embeddedParams(tienda.temp.path() + QStringLiteral("/no-existe.fdb")));
    bool mostrada = false;
    // The helper's own timer is queued only when this outer timer fires inside the event loop the
    // constructor enters, so the search for the modal screen runs one loop turn later. The `[&]`
    // capture is valid because `tienda` and `mostrada` outlive the constructor call.
    QTimer::singleShot(0, [&] { confirmarConexionMostrada(tienda.conexion(), &mostrada); });

    // The constructor blocks until the connection screen is confirmed, and it returns already
    // connected with the new parameters.
    consola::PantallaConfiguracion pantalla(tienda.root, prompter, nullptr);

    QVERIFY(mostrada);
    QVERIFY(pantalla.conectada());
    // Two messages are expected in order: the notice that precedes the connection screen, then the
    // confirmation that the parameters were saved.
    QCOMPARE(prompter.texts(),
             (QStringList{QStringLiteral("No se puede establecer conexion. Por favor configure los parametros en la "
                                         "siguiente Pantalla."),
                          QStringLiteral("Los resultados fueron guardados correctamente.")}));

    // Cancelled with parameters that still fail: the error is shown and the screen is not used.
    ConexionBD(tienda.root.configIni(), prompter)
        .writeParams(embeddedParams(tienda.temp.path() + QStringLiteral("/no-existe.fdb")));
    prompter.clear();
    // The nested zero-delay timers delay the click by one more loop turn, so Cancelar is pressed
    // on the connection screen after that screen is active. If no modal widget is active at that
    // point, nothing is clicked.
    QTimer::singleShot(0, [] {
        QTimer::singleShot(0, [] {
            if (auto* screen = QApplication::activeModalWidget())
                screen->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
        });
    });
    consola::PantallaConfiguracion sinBase(tienda.root, prompter, nullptr);
    QVERIFY(!sinBase.conectada());
    // Two entries are expected: the notice asking for parameters, then the error shown after
    // cancelling, which carries the Error icon.
    QCOMPARE(prompter.entries().size(), 2);
    QCOMPARE(prompter.entries().last().icon, Prompter::Icon::Error);
}

void TestTConsola::cerrarOfreceReiniciarLaCaja_data()
{
    // One row answers yes to the restart question and the other answers no.
    QTest::addColumn<bool>("respuesta");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestTConsola::cerrarOfreceReiniciarLaCaja()
{
    QFETCH(bool, respuesta);
    Tienda tienda;
    ScriptedPrompter prompter;
    int reinicios = 0;
    // The callback counts restarts; the final check expects one restart only when the answer was
    // yes.
    TMenuSeguridad menu(tienda.root, prompter, [&] { ++reinicios; });
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QCOMPARE(menu.windowTitle(), QStringLiteral("El Abarrix Punto de Venta - Seguridad"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Respaldar"));

    prompter.expectQuestion(respuesta);
    // Escape closes the menu, and closing it asks the restart question, which consumes the answer
    // queued above.
    QTest::keyClick(&menu, Qt::Key_Escape);
    // QTRY polls because hiding the menu is processed through queued events rather than at once.
    QTRY_VERIFY(!menu.isVisible());
    QCOMPARE(prompter.texts(), QStringList{TMenuSeguridad::kPreguntaReinicio});
    QCOMPARE(reinicios, respuesta ? 1 : 0);
}

void TestTConsola::botonesDeRespaldoMuestranSuFecha()
{
    Tienda tienda;
    tienda.tresRespaldos();
    // Removing the stamp file of the Penultima backup makes that button show a plain caption
    // instead of a date, while Vigente and Ultima keep their stamps and show them.
    QVERIFY(QFile::remove(tienda.respaldo(Backup::kPenultima) + QLatin1Char('/') + Backup::kStampFile));
    ScriptedPrompter prompter;
    TFormAnte ante(tienda.root, prompter);
    ante.show();
    QVERIFY(QTest::qWaitForWindowActive(&ante));

    QCOMPARE(ante.findChild<QPushButton*>(QStringLiteral("Vigente"))->text(), QStringLiteral("Vigente (08/03/2024 20:01)"));
    QCOMPARE(ante.findChild<QPushButton*>(QStringLiteral("Ultima"))->text(), QStringLiteral("Ultima (07/03/2024 20:01)"));
    QCOMPARE(ante.findChild<QPushButton*>(QStringLiteral("Penultima"))->text(), QStringLiteral("Recuperar temporales nuevas"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Vigente"));

    // Enter on a button asks first; No leaves the database alone.
    prompter.expectQuestion(false);
    // Return on the focused Vigente button asks the ADVERTENCIA question first. Answering no must
    // leave the shop's mark count unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(prompter.entries().size(), 1);
    QCOMPARE(prompter.entries().first().caption, QStringLiteral("ADVERTENCIA"));
    QCOMPARE(prompter.entries().first().text,
             QStringLiteral("ADVERTENCIA:\n¿Desea hacer una restauración con el respaldo vigente?"));
    QCOMPARE(tienda.marcasVivas(), 4);
}

void TestTConsola::impresoraNuevaDesdeElTeclado()
{
    Tienda tienda;
    ScriptedPrompter prompter;
    // One printer row is seeded, so the grid starts with a single row.
    sembrar(tienda, prompter, {"insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (1, 'IMPRESORA1')"});
    TForm_Impresoras pantalla(tienda.root, prompter);
    QVERIFY(mostrarConectada(pantalla));
    auto* panel = pantalla.findChild<QWidget*>(QStringLiteral("Panel"));
    auto* grilla = pantalla.findChild<QTableWidget*>(QStringLiteral("Grilla"));
    QVERIFY(panel->isHidden());
    QCOMPARE(grilla->rowCount(), 1);

    // Agregar reveals the panel. Focus then moves with Return from Impresora to Correlativo to
    // Grabar, and each move is awaited with QTRY.
    pantalla.findChild<QPushButton*>(QStringLiteral("Agregar"))->click();
    QVERIFY(panel->isVisible());
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Impresora"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BOLETERO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Correlativo"));
    // Only digits, point and minus reach the counter.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4a0,0"));
    // Typing "4a0,0" gives "400": the letter and the comma are dropped.
    QCOMPARE(pantalla.findChild<QLineEdit*>(QStringLiteral("Correlativo"))->text(), QStringLiteral("400"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Grabar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // Saving shows one message, hides the panel again, and lists the new printer in the grid's
    // first row.
    QTRY_COMPARE(prompter.texts(), QStringList{QStringLiteral("Impresora ingresada con éxito")});
    QVERIFY(panel->isHidden());
    QCOMPARE(grilla->rowCount(), 2);
    QCOMPARE(grilla->item(0, 0)->text(), QStringLiteral("BOLETERO"));
}

void TestTConsola::asignarCajaDesdeElTeclado()
{
    Tienda tienda;
    ScriptedPrompter prompter;
    // Two registers are seeded. CAJA2's printer, IMPRESORA1, is stored in VARIOSCORRE, and a
    // second printer is seeded so that NuevaImpresora has another choice.
    sembrar(tienda, prompter,
            {"insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (1, 'CAJA1', 'PC1')",
             "insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (2, 'CAJA2', 'PC2')",
             "insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO) values ('CAJA2', 1, 'IMPRESORA1')",
             "insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (1, 'IMPRESORA1')",
             "insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (1, 'BOLETERO')"});
    TFormCajas pantalla(tienda.root, prompter);
    QVERIFY(mostrarConectada(pantalla));
    auto* caja = pantalla.findChild<QComboBox*>(QStringLiteral("Caja"));
    caja->setFocus();
    // Down moves the combo from CAJA1 to CAJA2, which fills PC and Imp from that register's rows.
    QTest::keyClick(caja, Qt::Key_Down);
    QCOMPARE(pantalla.findChild<QLineEdit*>(QStringLiteral("PC"))->text(), QStringLiteral("PC2"));
    QCOMPARE(pantalla.findChild<QLineEdit*>(QStringLiteral("Imp"))->text(), QStringLiteral("IMPRESORA1"));
    // Without a new PC nothing changes.
    pantalla.findChild<QPushButton*>(QStringLiteral("Aceptar"))->click();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Debe seleccionar PC...")});

    // Return in the combo starts the keyboard path: NuevoPC, then NuevaImpresora, then Terminar.
    QTest::keyClick(caja, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("NuevoPC"));
    // PC1 currently belongs to CAJA1. Assigning it to CAJA2 leaves CAJA1 with "Sin PC", as the
    // final checks confirm.
    pantalla.findChild<QComboBox*>(QStringLiteral("NuevoPC"))->setCurrentText(QStringLiteral("PC1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("NuevaImpresora"));
    pantalla.findChild<QComboBox*>(QStringLiteral("NuevaImpresora"))->setCurrentText(QStringLiteral("BOLETERO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Terminar"));
    // The prompter is cleared so that only the success message is compared.
    prompter.clear();
    pantalla.findChild<QPushButton*>(QStringLiteral("Aceptar"))->click();

    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Asignación exitosa...")});
    QVERIFY(!pantalla.isVisible());
    // The result is read back through a new connection rather than through the screen.
    Database db(QStringLiteral("revision"));
    db.open(tienda.conexion());
    QCOMPARE(db.scalar(QStringLiteral("select NOMBREPC from CAJAS where NOMBRE = 'CAJA2'")).toString(), QStringLiteral("PC1"));
    QCOMPARE(db.scalar(QStringLiteral("select NOMBREPC from CAJAS where NOMBRE = 'CAJA1'")).toString(), QStringLiteral("Sin PC"));
    QCOMPARE(db.scalar(QStringLiteral("select VALORTEXTO from VARIOSCORRE where CAJA = 'CAJA2'")).toString(),
             QStringLiteral("BOLETERO"));
}

void TestTConsola::copiaACarpetaEscrita()
{
    Tienda tienda;
    // The shop gets two marks, which the copied folder must also hold at the end.
    tienda.marcar(2);
    // The folder path ends with a slash, so the screen's target is this path followed directly by
    // Databasefb, as the expected warning text shows.
    const QString carpeta = tienda.temp.path() + QStringLiteral("/respaldo-externo/");
    QVERIFY(QDir().mkpath(carpeta));
    ScriptedPrompter prompter;
    TForm_Pendrive pendrive(tienda.root, prompter);
    pendrive.show();
    QVERIFY(QTest::qWaitForWindowActive(&pendrive));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Unidades"));
    // The path is typed into Unidades, and Return then moves focus to the APendrive button.
    QTest::keyClicks(QApplication::focusWidget(), carpeta);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("APendrive"));

    // Yes is queued as the answer to the copy warning asked next.
    prompter.expectQuestion(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // Two entries are expected: the warning naming the source and target folders, then "Proceso
    // terminado...".
    QTRY_COMPARE(prompter.entries().size(), 2);
    QCOMPARE(prompter.entries().first().text, QStringLiteral("ADVERTENCIA:\nSe copiara la carpeta [")
                                                  + tienda.root.databaseFolder() + QStringLiteral("] a [") + carpeta
                                                  + QStringLiteral("Databasefb] ¿Desea continuar?"));
    QCOMPARE(prompter.entries().last().text, QStringLiteral("Proceso terminado..."));
    QCOMPARE(Tienda::marcasEn(carpeta + QStringLiteral("Databasefb")), 2);
}

// QTEST_MAIN builds a full QApplication, which the shown windows need.
QTEST_MAIN(TestTConsola)
#include "tst_tconsola.moc"
