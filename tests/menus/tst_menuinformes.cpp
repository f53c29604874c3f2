/*
 * Exercises the reports menu, its "Mas Informes" sub-form and the receipts menu by clicking their
 * buttons. It then checks what reached the recorded output and the scripted prompter. Each options
 * dialog is modal and the click that opens it blocks. conDialogo therefore polls with a 10 ms
 * timer that runs inside that modal loop, handing the dialog to a callback once it is active and
 * has focus. enterHastaCerrar then accepts every default by pressing Enter. MenuAbierto gives a
 * shown, active reports menu whose reports are recorded.
 */
#include "../reports/InformesFixture.h"
#include "SalidaGrabada.h"

#include "menus/TFormMenuBoletas.h"
#include "menus/TForm_MasInf.h"
#include "menus/TMenuInformes.h"
#include "reports/ui/TDatosInforme.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace abarrix;

namespace {

// Runs `enDialogo` on the options dialog once it is up, while `boton` is clicked.
void conDialogo(QPushButton* boton, const std::function<void(TDatosInforme&)>& enDialogo)
{
    // A local timer, fired from within the modal loop that the click below starts. It waits for
    // the dialog to be both active and focused, because the callbacks send keys to the focused
    // widget.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* dialogo = qobject_cast<TDatosInforme*>(QApplication::activeModalWidget());
        if (!dialogo || QApplication::activeWindow() != dialogo || !QApplication::focusWidget())
            return;
        // Stopped before the callback runs, so the callback runs once even if it spins the event
        // loop itself.
        vigia.stop();
        enDialogo(*dialogo);
    });
    vigia.start();
    QTest::mouseClick(boton, Qt::LeftButton);
    // If the dialog never appeared, the timer is still running when the click returns.
    QVERIFY2(!vigia.isActive(), "the options dialog did not open");
}

// Enter through every field with its default, then "OK".
void enterHastaCerrar(TDatosInforme& dialogo)
{
    // The cap of 12 keeps a dialog that never closes from looping forever. The 20 ms wait gives
    // focus time to move between fields.
    for (int i = 0; i < 12 && dialogo.isVisible(); ++i) {
        if (QWidget* foco = QApplication::focusWidget())
            QTest::keyClick(foco, Qt::Key_Return);
        QTest::qWait(20);
    }
}

// A reports menu over the fixture, shown and active, its reports recorded.
struct MenuAbierto {
    test::InformesFixture f;
    test::SalidaGrabada salida;
    TMenuInformes menu{f.ctx};

    bool abrir()
    {
        // Output is redirected before the menu is shown, so every report lands in the recording.
        menu.setSalida(salida);
        menu.opciones();
        menu.show();
        return QTest::qWaitForWindowActive(&menu);
    }
    QPushButton* boton(const QString& nombre) { return menu.findChild<QPushButton*>(nombre); }
};

}  // namespace

class TestMenuInformes : public QObject {
    Q_OBJECT
private slots:
    void informeSinDialogo();
    void dialogoAnulado_data();
    void dialogoAnulado();
    void movimientosDeCajaPorTeclado();
    void errorSeMuestra();
    void listaDeCompras();
    void boletasPideSupervisor();
    void ventasPorBoletaConHoras();
};

void TestMenuInformes::informeSinDialogo()
{
    MenuAbierto m;
    QVERIFY(m.abrir());
    QTest::mouseClick(m.boton("ListProv"), Qt::LeftButton);
    QCOMPARE(m.salida.vistos.size(), 1);
    QVERIFY(m.salida.vistos[0].html.contains("DISTRIBUIDORA SUR"));
    QVERIFY(m.f.prompter.texts().isEmpty());
}

void TestMenuInformes::dialogoAnulado_data()
{
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("descuentos") << "Descuentos" << "Emisión de Informe Anulada.";
    // Each button cancels with its own wording, which is why the message is a column and not a
    // constant.
    QTest::newRow("compras del período") << "ListCompras" << "Emision Cancelada";
}

