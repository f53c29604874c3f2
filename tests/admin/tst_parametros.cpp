/*
 * Checks Parametros, which takes switch ticks through marcar and closing values through cerrar,
 * validates them, and stores them in the VARIOS table and the Imagen section of the config ini
 * while updating the context. Fixture sets the editor's level (2 unless given) and refreshes the
 * context with ActualizaVarios. releer builds a second context over the same root, database and
 * prompter and reads both stores again. Level 2 may change every switch, level 1 only the
 * unprotected ones. cerrar returns the first invalid Campo with one message, or Campo::Ninguno
 * once it has stored everything.
 */
#include "AdminFixture.h"

#include "admin/Parametros.h"
#include "data/IniFile.h"
#include "foundation/SeccionImagen.h"
#include "foundation/Settings.h"
#include "sales/Promociones.h"

#include <QFile>
#include <QTest>

using namespace abarrix;
using Campo = Parametros::Campo;
using Marca = Parametros::Marca;

namespace {

// The question cerrar asks at level 2 in the tests that change validarSaldo; one test answers yes,
// another no.
const QString kValidacion = "Desea grabar el cambio en la Validación de Saldo de Stock en la Venta?";

struct Fixture : test::AdminFixture {
    Parametros parametros{ctx};

    explicit Fixture(int privilegio = 2)
    {
        ctx.PrivilegioActual = privilegio;
        // Loads the stored VARIOS values into ctx, so each test starts from the database state.
        ActualizaVarios(ctx);
    }

    // A restart: the settings read afresh into a new context.
    AppContext releer()
    {
        AppContext otro(root.root(), db(), prompter);
        // The ini is read first and VARIOS second, so the new context holds only what was actually
        // written; a value kept only in the old ctx would be missing here.
        IniFile ini(root.root().configIni());
        ini.load();
        LeerSeccionImagen(otro, ini);
        ActualizaVarios(otro);
        return otro;
    }
    QString ini(const char* clave)
    {
        IniFile ini(root.root().configIni());
        ini.load();
        // Returns the raw text under Imagen, empty when the key was never written.
        return ini.value("Imagen", QLatin1String(clave));
    }
};

// Values that all pass cerrar's checks. The 12.6 percentage shows its conversion after saving, and
// puerto is the receipt port under test.
ValoresParametros llenos(const QString& puerto)
{
    ValoresParametros v;
    v.validarSaldo = true;
    v.traspasosSinBodega = true;
    v.mediosDePago = true;
    v.descMaximo = "15";
    v.puertoGaveta = "/dev/ttyUSB1";
    v.permisoDescto = "clave9";
    v.porcDescuento = "12.6";
    v.tipo = "1";
    v.puerto = puerto;
    v.largo = "3";
    return v;
}

}  // namespace

class TstParametros : public QObject {
    Q_OBJECT

private slots:
    void everyParameterSurvivesARestart()
    {
        Fixture f;
        const QString puerto = f.root.path() + "/una/carpeta/de/nombre/largo/boletas-de-la-caja-1.txt";
        // Requiring over 25 characters shows that a long receipt port survives whole through the
        // ini and the context.
        QVERIFY(puerto.size() > 25);
        for (Marca m : {Marca::DeudaPrecioActual, Marca::DescuentoEnPorcentaje, Marca::TresVentas,
                        Marca::VentasPorValor, Marca::MostrarVisor})
            f.parametros.marcar(m, true);
        ValoresParametros v = llenos(puerto);
        f.prompter.expectQuestion(true);
        // validarSaldo is true, so the stock question comes, is answered yes, and is the only
        // prompt.
        QCOMPARE(f.parametros.cerrar(v), Campo::Ninguno);
        QCOMPARE(f.prompter.texts(), QStringList{kValidacion});

        const AppContext reiniciado = f.releer();
        // The live context and the reread one must both hold every value.
        for (const AppContext* c : {static_cast<const AppContext*>(&f.ctx), &reiniciado}) {
            QCOMPARE(c->DeudaPrecioActual, true);
            QCOMPARE(c->DescuentoEnPorcentaje, true);
            QCOMPARE(c->TresVentas, true);
            QCOMPARE(c->VentasPorValor, true);
            QCOMPARE(c->MostrarVisor, true);
            // ValidarSaldo is numeric; the tick is stored as 1.
            QCOMPARE(c->ValidarSaldo, 1.0);
            QCOMPARE(c->TraspasosSinBodega, true);
            QCOMPARE(c->MediosDePago, true);
            QCOMPARE(c->DescuentoMaximo, 15.0);
            QCOMPARE(c->PuertoGaveta, "/dev/ttyUSB1");
            QCOMPARE(c->ClavePermisoDescuento, "clave9");
            // The 12.6 entered comes back as 13.0, a whole number.
            QCOMPARE(c->PorcentajePermisoDescuento, 13.0);
            QCOMPARE(c->TipoBoleta, "1");
            QCOMPARE(c->PuertoBoleta, puerto);
            QCOMPARE(c->LargoBoleta, 3);
        }
        // A new Parametros on the same context reads back what was saved.
        const ValoresParametros leidos = Parametros(f.ctx).actuales();
        QVERIFY(leidos.validarSaldo);
        QCOMPARE(leidos.puerto, puerto);

        // Unticking writes "N" at once.
        f.parametros.marcar(Marca::TresVentas, false);
        QCOMPARE(f.ini("TresVtas"), "N");
        // Only the unticked switch is rewritten; the others keep their S.
        QCOMPARE(f.ini("Pactual"), "S");
    }

