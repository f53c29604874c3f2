// The electronic receipt screen: loading the CAF and the certificate, the issuer data and the
// switch, from the keyboard; and the maintenance menu's entry to it.
#include "../admin/AdminFixture.h"
#include "CuandoActiva.h"
#include "DteFixture.h"

#include "dte/ui/TBoletaElectronica.h"
#include "dte/ui/TColaDte.h"
#include "menus/TMenuMantencion.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace abarrix;

namespace {

// Password used both to build the test PKCS#12 file and to type into the screen; the
// wrong-password step uses a different string so the two can be told apart.
const QByteArray kClave = "clave de la firma";

// Screen fixture on top of the admin fixture: the screen is built on the shared context, shown and
// activated. Its file chooser is replaced, so a test sets `elegido` before clicking a load button
// and the screen receives that path. Files written for the test live in a temporary directory that
// goes away with the fixture.
struct Escena : test::AdminFixture {
    QTemporaryDir archivos;
    TBoletaElectronica pantalla{ctx};
    QString elegido;

    Escena()
    {
        // Both arguments to the chooser are ignored; it returns whatever `elegido` holds at the
        // moment of the click, empty until a test sets it.
        pantalla.setElegirArchivo([this](const QString&, const QString&) { return elegido; });
        pantalla.show();
        pantalla.activateWindow();
    }

