/*
 * Drives the report options dialog TDatosInforme through simulated keys and clicks, mode by mode.
 * A fixture fills a database with two cash desks, two families and one product, and shares an
 * AppContext with the dialog. The same dialog instance is reopened for each step. The context's
 * fields serve as input (mode, flags, Aceptado) and as output (dates, times, code, desk). Each
 * field is confirmed with Enter, which moves focus to the next visible field and then to OK; the
 * scripted prompter records every message so the tests can assert reminder and validation texts.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "reports/TextoFecha.h"
#include "reports/ui/TDatosInforme.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

// Reminder expected when focus leaves a field that was edited but not confirmed with Enter.
const QString kRecuerde = "Recuerde presionar ENTER para confirmar cada dato";
// Fixed order in which visibles() reports shown fields, so comparing against a row's expected list
// also checks the order itself.
const QStringList kCampos{"FechDe", "HoDe", "FechHa", "HoHa", "Vendedor", "ComboInf", "Familia", "ComboCaja"};

struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/opciones.fdb"};
    test::ScriptedPrompter prompter;
    // The dialog reads its mode and options from this context and writes confirmed values back
    // into it.
    AppContext ctx{root.root(), base.db(), prompter};
    std::unique_ptr<TDatosInforme> dialogo;

    Fixture()
    {
        Database& db = base.db();
        db.exec("delete from CAJAS");
        db.exec("insert into CAJAS (CAJA_ID, NOMBRE) values (1, 'CAJA1')");
        db.exec("insert into CAJAS (CAJA_ID, NOMBRE) values (2, 'CAJA2')");
        db.exec("delete from VARIOS where TIPOITEM = 2");
        db.exec("insert into VARIOS (ITEM, TIPOITEM) values ('LACTEOS', 2)");
        db.exec("insert into VARIOS (ITEM, TIPOITEM) values ('ABARROTES', 2)");
        db.exec("delete from MAESPRDT");
        db.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, PRECIOVENTA) values ('0007', 'ARROZ GRADO 1', 990)");
        // One dialog per fixture. abrir reopens it, so state kept between openings is visible to
        // later checks.
        dialogo = std::make_unique<TDatosInforme>(ctx);
    }

    // Finds a child by object name and gives null when no child matches.
    template<typename T = QWidget>
    T* w(const char* nombre) const
    {
        return dialogo->findChild<T*>(nombre);
    }

    bool abrir(int modo)
    {
        // Aceptado is forced to true before each opening, so the tests can see whether Escape or
        // Cancelar clears it.
        ctx.Aceptado = true;
        ctx.TipoInforme = modo;
        dialogo->setTitulo("Informe de prueba");
        dialogo->open();
        // False if the dialog does not become the active window within the default wait.
        return QTest::qWaitForWindowActive(dialogo.get());
    }

    QString foco() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Sends Return to whatever has focus, as a user would, not to a named field.
    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    // Replaces the text of the focused edit by typing.
    void escribir(const QString& texto)
    {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(edit);
        // Deleting the selection and then typing goes through key events, so the dialog sees the
        // field as edited and not yet confirmed.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, texto);
    }

    // "+" of the keypad in the code field; in the search that opens, the first row is chosen
    // (Enter twice) or the search cancelled (Escape twice). Gives the search's caption.
    QString buscarConMas(bool elige)
    {
        QString titulo;
        // The 10 ms polling runs inside any nested event loop the search starts, so keys reach the
        // search whether or not the "+" key press blocks until it closes.
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* busqueda = qobject_cast<TBusquedaGral*>(QApplication::activeModalWidget());
            // Waits until the search is both the active window and has a focused child before
            // sending keys.
            if (!busqueda || QApplication::activeWindow() != busqueda || !QApplication::focusWidget())
                return;
            vigia.stop();
            titulo = busqueda->windowTitle();
            const auto tecla = elige ? Qt::Key_Return : Qt::Key_Escape;
            QTest::keyClick(busqueda->findChild<QTableView*>("GridProductos"), tecla);
            // The second key goes to whatever holds focus after the first, wherever that key moved
            // it.
            QTest::keyClick(QApplication::focusWidget(), tecla);
        });
        vigia.start();
        // KeypadModifier marks the "+" as the keypad key rather than the main keyboard's.
        QTest::keyClick(w("Vendedor"), Qt::Key_Plus, Qt::KeypadModifier);
        // If the timer is still running after the wait, the search never became active and the
        // caption stays empty.
        if (!QTest::qWaitFor([&] { return !vigia.isActive(); }))
            qWarning("the search did not open");
        return titulo;
    }

    QStringList visibles() const
    {
        QStringList v;
        for (const QString& nombre : kCampos)
            if (dialogo->findChild<QWidget*>(nombre)->isVisible())
                v << nombre;
        return v;
    }
};

}  // namespace

class TestTDatosInforme : public QObject {
    Q_OBJECT
private slots:
    void cadaModo_data();
    void cadaModo();
    void fechaYHoraInvalidas();
    void okSinConfirmarRecuerda();
    void salirSinConfirmarRecuerda();
    void shiftPermiteSalir();
    void escribirDesconfirma();
    void operacionVacia();
    void vendedorSoloLectura();
    void cancelarYCerrar();
    void opcionesPersisten();
    void busquedaDeProducto_data();
    void busquedaDeProducto();
    void busquedaDeCliente();
};

// One row per mode. The "50 con horas" and "sin caja" rows vary MostrarHoras and OcultarCaja on
// the same mode.
void TestTDatosInforme::cadaModo_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("mostrarHoras");
    QTest::addColumn<bool>("ocultarCaja");
    QTest::addColumn<QStringList>("orden");  // visible fields in their Enter order, the first focused
    QTest::addColumn<QString>("etiqueta");   // code or choice label shown
    QTest::addColumn<QStringList>("elecciones");
    // An empty value skips the time check. "ahora" means both times must equal the opening time,
    // which the test fills in.
    QTest::addColumn<QString>("horas");      // from and to time shown

    // Mode 10 has no dates, so the Enter walk is the choice combo, then the family list, then OK.
    QTest::newRow("10") << 10 << false << false << QStringList{"ComboInf", "Familia"} << "Elegir Informe:"
                        << QStringList{"Compras Negocio", "Reposicion Sala"} << "";
    QTest::newRow("20") << 20 << false << false << QStringList{"FechDe", "HoDe", "FechHa", "HoHa", "ComboCaja"} << ""
                        << QStringList{} << "00:00-23:59";
    QTest::newRow("30") << 30 << false << false << QStringList{"FechDe", "FechHa", "Vendedor"} << "Código Producto:"
                        << QStringList{} << "";
    QTest::newRow("31") << 31 << false << false << QStringList{"FechDe", "HoDe", "FechHa", "HoHa", "Vendedor"}
                        << "Codigo Cliente:" << QStringList{} << "ahora";
    QTest::newRow("40") << 40 << false << false << QStringList{"FechDe", "FechHa", "Vendedor", "ComboInf"} << "Rango Boleta:"
                        << QStringList{"Todas", "Mayor o igual a 180", "Menor a 180"} << "";
    QTest::newRow("50") << 50 << false << false << QStringList{"FechDe", "FechHa", "ComboCaja"} << "" << QStringList{} << "";
    QTest::newRow("50 con horas") << 50 << true << false << QStringList{"FechDe", "HoDe", "FechHa", "HoHa", "ComboCaja"}
                                  << "" << QStringList{} << "00:00-23:59";
    QTest::newRow("50 sin caja") << 50 << false << true << QStringList{"FechDe", "FechHa"} << "" << QStringList{} << "";
    QTest::newRow("50 con horas sin caja") << 50 << true << true << QStringList{"FechDe", "HoDe", "FechHa", "HoHa"} << ""
                                           << QStringList{} << "00:00-23:59";
    // Mode 60 shows only the code field, labelled for an operation number.
    QTest::newRow("60") << 60 << false << false << QStringList{"Vendedor"} << "Num.Operación:" << QStringList{} << "";
    QTest::newRow("80") << 80 << false << false << QStringList{"FechDe", "FechHa", "ComboInf"} << "Tipo de Ajuste:"
                        << QStringList{"Merma", "Devolución", "Donación", "Dueño", "Ajuste Positivo", "Ajuste Negativo"} << "";
    QTest::newRow("90") << 90 << false << false << QStringList{"Familia"} << "" << QStringList{} << "";
    QTest::newRow("100") << 100 << false << false << QStringList{"FechDe", "FechHa", "Familia"} << "" << QStringList{} << "";
    QTest::newRow("101") << 101 << false << false << QStringList{"FechDe", "FechHa"} << "" << QStringList{} << "";
    QTest::newRow("200") << 200 << false << false << QStringList{"FechDe", "FechHa", "ComboInf"} << "Tipo de Cuadro:"
                         << QStringList{"Parcial", "Oficial"} << "";
}

void TestTDatosInforme::cadaModo()
{
    QFETCH(int, modo);
    QFETCH(bool, mostrarHoras);
    QFETCH(bool, ocultarCaja);
    QFETCH(QStringList, orden);
    QFETCH(QString, etiqueta);
    QFETCH(QStringList, elecciones);
    QFETCH(QString, horas);

    Fixture f;
    // These flags are set before abrir, because the dialog uses them when it opens.
    f.ctx.MostrarHoras = mostrarHoras;
    f.ctx.OcultarCaja = ocultarCaja;
    // A stale code that opening the dialog must clear.
    f.ctx.Codigo = "viejo";
    QVERIFY(f.abrir(modo));
    QCOMPARE(f.dialogo->windowTitle(), "El Abarrix v. 2004 - Opciones del Informe");
    QCOMPARE(f.w<QLabel>("Titulo")->text(), "Informe de prueba");
    QCOMPARE(f.visibles(), orden);
    QVERIFY(f.ctx.Codigo.isEmpty());
    // The expected date is built with the reports' own date text function, the same form the
    // fields show.
    const QString hoy = reports::textoFecha(QDate::currentDate());
    QCOMPARE(f.w<QLineEdit>("FechDe")->text(), hoy);
    QCOMPARE(f.w<QLineEdit>("FechHa")->text(), hoy);
    if (horas == "ahora") {  // the time of opening, in both fields
        const QTime abierto = QTime::fromString(f.w<QLineEdit>("HoDe")->text(), "hh:mm");
        // Two minutes of slack keeps the check stable near a minute boundary.
        QVERIFY(qAbs(abierto.secsTo(QTime::currentTime())) < 120);
        // The sentinel is replaced by the time read from the field. For example, opening at 14:05
        // gives "14:05-14:05" for the later checks.
        horas = abierto.toString("hh:mm") + "-" + abierto.toString("hh:mm");
    }
    if (!horas.isEmpty())
        QCOMPARE(f.w<QLineEdit>("HoDe")->text() + "-" + f.w<QLineEdit>("HoHa")->text(), horas);
    // When the choice combo is shown, this label is not checked; the "Etiqueta" label carries the
    // row's label instead.
    if (f.w("Vendedor")->isVisible() && !f.w("ComboInf")->isVisible())
        QCOMPARE(f.w<QLabel>("texto")->text(), etiqueta);
    if (f.w("ComboInf")->isVisible()) {
        QCOMPARE(f.w<QLabel>("Etiqueta")->text(), etiqueta);
        QStringList items;
        for (int i = 0; i < f.w<QComboBox>("ComboInf")->count(); ++i)
            items << f.w<QComboBox>("ComboInf")->itemText(i);
        QCOMPARE(items, elecciones);
        QCOMPARE(f.w<QComboBox>("ComboInf")->currentIndex(), 0);
    }
    if (f.w("Familia")->isVisible()) {
        // The list holds "TODAS" plus the two VARIOS rows with TIPOITEM 2 that the fixture
        // inserts.
        QCOMPARE(f.w<QComboBox>("Familia")->count(), 3);
        QCOMPARE(f.w<QComboBox>("Familia")->itemText(0), "TODAS");
        QCOMPARE(f.w<QComboBox>("Familia")->itemText(1), "LACTEOS");
    }
    // Each hint label is shown in a single mode: Expli1 only in mode 40, Expli2 only in mode 30.
    QCOMPARE(f.w("Expli1")->isVisible(), modo == 40);
    QCOMPARE(f.w("Expli2")->isVisible(), modo == 30);

    // Enter walks the visible fields in order, then reaches OK; Enter there accepts.
    for (const QString& campo : orden) {
        QCOMPARE(f.foco(), campo);
        // Mode 40 keeps the code field read-only, so nothing is typed there.
        if (campo == "Vendedor" && modo != 40)
            f.escribir("123");
        f.enter();
    }
    // No message may have appeared, since every field was confirmed before focus left it.
    QCOMPARE(f.foco(), QString("OK"));
    QVERIFY(f.prompter.texts().isEmpty());
    f.enter();
    QTRY_VERIFY(!f.dialogo->isVisible());
    QCOMPARE(f.dialogo->result(), int(QDialog::Accepted));
    QVERIFY(f.ctx.Aceptado);
    if (orden.contains("FechDe"))
        QCOMPARE(f.ctx.FechaDesde + " " + f.ctx.FechaHasta, hoy + " " + hoy);
    if (orden.contains("HoDe"))
        QCOMPARE(f.ctx.HoraDesde + "-" + f.ctx.HoraHasta, horas);
    // The desk combo starts on its first row, the fixture's CAJA1. Without the combo, Caja stays
    // empty.
    QCOMPARE(f.ctx.Caja, orden.contains("ComboCaja") ? "CAJA1" : "");
    QCOMPARE(f.ctx.Codigo, orden.contains("Vendedor") && modo != 40 ? "123" : "");
    // The index is -1 when the mode shows no choice combo.
    QCOMPARE(f.dialogo->indiceEleccion(), orden.contains("ComboInf") ? 0 : -1);
}

void TestTDatosInforme::fechaYHoraInvalidas()
{
    Fixture f;
    QVERIFY(f.abrir(20));
    // A 30th of February, a word, and month 13 must each be refused with the same message, with
    // focus staying in the from-date field.
    for (const char* mala : {"31/02/2026", "hoy", "1/13/26"}) {
        f.escribir(mala);
        f.enter();
        QCOMPARE(f.foco(), QString("FechDe"));
    }
    QCOMPARE(f.prompter.texts(),
             QStringList(3, "Formato de Fecha incorrecto. Debe ser fecha válida en formato dd/mm/aa (día/mes/año)."));
    // Refused input never reaches the context.
    QVERIFY(f.ctx.FechaDesde.isEmpty());
    f.escribir("7/3/26");  // a two-digit year, kept as typed
    f.enter();
    QCOMPARE(f.ctx.FechaDesde, QString("7/3/26"));
    QCOMPARE(f.foco(), QString("HoDe"));
    // Cleared so the next assertion sees only the time message.
    f.prompter.clear();
    // Hour 25 is refused, and focus stays in the from-time field.
    f.escribir("25:00");
    f.enter();
    QCOMPARE(f.prompter.texts(),
             QStringList{"Formato de Hora incorrecto. Debe ser hora válida en formato hh/mm/ss (hora/minuto/segundo)."});
    QCOMPARE(f.foco(), QString("HoDe"));
    // A single-digit hour is accepted and stored as typed.
    f.escribir("8:30");
    f.enter();
    QCOMPARE(f.ctx.HoraDesde, QString("8:30"));
}

void TestTDatosInforme::okSinConfirmarRecuerda()
{
    Fixture f;
    QVERIFY(f.abrir(50));
    // Clicking OK before the first field is confirmed shows the reminder and sends focus back to
    // that field instead of closing.
    QTest::mouseClick(f.w("OK"), Qt::LeftButton);
    QTRY_COMPARE(f.prompter.texts(), QStringList{kRecuerde});
    // The short wait lets any pending close run before visibility is checked.
    QTest::qWait(20);
    QVERIFY(f.dialogo->isVisible());
    QCOMPARE(f.foco(), QString("FechDe"));
}

void TestTDatosInforme::salirSinConfirmarRecuerda()
{
    Fixture f;
    QVERIFY(f.abrir(30));
    f.enter();  // from date confirmed
    QCOMPARE(f.foco(), QString("FechHa"));
    // Tabbing out of the unconfirmed to-date field brings the reminder and keeps focus there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(f.prompter.texts(), QStringList{kRecuerde});
    QCOMPARE(f.foco(), QString("FechHa"));
    // Into a confirmed field and out of it again: no reminder.
    f.prompter.clear();
    QTest::mouseClick(f.w("FechDe"), Qt::LeftButton);
    QTRY_COMPARE(f.prompter.texts(), QStringList{kRecuerde});
    // Focus stays in the unconfirmed to-date field, not the clicked one.
    QCOMPARE(f.foco(), QString("FechHa"));
}

void TestTDatosInforme::shiftPermiteSalir()
{
    Fixture f;
    QVERIFY(f.abrir(30));
    f.enter();
    // Shift+Tab leaves the unconfirmed field without any reminder.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::qWait(20);
    QCOMPARE(f.foco(), QString("FechDe"));
    QVERIFY(f.prompter.texts().isEmpty());
}

void TestTDatosInforme::escribirDesconfirma()
{
    Fixture f;
    // Mode 101 shows only the two dates, so two Enters reach OK.
    QVERIFY(f.abrir(101));
    f.enter();
    f.enter();
    QCOMPARE(f.foco(), QString("OK"));
    QTest::mouseClick(f.w("FechDe"), Qt::LeftButton);
    QCOMPARE(f.foco(), QString("FechDe"));
    QTest::keyClick(f.w("FechDe"), Qt::Key_Backspace);  // typed again: needs its Enter again
    QTest::mouseClick(f.w("OK"), Qt::LeftButton);
    QTRY_COMPARE(f.prompter.texts(), QStringList{kRecuerde});
    QVERIFY(f.dialogo->isVisible());
}

void TestTDatosInforme::operacionVacia()
{
    Fixture f;
    // Mode 60's code field refuses an empty value on Enter with its own message and keeps focus.
    QVERIFY(f.abrir(60));
    QCOMPARE(f.foco(), QString("Vendedor"));
    f.enter();
    QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar un Número de Operación y presionar ENTER."});
    QCOMPARE(f.foco(), QString("Vendedor"));
    // The digits typed here are stored in Codigo on the next Enter, and focus moves on to OK.
    QTest::keyClicks(f.w("Vendedor"), "4711");
    f.enter();
    QCOMPARE(f.ctx.Codigo, QString("4711"));
    QCOMPARE(f.foco(), QString("OK"));
}

void TestTDatosInforme::vendedorSoloLectura()
{
    Fixture f;
    // In mode 40 the two dates come first, then the read-only code field.
    QVERIFY(f.abrir(40));
    f.enter();
    f.enter();
    QCOMPARE(f.foco(), QString("Vendedor"));
    QTest::keyClicks(f.w("Vendedor"), "12");
    // Typing into the read-only field leaves it empty.
    QVERIFY(f.w<QLineEdit>("Vendedor")->text().isEmpty());
    QVERIFY(f.w<QLineEdit>("Vendedor")->isReadOnly());
    // Enter still moves on, but no code is stored.
    f.enter();
    QCOMPARE(f.foco(), QString("ComboInf"));
    QVERIFY(f.ctx.Codigo.isEmpty());
}

void TestTDatosInforme::cancelarYCerrar()
{
    Fixture f;
    QVERIFY(f.abrir(50));
    // Escape in any field cancels. Aceptado becomes false and no reminder appears, even though
    // nothing was confirmed.
    QTest::keyClick(f.w("FechDe"), Qt::Key_Escape);
    QTRY_VERIFY(!f.dialogo->isVisible());
    QVERIFY(!f.ctx.Aceptado);
    QVERIFY(f.prompter.texts().isEmpty());

    QVERIFY(f.abrir(50));
    // The Cancelar button behaves the same as Escape.
    QTest::mouseClick(f.w("Cancelar"), Qt::LeftButton);
    QTRY_VERIFY(!f.dialogo->isVisible());
    QVERIFY(!f.ctx.Aceptado);
    QVERIFY(f.prompter.texts().isEmpty());

    // Closed by its frame: Aceptado stays as the caller set it.
    QVERIFY(f.abrir(50));
    f.dialogo->close();
    QTRY_VERIFY(!f.dialogo->isVisible());
    QVERIFY(f.ctx.Aceptado);
}

void TestTDatosInforme::opcionesPersisten()
{
    Fixture f;
    QVERIFY(f.abrir(20));
    f.escribir("1/12/2026");
    f.enter();
    f.escribir("08:00");
    f.enter();
    // Return sent to Cancelar acts as a press of the button and cancels.
    QTest::keyClick(f.w("Cancelar"), Qt::Key_Return);
    QTRY_VERIFY(!f.dialogo->isVisible());
    // Another mode later: the hidden time keeps what was confirmed; a shown field only changes on Enter.
    QVERIFY(f.abrir(101));
    f.escribir("2/12/2026");
    QTest::keyClick(f.w("FechDe"), Qt::Key_Escape);
    QTRY_VERIFY(!f.dialogo->isVisible());
    // The date confirmed earlier, 1/12/2026, survives both the cancelled dialog and the later
    // unconfirmed 2/12/2026.
    QCOMPARE(f.ctx.FechaDesde, QString("1/12/2026"));
    QCOMPARE(f.ctx.HoraDesde, QString("08:00"));
}

void TestTDatosInforme::busquedaDeProducto_data()
{
    QTest::addColumn<bool>("elige");
    QTest::newRow("elige") << true;
    QTest::newRow("cancela") << false;
}

void TestTDatosInforme::busquedaDeProducto()
{
    QFETCH(bool, elige);
    Fixture f;
    QVERIFY(f.abrir(30));
    f.enter();
    f.enter();
    QCOMPARE(f.foco(), QString("Vendedor"));
    // "99" is typed but not confirmed, so it is what the search replaces or clears.
    QTest::keyClicks(f.w("Vendedor"), "99");
    const QString titulo = f.buscarConMas(elige);
    // Modality must return to the options dialog once the search closes.
    QTRY_COMPARE(QApplication::activeModalWidget(), f.dialogo.get());
    QCOMPARE(titulo, QString("Datos Informe - Busqueda Producto"));
    // Choosing takes the code of the only MAESPRDT row. Cancelling clears the field and the code,
    // including the typed "99".
    QCOMPARE(f.w<QLineEdit>("Vendedor")->text(), elige ? "0007" : "");
    QCOMPARE(f.ctx.Codigo, elige ? "0007" : "");
    // The check is polled because focus may settle only after the search has closed.
    QTRY_COMPARE(f.dialogo->focusWidget()->objectName(), elige ? QString("OK") : QString("Vendedor"));
    if (elige) {  // counts as confirmed: OK closes
        QTest::keyClick(f.w("OK"), Qt::Key_Return);
        QTRY_VERIFY(!f.dialogo->isVisible());
        QVERIFY(f.prompter.texts().isEmpty());
    }
}

void TestTDatosInforme::busquedaDeCliente()
{
    Fixture f;
    f.base.db().exec("delete from MAESDEUR");
    f.base.db().exec("insert into MAESDEUR (RUT, CODINTDEUDOR, NOMBRE) values ('11111111-1', 42, 'JUAN PEREZ')");
    QVERIFY(f.abrir(31));
    // Mode 31 has four fields before the code field: from date, from time, to date and to time.
    for (int i = 0; i < 4; ++i)
        f.enter();
    QCOMPARE(f.foco(), QString("Vendedor"));
    const QString titulo = f.buscarConMas(true);
    // The client search yields CODINTDEUDOR, 42, not the RUT.
    QTRY_COMPARE(f.ctx.Codigo, QString("42"));
    QCOMPARE(titulo, QString("Datos Informe - Busqueda Cliente"));
    QCOMPARE(f.w<QLineEdit>("Vendedor")->text(), QString("42"));
}

QTEST_MAIN(TestTDatosInforme)
#include "tst_tdatosinforme.moc"