    void closingChecks_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("mensaje");
        // Each row puts one bad value into an otherwise valid set; cerrar must stop at that field
        // with its message and store nothing.
        QTest::newRow("maximum not a number") << "descMaximo" << "diez" << int(Campo::DescMaximo)
                                              << "Valor de Descuento Incorrecto.";
        QTest::newRow("type empty") << "tipo" << "" << int(Campo::Tipo) << "Debe ingresar un valor válido para Tipo.";
        QTest::newRow("type letters") << "tipo" << "x" << int(Campo::Tipo) << "Debe ingresar un valor válido para Tipo.";
        // A port of only spaces counts as empty.
        QTest::newRow("port empty") << "puerto" << "  " << int(Campo::Puerto)
                                    << "Debe ingresar un valor válido para Puerto.";
        QTest::newRow("length empty") << "largo" << "" << int(Campo::Largo) << "Debe ingresar un valor válido para Largo.";
        // A permission key (clave9 from llenos) with no percentage is refused.
        QTest::newRow("permission without percentage")
            << "porcDescuento" << "" << int(Campo::PorcDescuento)
            << "Si ingreso un permiso de descuento, debe ingresar un % de descuento";
    }

    void closingChecks()
    {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        QFETCH(int, campo);
        QFETCH(QString, mensaje);
        Fixture f;
        ValoresParametros v = llenos("/dev/usb/lp0");
        // With validarSaldo false no stock question is recorded, so the error is the only text.
        v.validarSaldo = false;
        // Pointers into v, in the same order as nombres, let a row pick its box by name.
        QString* cajas[] = {&v.descMaximo, &v.tipo, &v.puerto, &v.largo, &v.porcDescuento};
        const QStringList nombres{"descMaximo", "tipo", "puerto", "largo", "porcDescuento"};
        *cajas[nombres.indexOf(caja)] = texto;
        QCOMPARE(int(f.parametros.cerrar(v)), campo);
        QCOMPARE(f.prompter.texts(), QStringList{mensaje});
        // The receipt port is empty on a new shop and stays empty, showing nothing was stored.
        QVERIFY(f.ctx.PuertoBoleta.isEmpty());  // nothing stored
    }

    void emptyMaximumStoresZero()
    {
        Fixture f;
        ValoresParametros v = llenos("/dev/usb/lp0");
        v.validarSaldo = false;
        // Clearing the permission together with the percentage avoids the
        // permission-without-percentage error.
        v.descMaximo = "";
        v.permisoDescto = "";
        v.porcDescuento = "";
        QCOMPARE(f.parametros.cerrar(v), Campo::Ninguno);
        // An empty maximum is stored as 0 in VARIOS and in the context, instead of being refused
        // like "diez".
        QCOMPARE(f.valor("select VALOR from VARIOS where ITEM = 'MAXDESC'").toDouble(), 0.0);
        QCOMPARE(f.ctx.DescuentoMaximo, 0.0);
    }

    void automaticPromotionsAreOffUntilTheOwnerTicksThem()
    {
        // Level 1's tick is ignored. Level 2's is stored in the database, where both actuales and
        // PromocionesAutomaticas read it.
        for (int nivel : {1, 2}) {
            Fixture f(nivel);
            QVERIFY(!f.parametros.actuales().promocionesAutomaticas);
            f.parametros.marcar(Marca::PromocionesAutomaticas, true);
            QCOMPARE(Parametros(f.ctx).actuales().promocionesAutomaticas, nivel == 2);
            QCOMPARE(PromocionesAutomaticas(f.ctx.db), nivel == 2);
        }
    }

    // Off in a database without the row; the owner's tick holds over a restart and unticking too.
    void cashRoundingIsTheOwnersSwitch()
    {
        for (int nivel : {1, 2}) {
            Fixture f(nivel);
            QVERIFY(!f.parametros.actuales().redondeoEfectivo);
            f.parametros.marcar(Marca::RedondeoEfectivo, true);
            QCOMPARE(f.ctx.RedondeoEfectivo, nivel == 2);
            QCOMPARE(f.releer().RedondeoEfectivo, nivel == 2);
            // Unticking writes the off value, which a reread context and a new Parametros both
            // see.
            f.parametros.marcar(Marca::RedondeoEfectivo, false);
            QVERIFY(!f.releer().RedondeoEfectivo);
            QVERIFY(!Parametros(f.ctx).actuales().redondeoEfectivo);
        }
    }

    void supervisorCannotChangeTheProtectedSwitches()
    {
        // At level 1 the protected switches are disabled and their ticks ignored (TresVentas
        // here); MediosDePago is not protected, so its tick is kept.
        Fixture f(1);
        QVERIFY(!f.parametros.protegidosHabilitados());
        f.parametros.marcar(Marca::TresVentas, true);
        f.parametros.marcar(Marca::MediosDePago, true);
        QVERIFY(!f.ctx.TresVentas);
        QVERIFY(f.ctx.MediosDePago);
        ValoresParametros v = llenos("cups:boletas");
        QCOMPARE(f.parametros.cerrar(v), Campo::Ninguno);  // no stock question for level 1
        QVERIFY(f.prompter.entries().isEmpty());
        const AppContext c = f.releer();
        // At level 1 the stock validation, maximum discount and transfers without warehouse from
        // llenos were not stored, while payment methods and both ports were.
        QCOMPARE(c.ValidarSaldo, 0.0);
        QCOMPARE(c.DescuentoMaximo, 0.0);
        QVERIFY(!c.TraspasosSinBodega);
        QVERIFY(c.MediosDePago);
        QCOMPARE(c.PuertoBoleta, "cups:boletas");
        QCOMPARE(c.PuertoGaveta, "/dev/ttyUSB1");
        // TresVtas was never written to the ini.
        QVERIFY(f.ini("TresVtas").isEmpty());
    }

    void stockValidationNeedsConfirmation()
    {
        Fixture f;
        // The update followed by a reload starts the context with ValidarSaldo at 1, so closing
        // with validarSaldo false is a change.
        f.db().exec("update VARIOS set VALOR = 1 where TIPOITEM = 7");
        ActualizaVarios(f.ctx);
        ValoresParametros v = llenos("/dev/usb/lp0");
        v.validarSaldo = false;
        // Answering no cancels only that change; cerrar still returns Ninguno.
        f.prompter.expectQuestion(false);
        QCOMPARE(f.parametros.cerrar(v), Campo::Ninguno);
        QCOMPARE(f.prompter.texts(), QStringList{kValidacion});
        QCOMPARE(f.ctx.ValidarSaldo, 1.0);  // still validating
    }

    void testLineGoesToTheReceiptPort()
    {
        Fixture f;
        const QString archivo = f.root.path() + "/boletas.txt";
        // probarPuerto writes a test line to the given port; a plain file path works as a port.
        QVERIFY(f.parametros.probarPuerto(archivo));
        QFile file(archivo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("Prueba de impresion El Abarrix "));
        QCOMPARE(f.prompter.texts(), QStringList{"Línea de prueba enviada a la impresora de boletas."});

        f.prompter.clear();
        // A file in a missing directory cannot be written, so the call returns false with a
        // message. The clear above makes that message the first text.
        QVERIFY(!f.parametros.probarPuerto(f.root.path() + "/no/existe/boletas.txt"));
        QVERIFY(f.prompter.texts().first().startsWith("No se pudo imprimir en el puerto de boletas."));
    }
};

// No widgets are used, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TstParametros)
#include "tst_parametros.moc"