    // Writes the bytes to a file of that name inside the temporary directory and returns the full
    // path, ready to be put in `elegido`.
    QString archivo(const QString& nombre, const QByteArray& datos)
    {
        QFile f(archivos.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return f.fileName();
    }
    template <class T>
    T* campo(const char* nombre)
    {
        // Looks the widget up by object name and type; findChild yields null when no child
        // matches, so a renamed widget shows up as a null dereference in the tests.
        return pantalla.findChild<T*>(QLatin1String(nombre));
    }
    void escribir(const char* nombre, const QString& texto)
    {
        campo<QLineEdit>(nombre)->setText(texto);
    }
};

}  // namespace

class TstTBoletaElectronica : public QObject {
    Q_OBJECT

private slots:
    // Issuer fields are filled before any file is loaded, because the CAF check reads the RUT from
    // the screen. The order is: issuer, CAF, certificate, then switch on and save.
    void loadsCafAndCertificateAndSwitchesOn()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.pantalla));
        QVERIFY(!p.campo<QCheckBox>("Activa")->isChecked());
        QVERIFY(p.campo<QLabel>("Estado")->text().contains("Tipo 39: sin folios."));
        const dte::EmisorDte e = test::emisorDePrueba();
        p.escribir("Rut", e.rut);
        p.escribir("RazonSocial", e.razonSocial);
        p.escribir("Giro", e.giro);
        p.escribir("Direccion", e.direccion);
        p.escribir("Comuna", e.comuna);
        p.escribir("NumeroResolucion", "80");
        p.campo<QDateEdit>("FechaResolucion")->setDate(e.fechaResolucion);
        p.escribir("RutEnvia", e.rutEnvia);

        // The CAF is checked against the RUT on the screen.
        p.elegido = p.archivo("caf.xml", test::hacerCaf({.desde = 1, .hasta = 500}));
        QTest::mouseClick(p.campo<QPushButton>("CargarCaf"), Qt::LeftButton);
        // The prompter records every message shown; comparing against a one-element list proves
        // the CAF load produced exactly this message and nothing else.
        QCOMPARE(p.prompter.texts(), QStringList{"CAF cargado: folios 1 a 500 de tipo 39."});
        QVERIFY(p.campo<QLabel>("Estado")->text().contains("Tipo 39: 500 folios disponibles, siguiente 1."));

        p.elegido = p.archivo("firma.p12", test::hacerPkcs12(kClave));
        p.escribir("ClaveCertificado", "equivocada");
        QTest::mouseClick(p.campo<QPushButton>("CargarCertificado"), Qt::LeftButton);
        QCOMPARE(p.prompter.texts().last(), QString("La clave del certificado digital no es correcta."));
        // A rejected password is cleared from the field, just as an accepted one is below, so the
        // password never stays on screen.
        QVERIFY(p.campo<QLineEdit>("ClaveCertificado")->text().isEmpty());
        p.escribir("ClaveCertificado", kClave);
        QTest::mouseClick(p.campo<QPushButton>("CargarCertificado"), Qt::LeftButton);
        QVERIFY(p.prompter.texts().last().startsWith("Certificado de Juan Pérez Soto cargado"));
        QVERIFY(p.campo<QLineEdit>("ClaveCertificado")->text().isEmpty());
        // Beyond the message, the certificate must now be loadable from the fixture's root,
        // proving it was stored and not only shown.
        QVERIFY(dte::CargarCertificado(p.root.root()));
        QVERIFY(p.campo<QLabel>("Estado")->text().contains("Certificado de Juan Pérez Soto"));

        p.campo<QCheckBox>("Activa")->setChecked(true);
        QTest::mouseClick(p.campo<QPushButton>("Grabar"), Qt::LeftButton);
        QCOMPARE(p.prompter.texts().last(), QString("Datos de la boleta electrónica grabados."));
        // QTRY_VERIFY polls, since the screen may close after the click has returned.
        QTRY_VERIFY(!p.pantalla.isVisible());
        const dte::EmisorDte guardado = dte::LeerEmisor(p.db());
        QVERIFY(guardado.activa);
        QCOMPARE(guardado.numeroResolucion, 80);
        QCOMPARE(guardado.comuna, e.comuna);
    }

    // Checks run in order: an invalid RUT is reported first; once valid issuer data is saved, the
    // missing folios block activation.
    void switchingOnNeedsIssuerAndFolios()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.pantalla));
        p.campo<QCheckBox>("Activa")->setChecked(true);
        QTest::mouseClick(p.campo<QPushButton>("Grabar"), Qt::LeftButton);
        QCOMPARE(p.prompter.texts(), QStringList{"El RUT del emisor no es válido."});
        p.prompter.clear();
        // Complete issuer data, but no folios yet.
        dte::GuardarEmisor(p.db(), test::emisorDePrueba(false));
        // A second screen is built so it reads the issuer data just saved, as its Rut field
        // confirms; it shares `p.ctx`, so its messages land in `p.prompter`.
        TBoletaElectronica otra(p.ctx);
        otra.show();
        QVERIFY(QTest::qWaitForWindowActive(&otra));
        QCOMPARE(otra.findChild<QLineEdit*>("Rut")->text(), test::kRutTienda);
        otra.findChild<QCheckBox*>("Activa")->setChecked(true);
        QTest::mouseClick(otra.findChild<QPushButton*>("Grabar"), Qt::LeftButton);
        QCOMPARE(p.prompter.texts(),
                 QStringList{"No se puede activar la boleta electrónica sin folios: cargue primero un CAF del SII."});
        // A refused activation leaves the screen open and stores nothing as active.
        QVERIFY(otra.isVisible());
        QVERIFY(!dte::LeerEmisor(p.db()).activa);
    }

    void enterMovesAndEscapeLeaves()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.pantalla));
        p.campo<QLineEdit>("Rut")->setFocus();
        // Return moves focus to the next field instead of accepting the dialog; Escape then closes
        // it without any prompt.
        QTest::keyClick(p.campo<QLineEdit>("Rut"), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), p.campo<QLineEdit>("RazonSocial"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!p.pantalla.isVisible());
        QVERIFY(p.prompter.entries().isEmpty());
    }

    // The queue opens over the screen, shows what waits, and Escape goes back to the screen.
    void queueButtonOpensTheSendingQueue()
    {
        Escena p;
        // The pending row is inserted before the screen opens, so the queue's grid must show
        // exactly that one row, with ID 3 in its first column.
        p.db().exec("insert into DTE_ENVIO (ID, XML, ESTADO) values (3, '<x/>', 'PENDIENTE')");
        QVERIFY(QTest::qWaitForWindowActive(&p.pantalla));
        auto* boton = p.campo<QPushButton>("ColaEnvio");
        QCOMPARE(boton->text(), QString("C&ola de Envío"));
        if (qEnvironmentVariableIsSet("ABARRIX_CAPTURA"))
            p.pantalla.grab().save(qEnvironmentVariable("ABARRIX_CAPTURA"));
        boton->setFocus();
        // Space on the focused button opens the queue through the keyboard, not only the mouse.
        QTest::keyClick(boton, Qt::Key_Space);
        auto* cola = p.pantalla.findChild<dte::TColaDte*>();
        QVERIFY(cola);
        QTRY_VERIFY(cola->isVisible());
        auto* envios = cola->findChild<QTableView*>("GrillaEnvios");
        QCOMPARE(envios->model()->rowCount(), 1);
        QCOMPARE(envios->model()->index(0, 0).data().toInt(), 3);
        QTRY_VERIFY(QApplication::activeWindow() == cola);
        // Escape goes to the focused widget, or to the queue itself when nothing has focus;
        // afterwards the queue is no longer a child of the screen, but the screen stays visible.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : cola, Qt::Key_Escape);
        QTRY_VERIFY(!p.pantalla.findChild<dte::TColaDte*>());
        QVERIFY(p.pantalla.isVisible());
    }

    void maintenanceMenuOpensItForOwnerOrSupervisor()
    {
        test::AdminFixture f;
        QList<int> pedidos;
        bool concede = false;
        // The menu asks the callback for a permission level; the test records each level requested
        // and grants only when `concede` is set.
        TMenuMantencion menu(f.ctx, [&](int nivel) {
            pedidos << nivel;
            return concede;
        });
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        auto* boton = menu.findChild<QPushButton*>("BoletaElectronica");
        QVERIFY(boton);
        // The mnemonic marker is removed so the check does not depend on which letter carries it.
        QCOMPARE(boton->text().remove(QLatin1Char('&')), QString("Boleta Electrónica"));
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(pedidos, QList<int>{2});
        concede = true;
        bool abierta = false;
        // Runs once the receipt screen becomes active and rejects it, closing it; `abierta` proves
        // the second, granted click opened it.
        test::cuandoActiva<TBoletaElectronica>([&](TBoletaElectronica* pantalla) {
            abierta = true;
            pantalla->reject();
        });
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(abierta);
    }
};

QTEST_MAIN(TstTBoletaElectronica)
#include "tst_tboletaelectronica.moc"