void TestMenuInformes::dialogoAnulado()
{
    QFETCH(QString, boton);
    QFETCH(QString, mensaje);
    MenuAbierto m;
    QVERIFY(m.abrir());
    conDialogo(m.boton(boton), [](TDatosInforme&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    QTRY_COMPARE(m.f.prompter.texts(), QStringList{mensaje});
    QVERIFY(m.salida.vistos.isEmpty());
    QTRY_COMPARE(m.menu.focusWidget(), m.boton("Terminar"));
}

void TestMenuInformes::movimientosDeCajaPorTeclado()
{
    MenuAbierto m;
    QVERIFY(m.abrir());
    // Today has no movements: the dialog's defaults give the message and no report.
    conDialogo(m.boton("MovCaja"), enterHastaCerrar);
    QTRY_COMPARE(m.f.prompter.texts(), QStringList{"No existe información para el periodo consultado"});
    QVERIFY(m.salida.vistos.isEmpty());
}

void TestMenuInformes::errorSeMuestra()
{
    // A failure while the cash report is prepared is told, not swallowed.
    MenuAbierto m;
    QVERIFY(m.abrir());
    m.f.base.db().close();  // the database is gone while the report is prepared
    conDialogo(m.boton("MovCaja"), enterHastaCerrar);
    // Exactly one message, and it must be an error. All texts are printed joined if the icon
    // differs.
    QTRY_COMPARE(m.f.prompter.entries().size(), 1);
    QVERIFY2(m.f.prompter.entries()[0].icon == Prompter::Icon::Error, qPrintable(m.f.prompter.texts().join("|")));
    QVERIFY(m.salida.vistos.isEmpty());
}

void TestMenuInformes::listaDeCompras()
{
    // "Mas Informes", shown with "Lista de Compras " by the shop's setting: the products bought
    // in the period, through the options dialog.
    MenuAbierto m;
    // Set before abrir, so the sub-form shows its "Lista de Compras" button.
    m.f.ctx.MostrarListaCom = true;
    QVERIFY(m.abrir());
    bool visible = false;
    QTimer vigia;
    vigia.setInterval(10);
    // The outer poll waits for the sub-form. conDialogo then nests a second modal loop for the
    // options dialog, and the Escape closes the sub-form so the outer click can return.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* mas = qobject_cast<TForm_MasInf*>(QApplication::activeModalWidget());
        if (!mas || QApplication::activeWindow() != mas)
            return;
        vigia.stop();
        auto* boton = mas->findChild<QPushButton*>("ListaCompras");
        visible = boton->isVisible();
        conDialogo(boton, enterHastaCerrar);
        QTest::keyClick(mas, Qt::Key_Escape);
    });
    vigia.start();
    QTest::mouseClick(m.boton("MasInformes"), Qt::LeftButton);
    QVERIFY(visible);
    QTRY_COMPARE(m.salida.vistos.size(), 1);
    QVERIFY(m.salida.vistos[0].html.contains("Lista de Compras"));
    QVERIFY(m.f.prompter.texts().isEmpty());
}

void TestMenuInformes::boletasPideSupervisor()
{
    test::InformesFixture f;
    test::SalidaGrabada salida;
    QList<int> niveles;
    // Records each level asked for and grants only level 0. Every button asks for level 1, so all
    // five are refused and nothing is emitted.
    TFormMenuBoletas menu(f.ctx, [&](int nivel) {
        niveles << nivel;
        return nivel == 0;
    });
    menu.setSalida(salida);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    for (const char* boton : {"MovCaja", "VtasBoleta", "DetBoleta", "DetVentas", "ResFamilia"})
        QTest::mouseClick(menu.findChild<QPushButton*>(boton), Qt::LeftButton);
    QCOMPARE(niveles, (QList<int>{1, 1, 1, 1, 1}));
    QVERIFY(salida.vistos.isEmpty());
    QVERIFY(!f.ctx.MostrarHoras);
}

void TestMenuInformes::ventasPorBoletaConHoras()
{
    test::InformesFixture f;
    test::SalidaGrabada salida;
    TFormMenuBoletas menu(f.ctx, [](int) { return true; });
    menu.setSalida(salida);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    bool horasVisibles = false;
    conDialogo(menu.findChild<QPushButton*>("VtasBoleta"), [&](TDatosInforme& d) {
        // Hours and register fields are expected to be visible only on this button's dialog.
        horasVisibles = d.findChild<QWidget*>("HoDe")->isVisible() && d.findChild<QWidget*>("ComboCaja")->isVisible();
        enterHastaCerrar(d);
    });
    QVERIFY(horasVisibles);
    QTRY_COMPARE(salida.vistos.size(), 1);
    QVERIFY(f.ctx.MostrarHoras);  // and so for every later period report
    // The dialog's default register is "CAJA1", without the space used by the start-screen
    // fixture.
    QCOMPARE(f.ctx.Caja, QString("CAJA1"));
    QVERIFY(salida.vistos[0].html.contains("Caja CAJA1"));
    QVERIFY(f.prompter.texts().isEmpty());
}

QTEST_MAIN(TestMenuInformes)
#include "tst_menuinformes.moc"
