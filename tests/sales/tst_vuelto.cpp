/*
 * Tests the change logic, Vuelto, without widgets. Each step method returns a PasoVuelto telling
 * the screen where to go next, and Vista holds what the screen should display. Fixture builds
 * Vuelto over a context with no test database and a Gaveta for the cash drawer. preparar() loads
 * the taxable, exempt and total amounts, and activar() then sets up the view, in that order.
 * Results land in ctx.Till fields. The drawer port is a plain file under the temporary root, so
 * what Gaveta sends can be read back.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "sales/Gaveta.h"
#include "foundation/Money.h"
#include "sales/Vuelto.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace abarrix;

// The metatype declaration lets PasoVuelto be used as a QTest data column and with QFETCH.
Q_DECLARE_METATYPE(abarrix::PasoVuelto)

namespace {

// Shown when the money is below the amount to pay, and also when it is negative.
const QString kMayor = "Debe ingresar una cantidad de dinero mayor.";

// The change screen's rules over a database-less context; the drawer writes to a file.
struct Fixture {
    test::TempDataRoot root;
    Database db{QStringLiteral("sin_base")};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), db, prompter};
    // Gaveta is built before the constructor body sets the port path. The tests then change
    // ctx.PuertoGaveta (clearing it, or pointing it at a bad path) and expect Gaveta to follow, so
    // it must use the port's current value when it sends.
    Gaveta gaveta{ctx.PuertoGaveta};
    Vuelto vuelto{ctx, gaveta};

    // The defaults are a sale of 1990, all of it taxable, with a single payment method.
    explicit Fixture(bool variosMedios = false, double afecto = 1990, double exento = 0, double total = 1990)
    {
        ctx.MediosDePago = variosMedios;
        ctx.PuertoGaveta = root.path() + "/gaveta";
        vuelto.preparar(afecto, exento, total);
        vuelto.activar();
    }
    QByteArray enviadoALaGaveta() const
    {
        QFile f(ctx.PuertoGaveta);
        // An empty result means the file was never created, that is, nothing was sent.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

class TestVuelto : public QObject {
    Q_OBJECT

private slots:
    void paymentMethods()
    {
        // The order matters: elegirMedio indexes this list (0 cash, 1 credit card, 2 debit, 3
        // cheque), and okWithSeveralMethods compares MedioDePago against
        // MediosDePagoVuelto()[medio].
        QCOMPARE(MediosDePagoVuelto(), QStringList({"EFECTIVO", "T. CREDITO", "T. DEBITO", "CHEQUE",
                                                    "O. COMPRA", "DOCUMENTO"}));
    }

    void layoutFollowsMediosDePago_data()
    {
        QTest::addColumn<bool>("variosMedios");
        QTest::addColumn<int>("alto");
        // A single method gives height 390 with OK acting as cancel; several methods give 450.
        QTest::newRow("one method") << false << 390;
        QTest::newRow("several methods") << true << 450;
    }
    void layoutFollowsMediosDePago()
    {
        QFETCH(bool, variosMedios);
        QFETCH(int, alto);
        Fixture f(variosMedios);
        const Vuelto::Vista& v = f.vuelto.vista();
        QCOMPARE(v.variosMedios, variosMedios);
        QCOMPARE(v.okCancela, !variosMedios);
        QCOMPARE(v.alto, alto);
        QCOMPARE(v.medio, 0);
        QVERIFY(!v.documentoVisible);
        QVERIFY(v.dineroVisible && v.dineroEditable && v.vueltoVisible);
        QCOMPARE(v.total, 1990.0);
        QVERIFY(!f.ctx.Till.VentaNoGrabada);
    }

    void nonCashMethodTakesTheTotal()
    {
        Fixture f(true);
        // Debit hides the money and change boxes, shows the document box, and fills the money box
        // with the total. Enter on the method then jumps to the document.
        f.vuelto.elegirMedio(2);
        const Vuelto::Vista& v = f.vuelto.vista();
        QVERIFY(v.documentoVisible);
        QVERIFY(!v.dineroVisible && !v.dineroEditable && !v.vueltoVisible);
        QCOMPARE(v.dinero, QString("1990"));
        QCOMPARE(f.vuelto.enterMedio(), PasoVuelto::IrADocumento);

        // Going back to cash empties the money box again.
        f.vuelto.elegirMedio(0);
        QVERIFY(!v.documentoVisible);
        QVERIFY(v.dineroVisible && v.dineroEditable && v.vueltoVisible);
        QVERIFY(v.dinero.isEmpty());
        QCOMPARE(f.vuelto.enterMedio(), PasoVuelto::IrADinero);
    }

    // With "Redondeo efectivo" cash is asked for rounded to $10 and the change follows; other
    // methods take the exact total.
    void cashIsAskedForRounded_data()
    {
        QTest::addColumn<bool>("activo");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("aPagar");
        QTest::addColumn<QString>("vuelto");  // for 2000 received
        QTest::newRow("1235 down") << true << 1235.0 << 1230.0 << "770";
        QTest::newRow("1236 up") << true << 1236.0 << 1240.0 << "760";
        QTest::newRow("1240 exact") << true << 1240.0 << 1240.0 << "760";
        QTest::newRow("switched off") << false << 1235.0 << 1235.0 << "765";
    }
    void cashIsAskedForRounded()
    {
        QFETCH(bool, activo);
        QFETCH(double, total);
        QFETCH(double, aPagar);
        QFETCH(QString, vuelto);
        Fixture f(true, total, 0, total);
        f.ctx.RedondeoEfectivo = activo;
        // activar() is called again because the fixture's constructor already activated before
        // RedondeoEfectivo was set, and the rounded amount is computed there. Worked cases: 1235
        // goes down to 1230 (redondeo −5, change 2000 − 1230 = 770), and 1236 goes up to 1240
        // (redondeo +4, change 760).
        f.vuelto.activar();
        const Vuelto::Vista& v = f.vuelto.vista();
        QCOMPARE(v.total, total);
        QCOMPARE(v.aPagar, aPagar);
        QCOMPARE(v.redondeo, aPagar - total);
        QCOMPARE(f.vuelto.enterDinero("2000"), PasoVuelto::IrAOk);
        QCOMPARE(v.vuelto, vuelto);
        QCOMPARE(f.ctx.Till.VueltoEntregado, 2000 - aPagar);

        // Index 1 is the credit card. It pays the exact total, so redondeo is 0 and the money text
        // becomes the unrounded total.
        f.vuelto.elegirMedio(1);  // a card pays the exact total
        QCOMPARE(v.aPagar, total);
        QCOMPARE(v.redondeo, 0.0);
        QCOMPARE(v.dinero, QString::number(total));
    }

    void documentMustBeTyped()
    {
        Fixture f(true);
        f.vuelto.elegirMedio(1);
        // A document of blanks only is refused with a message, and the step stays on the document.
        QCOMPARE(f.vuelto.enterDocumento("  "), PasoVuelto::Quedarse);
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar Documento."});
        QCOMPARE(f.vuelto.enterDocumento("123"), PasoVuelto::IrAOk);
    }

    void moneyGivesTheChange_data()
    {
        QTest::addColumn<QString>("dinero");
        QTest::addColumn<PasoVuelto>("paso");
        QTest::addColumn<QString>("vuelto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("gaveta");
        QTest::newRow("change 10") << "2000" << PasoVuelto::IrAOk << "10" << "" << true;
        QTest::newRow("exact amount") << "1990" << PasoVuelto::IrAOk << "0" << "" << true;
        QTest::newRow("with decimals") << "2000.5" << PasoVuelto::IrAOk << "10.5" << "" << true;
        // The dot is read as a thousands separator here, so 10000 − 1990 = 8010. In "2000.5" it
        // acts as a decimal point, giving change 10.5.
        QTest::newRow("thousands as Chileans write them") << "10.000" << PasoVuelto::IrAOk << "8010" << "" << true;
        // Only accepted amounts leave the drawer pending; every refused amount shows one message
        // and queues nothing.
        QTest::newRow("not a number") << "nan" << PasoVuelto::SeleccionarDinero << ""
                                      << "Escriba un monto válido" << false;
        QTest::newRow("infinite") << "inf" << PasoVuelto::SeleccionarDinero << "" << "Escriba un monto válido" << false;
        QTest::newRow("too little") << "1500" << PasoVuelto::SeleccionarDinero << "" << kMayor << false;
        QTest::newRow("negative") << "-5" << PasoVuelto::SeleccionarDinero << "" << kMayor << false;
        QTest::newRow("not a number") << "1.2.3" << PasoVuelto::SeleccionarDinero << ""
                                      << "Escriba un monto válido" << false;
        QTest::newRow("empty") << "" << PasoVuelto::SeleccionarDinero << "" << "Escriba un monto válido" << false;
    }
    void moneyGivesTheChange()
    {
        QFETCH(QString, dinero);
        QFETCH(PasoVuelto, paso);
        QFETCH(QString, vuelto);
        QFETCH(QString, mensaje);
        QFETCH(bool, gaveta);
        Fixture f;
        QCOMPARE(f.vuelto.enterDinero(dinero), paso);
        QCOMPARE(f.vuelto.vista().vuelto, vuelto);
        QCOMPARE(f.prompter.texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        QCOMPARE(f.gaveta.pendiente(), gaveta);
        if (paso == PasoVuelto::IrAOk) {
            // The expected amounts are parsed with money::parse, so they follow the same reading
            // as the screen.
            QCOMPARE(f.ctx.Till.DineroRecibido, *money::parse(dinero));
            QCOMPARE(f.ctx.Till.VueltoEntregado, *money::parse(dinero) - 1990);
        }
    }

    // 0 and Enter: the exact amount was paid; the screen closes at once with the method set.
    void zeroClosesAtOnce()
    {
        Fixture f(true);
        // The previous sale gave change.
        QCOMPARE(f.vuelto.enterDinero("5000"), PasoVuelto::IrAOk);
        f.vuelto.preparar(1990, 0, 1990);
        f.vuelto.activar();
        f.ctx.Till.MedioDePago = "T. DEBITO";
        QCOMPARE(f.vuelto.enterDinero("0"), PasoVuelto::Cerrar);
        QCOMPARE(f.ctx.Till.MedioDePago, QString("EFECTIVO"));
        QCOMPARE(f.ctx.Till.DineroRecibido, 0.0);
        QCOMPARE(f.ctx.Till.VueltoEntregado, 0.0);
        QVERIFY(f.vuelto.vista().vuelto.isEmpty());
        QVERIFY(f.gaveta.pendiente());
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void withoutDrawerPortNothingIsSent()
    {
        Fixture f;
        f.ctx.PuertoGaveta.clear();
        // With no port, the money is still accepted, but the drawer is not queued.
        QCOMPARE(f.vuelto.enterDinero("2000"), PasoVuelto::IrAOk);
        QVERIFY(!f.gaveta.pendiente());
    }

    void drawerOpensTwoSecondsLater()
    {
        Fixture f;
        QSignalSpy enviada(&f.gaveta, &Gaveta::enviada);
        // abrir() sends only after DemoraMs. At half the delay the file is still empty, and the
        // wait of twice the delay leaves room for timer slack. The signal's argument is true on
        // success, and the bytes written are compared exactly.
        f.gaveta.abrir();
        QTest::qWait(Gaveta::DemoraMs / 2);
        QVERIFY(f.enviadoALaGaveta().isEmpty());
        QVERIFY(enviada.wait(Gaveta::DemoraMs * 2));
        QCOMPARE(enviada.first().first().toBool(), true);
        QCOMPARE(f.enviadoALaGaveta(), QByteArray("\x1bp000\r\n"));
    }

    void drawerFailureIsIgnored()
    {
        Fixture f;
        // The missing directories make the write fail.
        f.ctx.PuertoGaveta = f.root.path() + "/no/existe/lp0";
        QSignalSpy enviada(&f.gaveta, &Gaveta::enviada);
        f.gaveta.abrirAhora();
        // abrirAhora() sends at once, so enviada has already fired with false when the call
        // returns, and no message is shown for the failure.
        QCOMPARE(enviada.size(), 1);
        QCOMPARE(enviada.first().first().toBool(), false);
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void okWithSeveralMethods_data()
    {
        QTest::addColumn<int>("medio");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<PasoVuelto>("paso");
        QTest::addColumn<QString>("numeroDocumento");
        // Without a document, debit asks for one and stays, with MedioDePago left empty.
        QTest::newRow("debit without document") << 2 << "" << PasoVuelto::IrADocumento << "";
        QTest::newRow("debit with document") << 2 << "4711" << PasoVuelto::Cerrar << "4711";
        // The document is trimmed before being stored: " 88 " becomes "88".
        QTest::newRow("cheque with document") << 3 << " 88 " << PasoVuelto::Cerrar << "88";
        // A cash sale never carries the document number of an earlier card sale.
        QTest::newRow("cash") << 0 << "" << PasoVuelto::Cerrar << "";
    }
    void okWithSeveralMethods()
    {
        QFETCH(int, medio);
        QFETCH(QString, documento);
        QFETCH(PasoVuelto, paso);
        QFETCH(QString, numeroDocumento);
        Fixture f(true);
        f.ctx.Till.NumeroDocumento = "VIEJO";
        f.vuelto.activar();
        f.vuelto.elegirMedio(medio);
        // The view's money text is passed, which for a non-cash method is the total.
        QCOMPARE(f.vuelto.ok(f.vuelto.vista().dinero, documento), paso);
        QCOMPARE(f.ctx.Till.NumeroDocumento, numeroDocumento);
        if (paso == PasoVuelto::Cerrar) {
            QCOMPARE(f.ctx.Till.MedioDePago, MediosDePagoVuelto()[medio]);
            QVERIFY(f.prompter.texts().isEmpty());
            if (medio != 0)
                QCOMPARE(f.vuelto.vista().vuelto, QString("0"));
        } else {
            QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar el número de documento"});
            QVERIFY(f.ctx.Till.MedioDePago.isEmpty());
        }
    }

    void okWithOneMethod()
    {
        Fixture f;
        f.ctx.Till.NumeroDocumento = "VIEJO";
        // OK with empty money asks for it and leaves MedioDePago unset.
        QCOMPARE(f.vuelto.ok("", ""), PasoVuelto::SeleccionarDinero);
        QCOMPARE(f.prompter.texts(),
                 QStringList{"Escriba con cuánto dinero le han pagado o simplemente escriba 0 y presione "
                             "la tecla ENTER"});
        QVERIFY(f.ctx.Till.MedioDePago.isEmpty());

        QCOMPARE(f.vuelto.enterDinero("5000"), PasoVuelto::IrAOk);
        // After enterDinero("5000"), OK stores the texts and the amounts: 5000 − 1990 = 3010 of
        // change. The old document number is cleared.
        QCOMPARE(f.vuelto.ok("5000", ""), PasoVuelto::Cerrar);
        QCOMPARE(f.ctx.Till.MedioDePago, QString("EFECTIVO"));
        QVERIFY(f.ctx.Till.NumeroDocumento.isEmpty());
        QCOMPARE(f.ctx.Till.DineroTexto, QString("5000"));
        QCOMPARE(f.ctx.Till.VueltoTexto, QString("3010"));
        QCOMPARE(f.ctx.Till.DineroMonto, 5000.0);
        QCOMPARE(f.ctx.Till.VueltoMonto, 3010.0);
    }

    // Money typed and not confirmed with Enter (no change yet), or change with decimals: not
    // whole numbers, so the screen stays open with the error told.
    void okWithOneMethodNeedsWholeNumbers_data()
    {
        QTest::addColumn<QString>("conEnter");
        QTest::addColumn<QString>("dinero");
        QTest::newRow("Enter not pressed") << "" << "2000";
        QTest::newRow("decimals") << "2000.5" << "2000.5";
    }
    void okWithOneMethodNeedsWholeNumbers()
    {
        QFETCH(QString, conEnter);
        QFETCH(QString, dinero);
        Fixture f;
        // The first row skips enterDinero, so no change was computed; the second has change 10.5,
        // which is not whole. Each gives exactly one error-icon message.
        if (!conEnter.isEmpty())
            f.vuelto.enterDinero(conEnter);
        QCOMPARE(f.vuelto.ok(dinero, ""), PasoVuelto::SeleccionarDinero);
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries()[0].icon, Prompter::Icon::Error);
        QVERIFY(f.ctx.Till.MedioDePago.isEmpty());
    }

    void escapeAsksWhetherToRecord_data()
    {
        QTest::addColumn<bool>("grabar");
        QTest::newRow("Yes: stays to record") << true;
        QTest::newRow("No: the sale is not recorded") << false;
    }
    void escapeAsksWhetherToRecord()
    {
        QFETCH(bool, grabar);
        Fixture f(true);
        f.prompter.expectQuestion(grabar);
        // Yes returns false, so the screen stays to record the sale. No returns true and marks
        // VentaNoGrabada.
        QCOMPARE(f.vuelto.escape(), !grabar);
        QCOMPARE(f.prompter.texts(),
                 QStringList{"¡¡ ESTA VENTA NO SE GRABO !! ¿ DESEA CONTINUAR Y GRABAR ESTA VENTA ?"});
        QCOMPARE(f.ctx.Till.VentaNoGrabada, !grabar);
        // The next sale starts recorded again.
        f.vuelto.preparar(100, 0, 100);
        QVERIFY(!f.ctx.Till.VentaNoGrabada);
    }

    void pointsOfTheSale_data()
    {
        QTest::addColumn<double>("afecto");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("puntos");
        // Points are afecto / factor rounded half to even: 10.5 gives 10, 11.5 gives 12, 10.499
        // gives 10 and 10.501 gives 11.
        QTest::newRow("half rounds to even, down") << 10500.0 << 1000.0 << 10;
        QTest::newRow("half rounds to even, up") << 11500.0 << 1000.0 << 12;
        QTest::newRow("below half") << 10499.0 << 1000.0 << 10;
        QTest::newRow("above half") << 10501.0 << 1000.0 << 11;
        QTest::newRow("nothing taxable") << 0.0 << 1000.0 << 0;
    }
    void pointsOfTheSale()
    {
        QFETCH(double, afecto);
        QFETCH(double, factor);
        QFETCH(int, puntos);
        // The total equals the taxable amount, with nothing exempt.
        Fixture f(false, afecto, 0, afecto);
        f.ctx.FactorPuntos = factor;
        QCOMPARE(f.vuelto.puntosDeLaVenta(), std::optional<int>(puntos));
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void pointsWithoutFactorAreRefused()
    {
        Fixture f;
        f.ctx.FactorPuntos = 0;
        // A zero factor yields no value and one error message instead of a division.
        QVERIFY(!f.vuelto.puntosDeLaVenta());
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries()[0].icon, Prompter::Icon::Error);
    }

    void clearingEmptiesTheBoxes()
    {
        Fixture f;
        f.vuelto.enterDinero("2000");
        f.vuelto.limpiar();
        const Vuelto::Vista& v = f.vuelto.vista();
        QVERIFY(v.dinero.isEmpty() && v.vuelto.isEmpty());
        // The sum can only be 0 if each amount is 0, since none of them is negative in this
        // fixture.
        QCOMPARE(v.afecto + v.exento + v.total, 0.0);
    }
};

// The GUI-less main is enough because no widget is created; timers and signals still run under
// QCoreApplication.
QTEST_GUILESS_MAIN(TestVuelto)
#include "tst_vuelto.moc"
