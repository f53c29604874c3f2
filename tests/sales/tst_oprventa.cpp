// The till's rules, headless: preparing, starting and resuming sales, the quick and operation
// paths, discounts, operation types, payment forms, stock check, cancelling and printing.
#include "VentaFixture.h"

#include "foundation/AppContext.h"
#include "reports/CatalogoInformes.h"
#include "reports/Informe.h"
#include "sales/ImpresionBoleta.h"
#include "sales/OprVenta.h"
#include "sales/Promociones.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::VentaFixture;
using Control = OprVenta::Control;

namespace {

// The screens around the till, scripted.
struct Entorno : EntornoOprVenta {
    // Every hook below dereferences ctx; Fixture sets it before the till is shown.
    AppContext* ctx = nullptr;
    std::function<void(AppContext&)> ingreso;  // what the cashier does on the entry screen
    // Copied into Till.MedioDePago each time the change screen runs; empty unless a test sets it.
    QString medio;                             // chosen on the change screen
    QString documento;
    // Written to Till.VentaNoGrabada, as if the cashier left the change screen without paying.
    bool abandonarVuelto = false;
    bool abonarPuntos = false;  // the sale's points go to a customer on the change screen
    QList<QList<double>> vueltos;  // total, exento, afecto handed to the change screen
    // Single answer for every level asked.
    bool privilegio = true;
    QList<int> nivelesPedidos;
    // Default answer of the shrinkage screen; typesRegisteredAtOnce reads "Vencimiento" and "jefe"
    // back from TOTOPERC. reset() simulates a cancelled screen.
    std::optional<CausaMerma> causa = CausaMerma{"Vencimiento", "jefe"};
    QStringList sonidos;
    int puntajes = 0;
    int gavetas = 0;
    // Counts calls to limpiarVuelto; the quick sale expects one.
    int limpiezas = 0;

    void ingresarProductos() override
    {
        // With ingreso unset the entry screen adds nothing, leaving the sale empty.
        if (ingreso)
            ingreso(*ctx);
    }
    void entregarVuelto(double total, double exento, double afecto) override
    {
        vueltos.append({total, exento, afecto});
        ctx->Till.MedioDePago = medio;
        ctx->Till.NumeroDocumento = documento;
        ctx->Till.VentaNoGrabada = abandonarVuelto;
        // ORed, so a later call with abonarPuntos false never clears points credited earlier; only
        // the till itself can reset the flag.
        ctx->Till.PuntosAbonados = ctx->Till.PuntosAbonados || abonarPuntos;
    }
    void limpiarVuelto() override { ++limpiezas; }
    // Returns the same cause for every type.
    std::optional<CausaMerma> merma(const TipoMerma&) override { return causa; }
    bool verificaPrivilegios(int nivel) override
    {
        nivelesPedidos << nivel;
        return privilegio;
    }
    void puntaje() override { ++puntajes; }
    std::function<void(AppContext&)> promocion;  // what the cashier does on the promotion choice
    void elegirPromocion() override
    {
        if (promocion)
            promocion(*ctx);
    }
    // Always offers "500" as the new receipt number; nextNumberCanBeChangedWithPrivilege checks it
    // lands in the field.
    QString cambiarBoleta(const QString&) override { return "500"; }
    Sonido sonido(const QString& ruta) override
    {
        // Only the file name is kept, so expectations read "Grabar.wav" rather than a full path.
        sonidos << QFileInfo(ruta).fileName();
        return Sonido::Reproducido;
    }
    void abrirGaveta() override { ++gavetas; }
    std::optional<DatosCredito> ventaCredito(const QString& caption, const QString&, double total) override
    {
        // Each credit screen call is recorded, accepted or not, so creditPayments can check
        // exactly one call and its caption.
        creditos.append({caption, total});
        if (credito && ctx->Till.TipoCreditoVenta == 2)
            ctx->Till.ParteContado = total - credito->PARTE;
        return credito;
    }
    std::optional<DatosCredito> credito;  // the customer the credit screen accepts, if any
    QList<QPair<QString, double>> creditos;
};

struct Fixture {
    VentaFixture f;
    test::ScriptedPrompter prompter;
    // f, prompter and ctx must stay in this declaration order: ctx reads f's root and database,
    // and till needs both ctx and entorno.
    AppContext ctx{f.root.root(), f.db(), prompter};
    Entorno entorno;
    OprVenta till{ctx, entorno};
    // Every receipt the till hands to its print callback, in order.
    QList<BoletaAImprimir> impresas;

    Fixture()
    {
        ctx.CajaActual = VentaFixture::kNombreCaja;
        ctx.NumeroCajaActual = VentaFixture::kCaja;
        ctx.ImpresoraCorrelativo = "IMPRESORA1";
        ctx.UsuarioActual = "cajero";
        // A sale whose taxable amount is below 150 draws no receipt number: one bread (100) stays
        // below it, two (200) do not.
        ctx.MinimoBoleta = 150;
        ctx.RegistrarBoleta = true;
        ctx.ImprimirBoleta = true;
        ctx.TipoBoleta = "1";
        // Amount discounts above 50 are rejected unless a test raises this.
        ctx.DescuentoMaximo = 50;
        // Must be set before mostrar and activar, since these may already reach the screens.
        entorno.ctx = &ctx;
        // Replaces the printer with a list, so tests see what would have been printed.
        till.setImprimirBoleta([this](const BoletaAImprimir& b) { impresas << b; });
        till.mostrar();
        // Showing and activating prepares a fresh operation: pending lines cleared, next receipt
        // number shown, focus on CodVendedor.
        till.activar();
    }

    OprVenta::Vista& v() { return till.vista(); }

    // The entry screen writes these lines of sale `venta` and closes with TOTALIZAR, or with a
    // fast totalize when `rapido`.
    void venderAlIngresar(QList<QPair<QString, double>> lineas, bool rapido = false, int venta = 1)
    {
        // The lines are captured by value because the lambda runs later, when iniciar opens the
        // entry screen.
        entorno.ingreso = [this, lineas, rapido, venta](AppContext& c) {
            // VentaActual is set first so that venta() returns this sale's state.
            c.Till.VentaActual = venta;
            EstadoVenta& e = c.Till.venta();
            for (const auto& [codigo, cantidad] : lineas) {
                f.agregarLinea(venta, codigo, cantidad);
                const test::Producto* p = VentaFixture::producto(codigo);
                e.TotalAcumulado += p->precio * cantidad;
                (p->impuesto == 2 ? e.MontoExento : e.MontoAfecto) += p->precio * cantidad;
            }
            // Turning off the discount review sends the sale straight to the change screen;
            // marking the sale as totalized instead leaves it on the grid for the operation path.
            if (rapido)
                c.Till.RevisarDescuentos = false;
            else
                c.Till.VentaTotalizada = venta;
        };
    }

    void iniciar()
    {
        // The salesperson is entered before the receipt; enterBoleta is what opens the entry
        // screen.
        till.enterCodVendedor();
        till.enterBoleta();
    }

    // Operation path to the payment combo with a discount, then "Contado" with `item`.
    void pagarContado(const QString& descuento = "0", int item = OprVenta::Venta)
    {
        // Each enter moves the focus on: grid to type combo, type to discount, discount to payment
        // combo, and the payment registers the sale.
        till.enterGrilla();
        v().tipo = item;
        till.enterTipo();
        v().Descuento = descuento;
        till.enterDescuento();
        v().pago = OprVenta::Contado;
        till.enterPago();
    }

    // One TOTOPERC row per registered operation.
    int operaciones() { return f.contar("select count(*) from TOTOPERC"); }
    // Type of the operation with the highest number, that is the last one registered.
    int ultimoTipo() { return f.contar("select first 1 TIPOOPERACION from TOTOPERC order by NROOPERACION desc"); }
    QStringList mensajes() { return prompter.texts(); }
};

}  // namespace

class TestOprVenta : public QObject {
    Q_OBJECT

private slots:
    void showingDropsThisRegistersPendingLines()
    {
        VentaFixture f;
        // A second till with its own pending lines shows that clearing is limited to the current
        // till.
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        for (int venta = 1; venta <= 3; ++venta) {
            f.agregarLinea(venta, "0001", 1);
            f.agregarLinea(venta, "0001", 1, "CAJA2");
        }
        // Pending promotion rows for both tills; only CAJA2's should survive.
        f.db().exec("insert into VENTAPROMO (CAJA, CODIDBASICO) values ('CAJA1', '0001')");
        f.db().exec("insert into VENTAPROMO (CAJA, CODIDBASICO) values ('CAJA2', '0001')");
        test::ScriptedPrompter prompter;
        AppContext ctx(f.root.root(), f.db(), prompter);
        ctx.CajaActual = VentaFixture::kNombreCaja;
        ctx.ImpresoraCorrelativo = "IMPRESORA1";
        Entorno entorno;
        OprVenta till(ctx, entorno);
        till.mostrar();
        till.activar();
        for (int venta = 1; venta <= 3; ++venta) {
            // Sales 1 to 3 of CAJA1 lose their lines while CAJA2 keeps one line each.
            QCOMPARE(f.lineas(venta), 0);
            QCOMPARE(f.lineas(venta, "CAJA2"), 1);
        }
        QCOMPARE(f.contar("select count(*) from VENTAPROMO"), 1);
        // The receipt counter starts at 100, so the next number shown is 101.
        QCOMPARE(till.vista().Boleta, QString("101"));
        QCOMPARE(till.vista().foco, Control::CodVendedor);
        QCOMPARE(till.vista().Fecha, QDate::currentDate());
    }

    // A sale left with "Desea terminar la operación?" loses its lines when the screen shows
    // again, so its sums must not stay on screen to be paid.
    void showingAgainStartsAFreshOperation()
    {
        Fixture t;
        t.venderAlIngresar({{"0001", 2}});
        t.iniciar();
        QVERIFY(t.till.operacionEnCurso());
        QCOMPARE(t.v().Subtotal, QString("200"));
        // Showing again is what happens after answering the close question; the lines go and the
        // sums are blanked.
        t.till.mostrar();
        t.till.activar();
        QVERIFY(!t.till.operacionEnCurso());
        QCOMPARE(t.f.lineas(1), 0);
        QVERIFY(t.v().Subtotal.isEmpty());
        QVERIFY(t.v().Total.isEmpty());
        QCOMPARE(t.v().foco, Control::CodVendedor);
    }

    void salespersonAndReceiptAreChecked_data()
    {
        QTest::addColumn<QString>("vendedor");
        QTest::addColumn<QString>("boleta");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("foco");
        const QString vendedor = "Debe ingresar un código de vendedor mayor o igual a 0.";
        const QString boleta = "Debe ingresar un número de boleta mayor o igual a 0.";
        // "0" and a non-number are both refused for the salesperson; an empty or zero receipt is
        // refused for the receipt.
        QTest::newRow("seller 0") << "0" << "101" << vendedor << int(Control::CodVendedor);
        QTest::newRow("seller not a number") << "uno" << "101" << vendedor << int(Control::CodVendedor);
        QTest::newRow("receipt empty (counter missing)") << "1" << "" << boleta << int(Control::Boleta);
        QTest::newRow("receipt 0") << "1" << "0" << boleta << int(Control::Boleta);
    }
    void salespersonAndReceiptAreChecked()
    {
        QFETCH(QString, vendedor);
        QFETCH(QString, boleta);
        QFETCH(QString, mensaje);
        QFETCH(int, foco);
        Fixture t;
        bool abierta = false;
        // Flags whether the entry screen was opened; a refused field must stop before it.
        t.entorno.ingreso = [&](AppContext&) { abierta = true; };
        t.v().CodVendedor = vendedor;
        t.v().Boleta = boleta;
        t.till.enterBoleta();
        QVERIFY(!abierta);
        QCOMPARE(t.mensajes(), QStringList{mensaje});
        QCOMPARE(int(t.v().foco), foco);
        // The refused field's text is selected so the cashier can retype it.
        QVERIFY(t.v().seleccionar);
    }

    void aMissingCounterShowsNoNumber()
    {
        Fixture t;
        // Renaming the counter and pointing the till at that name makes the lookup find nothing.
        t.f.db().exec("update VARIOSCORRE set VALORTEXTO = 'NO EXISTE'");
        t.ctx.ImpresoraCorrelativo = "NO EXISTE";
        // A second till is needed because the fixture's till already filled its receipt field when
        // it was shown.
        OprVenta otra(t.ctx, t.entorno);
        otra.mostrar();
        otra.activar();
        QCOMPARE(otra.vista().Boleta, QString());
    }

    void quickPathRegistersACashSale()
    {
        Fixture t;
        t.venderAlIngresar({{"0001", 2}, {"0004", 1}}, true);
        t.iniciar();

        QCOMPARE(t.mensajes(), QStringList());
        // Total 500 splits as 300 exempt and 200 taxable, following the tax types of 0001 and
        // 0004.
        QCOMPARE(t.entorno.vueltos, (QList<QList<double>>{{500, 300, 200}}));
        QCOMPARE(t.operaciones(), 1);
        QCOMPARE(t.ultimoTipo(), 0);
        QCOMPARE(t.till.ultimaVenta().BOLETA, 101);
        QCOMPARE(t.f.lineas(1), 0);
        // Receipt 101 was used, so the screen moves on to 102 for the next sale.
        QCOMPARE(t.v().Boleta, QString("102"));
        QCOMPARE(t.v().Total, QString());
        QCOMPARE(t.v().foco, Control::CodVendedor);
        QVERIFY(!t.till.operacionEnCurso());
        // A registered sale plays Grabar.wav and clears the change screen once.
        QCOMPARE(t.entorno.sonidos, QStringList{"Grabar.wav"});
        QCOMPARE(t.entorno.limpiezas, 1);
        QCOMPARE(t.impresas.size(), 1);
        QCOMPARE(t.impresas[0].BOLETA, 101);
        QCOMPARE(t.impresas[0].boletaTexto, QString("101"));
        QCOMPARE(t.impresas[0].lineas.size(), 2);
        QCOMPARE(t.impresas[0].total, 500.0);
    }

    void leavingTheChangeScreenRegistersNothing()
    {
        Fixture t;
        t.entorno.abandonarVuelto = true;
        t.entorno.abonarPuntos = true;
        t.venderAlIngresar({{"0001", 2}}, true);
        t.iniciar();
        // With VentaNoGrabada set nothing is registered and the sale goes back to the grid with
        // its 200 still shown.
        QCOMPARE(t.operaciones(), 0);
        // The points credited stay credited for this sale: shown again, the change screen
        // offers none.
        QVERIFY(t.ctx.Till.PuntosAbonados);
        QCOMPARE(t.f.lineas(1), 1);
        QVERIFY(t.v().grillaHabilitada);
        QCOMPARE(t.v().foco, Control::Grilla);
        QCOMPARE(t.v().Total, QString("200"));

        // From the operation path the same sale can be paid again; the next sale earns its own.
        t.entorno.abandonarVuelto = false;
        t.entorno.abonarPuntos = false;
        // Paying from the operation path registers the same lines; afterwards the till resets
        // PuntosAbonados for the next sale.
        t.pagarContado();
        QCOMPARE(t.operaciones(), 1);
        QVERIFY(!t.ctx.Till.PuntosAbonados);
    }

    void saleBelowTheMinimumDrawsNoReceipt()
    {
        Fixture t;
        t.venderAlIngresar({{"0001", 1}}, true);
        t.iniciar();
        QCOMPARE(t.operaciones(), 1);
        QCOMPARE(t.till.ultimaVenta().BOLETA, 0);
        // One bread (100) is under the 150 minimum: no number is drawn, no receipt row is written
        // and nothing is printed.
        QCOMPARE(t.f.correlativo(), 100.0);
        QCOMPARE(t.f.contar("select count(*) from BOLETAS"), 0);
        QCOMPARE(t.v().Boleta, QString("101"));
        QCOMPARE(t.impresas.size(), 0);
    }

    // The taxable amount that decides the receipt is the lines' after the discount was spread.
    void discountBelowTheMinimumDrawsNoReceipt_data()
    {
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<int>("boleta");
        QTest::addColumn<QString>("siguiente");
        QTest::newRow("no discount") << "0" << 101 << "102";
        // Bread plus 0002 makes 200; a discount of 60 leaves 140, under the minimum of 150, so no
        // number is drawn and 101 stays next.
        QTest::newRow("below the minimum") << "60" << 0 << "101";
    }
    void discountBelowTheMinimumDrawsNoReceipt()
    {
        QFETCH(QString, descuento);
        QFETCH(int, boleta);
        QFETCH(QString, siguiente);
        Fixture t;
        // Raised from 50 so that the discount of 60 is accepted.
        t.ctx.DescuentoMaximo = 100;
        t.venderAlIngresar({{"0001", 1}, {"0002", 1}});
        t.iniciar();
        t.pagarContado(descuento);
        QCOMPARE(t.mensajes(), QStringList());
        QCOMPARE(t.operaciones(), 1);
        QCOMPARE(t.till.ultimaVenta().BOLETA, boleta);
        QCOMPARE(t.impresas.size(), boleta ? 1 : 0);
        QCOMPARE(t.v().Boleta, siguiente);
    }

    void reportReceiptPrintsEverySale()
    {
        Fixture t;
        // Type "0" prints a receipt for every sale, even one below the minimum.
        t.ctx.TipoBoleta = "0";
        t.venderAlIngresar({{"0001", 1}}, true);
        t.iniciar();
        QCOMPARE(t.impresas.size(), 1);
        QCOMPARE(t.till.ultimaVenta().BOLETA, 0);
        // Below the minimum no number was drawn, so none is printed: the till's next number
        // belongs to the next receipt.
        QCOMPARE(t.impresas[0].boletaTexto, QString());
        QCOMPARE(t.v().Boleta, QString("101"));

        t.venderAlIngresar({{"0001", 2}}, true);
        t.iniciar();
        QCOMPARE(t.impresas.size(), 2);
        QCOMPARE(t.impresas[1].BOLETA, 101);
        QCOMPARE(t.impresas[1].boletaTexto, QString("101"));
        QCOMPARE(t.f.contar("select count(*) from BOLETAS"), 1);
    }

    void receiptNotRegisteredWhenSwitchedOff()
    {
        Fixture t;
        // With both switches off a sale of 300, above the minimum, still draws no number and
        // prints nothing.
        t.ctx.RegistrarBoleta = false;
        t.ctx.ImprimirBoleta = false;
        t.venderAlIngresar({{"0001", 3}}, true);
        t.iniciar();
        QCOMPARE(t.till.ultimaVenta().BOLETA, 0);
        QCOMPARE(t.f.correlativo(), 100.0);
        QCOMPARE(t.impresas.size(), 0);
    }

    void cardPaymentsAreRegisteredButNotPrinted_data()
    {
        QTest::addColumn<QString>("medio");
        QTest::addColumn<bool>("impresa");
        QTest::newRow("cash") << "EFECTIVO" << true;
        QTest::newRow("credit card") << "T. CREDITO" << false;
        QTest::newRow("debit card") << "T. DEBITO" << false;
        QTest::newRow("cheque") << "CHEQUE" << true;
        QTest::newRow("purchase order") << "O. COMPRA" << true;
        QTest::newRow("document") << "DOCUMENTO" << true;
    }
    void cardPaymentsAreRegisteredButNotPrinted()
    {
        QFETCH(QString, medio);
        QFETCH(bool, impresa);
        Fixture t;
        t.entorno.medio = medio;
        // Non-cash methods carry a document number, which the register movement stores as
        // RESPONSABLE.
        t.entorno.documento = medio == "EFECTIVO" ? "" : "4455";
        t.venderAlIngresar({{"0002", 3}});
        t.iniciar();
        t.pagarContado();
        // The register movement keeps the method in CAUSA and the sale's total of 300 (three of
        // 0002).
        QSqlQuery c = t.f.db().exec("select trim(CAUSA), RESPONSABLE, TOTAL from TRXCAJA");
        QVERIFY(c.next());
        QCOMPARE(c.value(0).toString(), medio);
        QCOMPARE(c.value(1).toString(), t.entorno.documento);
        QCOMPARE(c.value(2).toDouble(), 300.0);
        // Card payments draw receipt 101 like the others but are not printed.
        QCOMPARE(t.impresas.size(), impresa ? 1 : 0);
        QCOMPARE(t.till.ultimaVenta().BOLETA, 101);
    }

    // The worked example: 10 over three lines of 100 gives 3, 3 and 4.
    void discountIsSpreadOverTheLines()
    {
        Fixture t;
        t.venderAlIngresar({{"0001", 1}, {"0002", 1}, {"0003", 1}});
        t.iniciar();
        QVERIFY(t.v().grillaHabilitada);
        QCOMPARE(t.v().Subtotal, QString("300"));
        t.till.enterGrilla();
        // The payment combo stays disabled until a discount has been entered.
        QCOMPARE(t.v().foco, Control::ComboTipo);
        QVERIFY(!t.v().pagoHabilitado);
        t.till.enterTipo();
        QCOMPARE(t.v().foco, Control::Descuento);
        t.v().Descuento = "10";
        t.till.enterDescuento();
        QCOMPARE(t.v().Total, QString("290"));
        QCOMPARE(t.v().foco, Control::ComboPago);
        QVERIFY(t.v().pagoHabilitado);
        QSqlQuery q = t.f.db().exec("select DESCUENTO, TOTAL from TMPVENTA order by CODIDBASICO");
        QList<QPair<double, double>> lineas;
        while (q.next())
            lineas.append({q.value(0).toDouble(), q.value(1).toDouble()});
        QCOMPARE(lineas, (QList<QPair<double, double>>{{3, 96.67}, {3, 96.67}, {4, 96}}));

        t.v().pago = OprVenta::Contado;
        t.till.enterPago();
        QCOMPARE(t.mensajes(), QStringList());
        // All of the 290 is taxable, since the three products are taxable.
        QCOMPARE(t.entorno.vueltos.last(), (QList<double>{290, 0, 290}));
        QCOMPARE(t.f.valor("select DESCUENTO from TOTOPERC"), 10.0);
        QCOMPARE(t.f.valor("select TOTAL from TOTOPERC"), 290.0);
        // The per-line discounts add up to the operation's discount.
        QCOMPARE(t.f.valor("select sum(DESCUENTO) from TRXSOPER"), 10.0);
    }

    // "2 x 80" on bread sold at 100.
    void promotionAtF2OrTotalizingIsTheSalesDiscount_data()
    {
        QTest::addColumn<bool>("automatica");
        QTest::newRow("F2") << false;
        QTest::newRow("automatic") << true;
    }
    void promotionAtF2OrTotalizingIsTheSalesDiscount()
    {
        QFETCH(bool, automatica);
        Fixture t;
        t.f.db().exec("insert into PROMOCION (CODIGO, NOMBRE) values ('P', '2 x 80')");
        t.f.db().exec("insert into DETPROMOCION (CODIGO, CODIDBASICO, CANTIDAD, PRECIO, PRECIOPROMO)"
                      " values ('P', '0001', 2, 100, 80)");
        // Switched on, the promotion is applied at totalizing; switched off, only F2 on the grid
        // applies it.
        GuardarPromocionesAutomaticas(t.f.db(), automatica);
        t.entorno.promocion = [](AppContext& c) { AceptarPromocion(c, "P"); };
        t.venderAlIngresar({{"0001", 5}});
        t.iniciar();
        if (!automatica) {
            // Before the promotion the discount can still be typed; once applied it becomes
            // read-only.
            QVERIFY(!t.v().descuentoSoloLectura);
            t.till.f2Grilla();
            QCOMPARE(t.mensajes(), QStringList{"Promoción Aplicada..."});
        }
        QCOMPARE(t.v().Descuento, QString("80"));
        QCOMPARE(t.v().Total, QString("420"));
        QVERIFY(t.v().descuentoSoloLectura);
        QCOMPARE(t.v().foco, Control::Grilla);
        QCOMPARE(t.ctx.Till.DescuentoPromociones, 80.0);

        t.prompter.clear();
        t.till.enterGrilla();
        t.till.enterTipo();
        // A read-only discount is accepted as it stands and the focus goes straight to the payment
        // combo.
        t.till.enterDescuento();  // read-only: straight on to the payment
        QCOMPARE(t.v().foco, Control::ComboPago);
        t.v().pago = OprVenta::Contado;
        t.till.enterPago();
        QCOMPARE(t.mensajes(), QStringList());
        QCOMPARE(t.f.valor("select TOTAL from TOTOPERC"), 420.0);
        QCOMPARE(t.f.valor("select sum(DESCUENTO) from TRXSOPER"), 80.0);
        // Registering consumes the promotion: its VENTAPROMO rows go and PromocionAplicada is
        // reset.
        QCOMPARE(t.f.contar("select count(*) from VENTAPROMO"), 0);
        QVERIFY(!t.ctx.Till.PromocionAplicada);
    }

    void discountLimits_data()
    {
        QTest::addColumn<bool>("porcentaje");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("total");
        // Bread plus two of 0002 makes 300. An amount of 50 is allowed and gives 250; a percentage
        // of 10 gives 30 and a total of 270.
        QTest::newRow("amount at the maximum") << false << "50" << "" << "250";
        QTest::newRow("amount one above") << false << "51" << "El Descuento no puede Exceder el Máximo permitido."
                                          << "300";
        QTest::newRow("zero") << false << "0" << "" << "300";
        QTest::newRow("negative") << false << "-5" << "Monto de Descuento Incorrecto. Ingrese Nuevamente."
                                  << "300";
        QTest::newRow("unreadable") << false << "diez" << "Monto de Descuento Incorrecto. Ingrese Nuevamente."
                                    << "300";
        QTest::newRow("percentage at the maximum") << true << "10" << "" << "270";
        QTest::newRow("percentage above") << true << "11" << "El Descuento no puede Exceder el Máximo permitido."
                                          << "300";
    }
    void discountLimits()
    {
        QFETCH(bool, porcentaje);
        QFETCH(QString, tecleado);
        QFETCH(QString, mensaje);
        QFETCH(QString, total);
        Fixture t;
        t.ctx.DescuentoEnPorcentaje = porcentaje;
        // The limit is read as a percentage or as an amount depending on DescuentoEnPorcentaje.
        t.ctx.DescuentoMaximo = porcentaje ? 10 : 50;
        t.venderAlIngresar({{"0001", 1}, {"0002", 2}});
        t.iniciar();
        t.v().Descuento = tecleado;
        t.till.enterDescuento();
        QCOMPARE(t.mensajes(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(t.v().Total, total);
        const bool aceptado = mensaje.isEmpty();
        QCOMPARE(t.v().foco, aceptado ? Control::ComboPago : Control::Descuento);
        if (mensaje.startsWith("El Descuento"))
            QCOMPARE(t.v().Descuento, QString("0"));
        if (porcentaje && aceptado)
            QCOMPARE(t.v().Descuento, QString("30"));
        // The lines' discounts always add up to 300 less the total shown, so they stay at 0 when
        // the discount is refused.
        QCOMPARE(t.f.valor("select sum(DESCUENTO) from TMPVENTA"), 300 - total.toDouble());
    }

    void scannedAuthorisationCode_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<QString>("total");
        // 333 × 15 % = 49.95, rounded to 50
        QTest::newRow("matching card") << "12345678" << "50" << "283";
        // A number that is not the stored key is refused with a message and the discount falls
        // back to 0.
        QTest::newRow("other card") << "87654321" << "0" << "333";
    }
    void scannedAuthorisationCode()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, descuento);
        QFETCH(QString, total);
        Fixture t;
        t.ctx.ClavePermisoDescuento = "12345678";
        t.ctx.PorcentajePermisoDescuento = 15;
        t.ctx.DescuentoMaximo = 0;  // the card is above the cashier's own limit
        t.f.db().exec("update MAESPRDT set PRECIOVENTA = 333 where CODIDBASICO = '0001'");
        // The line is written directly, so the sale's sums in EstadoVenta are not set; the
        // discount is read from TMPVENTA.
        t.entorno.ingreso = [&](AppContext& c) {
            t.f.db().exec("insert into TMPVENTA (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL,"
                          " DESCUENTO, TOTAL) values ('CAJA1', '0001', 'Pan', 333, 1, 333, 0, 333)");
            c.Till.VentaTotalizada = 1;
        };
        t.iniciar();
        t.v().Descuento = codigo;
        t.till.enterDescuento();
        QCOMPARE(t.v().Descuento, descuento);
        QCOMPARE(t.v().Total, total);
        QCOMPARE(t.mensajes(), descuento == "0" ? QStringList{"Permiso para Descuento Inválido."} : QStringList());
        QCOMPARE(t.f.valor("select DESCUENTO from TMPVENTA"), descuento.toDouble());
    }

    void noProductsNoDiscount()
    {
        Fixture t;
        // Without any entered lines the discount is refused and the focus returns to the
        // salesperson.
        t.v().Descuento = "5";
        t.till.enterDescuento();
        QCOMPARE(t.mensajes(), QStringList{"No hay productos ingresados para realizar la venta."});
        QCOMPARE(t.v().foco, Control::CodVendedor);
        t.prompter.clear();
        t.v().pago = OprVenta::Contado;
        // The payment is refused the same way and nothing is registered.
        t.till.enterPago();
        QCOMPARE(t.mensajes(), QStringList{"No hay productos ingresados para realizar la venta."});
        QCOMPARE(t.operaciones(), 0);
    }

    // Types paid through the payment combo: the code registered and the cash movement.
    void paidOperationTypes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<double>("stock");
        // Stock of 0002 starts at 50: selling 2 or sending out bottles leaves 48, bottles coming
        // in bring it to 52.
        QTest::newRow("Venta") << int(OprVenta::Venta) << 0 << 48.0;
        QTest::newRow("Envase Entra") << int(OprVenta::EnvaseEntra) << 6 << 52.0;
        QTest::newRow("Envase Sale") << int(OprVenta::EnvaseSale) << 7 << 48.0;
    }
    void paidOperationTypes()
    {
        QFETCH(int, item);
        QFETCH(int, codigo);
        QFETCH(double, stock);
        Fixture t;
        t.venderAlIngresar({{"0002", 2}});
        t.iniciar();
        t.pagarContado("0", item);
        QCOMPARE(t.mensajes(), QStringList());
        QCOMPARE(t.ultimoTipo(), codigo);
        // The register movement's CODOPERACION equals the operation type code.
        QCOMPARE(t.f.contar("select CODOPERACION from TRXCAJA"), codigo);
        QCOMPARE(t.f.stock("0002"), stock);
        // After registering, the type combo returns to Venta and the focus to the salesperson.
        QCOMPARE(t.v().tipo, int(OprVenta::Venta));
        QCOMPARE(t.v().foco, Control::CodVendedor);
    }

    // Types registered from the type combo, with the shrinkage screen or at once.
    // "Redondeo efectivo": cash through the change screen is paid to the nearest $10, the sale
    // keeps its exact total, the register takes the rounded amount with a movement of its own
    // (cause REDONDEO: 7 into the register, 25 out of it), and the receipt shows the exact
    // total, the rounding and the amount paid. Three breads (300) less a discount.
    void cashRounding_data()
    {
        QTest::addColumn<bool>("activo");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("medio");
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<double>("total");     // the sale's exact total
        QTest::addColumn<double>("caja");      // the register's balance afterwards
        QTest::addColumn<int>("codigo");       // the rounding's movement code, 0 for none
        QTest::addColumn<double>("redondeo");  // the receipt's rounding of the payment
        const int venta = OprVenta::Venta;
        // Three breads are 300: a discount of 65 leaves 235, paid as 230 with 5 out of the
        // register under code 25. A discount of 64 leaves 236, paid as 240 with 4 in under code 7.
        QTest::newRow("cash 235 down") << true << venta << "EFECTIVO" << "65" << 235.0 << 230.0 << 25 << -5.0;
        QTest::newRow("cash 231 down") << true << venta << "EFECTIVO" << "69" << 231.0 << 230.0 << 25 << -1.0;
        QTest::newRow("cash 236 up") << true << venta << "EFECTIVO" << "64" << 236.0 << 240.0 << 7 << 4.0;
        // An empty method is rounded like cash.
        QTest::newRow("cash 239 up, no method is cash") << true << venta << "" << "61" << 239.0 << 240.0 << 7 << 1.0;
        QTest::newRow("cash 240 exact") << true << venta << "EFECTIVO" << "60" << 240.0 << 240.0 << 0 << 0.0;
        // Card, cheque and purchase order payments keep the exact total; only cash is rounded.
        QTest::newRow("credit card") << true << venta << "T. CREDITO" << "65" << 235.0 << 235.0 << 0 << 0.0;
        QTest::newRow("debit card") << true << venta << "T. DEBITO" << "64" << 236.0 << 236.0 << 0 << 0.0;
        QTest::newRow("cheque") << true << venta << "CHEQUE" << "65" << 235.0 << 235.0 << 0 << 0.0;
        QTest::newRow("purchase order") << true << venta << "O. COMPRA" << "64" << 236.0 << 236.0 << 0 << 0.0;
        QTest::newRow("switched off") << false << venta << "EFECTIVO" << "65" << 235.0 << 235.0 << 0 << 0.0;
        QTest::newRow("bottles out 236") << true << int(OprVenta::EnvaseSale) << "EFECTIVO" << "64" << 236.0 << 240.0
                                         << 7 << 4.0;
        // Bottles coming back are paid out: 236 is paid as 240, the rounding leaves the register.
        QTest::newRow("bottles in 236") << true << int(OprVenta::EnvaseEntra) << "EFECTIVO" << "64" << 236.0 << -240.0
                                        << 25 << 4.0;
        QTest::newRow("bottles in 235") << true << int(OprVenta::EnvaseEntra) << "EFECTIVO" << "65" << 235.0 << -230.0
                                        << 7 << -5.0;
    }
    void cashRounding()
    {
        QFETCH(bool, activo);
        QFETCH(int, item);
        QFETCH(QString, medio);
        QFETCH(QString, descuento);
        QFETCH(double, total);
        QFETCH(double, caja);
        QFETCH(int, codigo);
        QFETCH(double, redondeo);
        Fixture t;
        t.ctx.RedondeoEfectivo = activo;
        t.ctx.DescuentoMaximo = 100;
        t.entorno.medio = medio;
        t.venderAlIngresar({{"0001", 3}});
        t.iniciar();
        t.pagarContado(descuento, item);
        QCOMPARE(t.mensajes(), QStringList());
        const int nro = t.till.ultimaVenta().NROOPERACION;
        QCOMPARE(t.f.valor("select TOTAL from TOTOPERC where NROOPERACION = :n", {{"n", nro}}), total);
        QCOMPARE(t.f.valor("select TOTALCAJA from MAESTCJ where CAJA = 1"), caja);
        // The cash report's rule: the movements by code add up to the balance.
        QCOMPARE(t.f.valor("select sum(iif(CODOPERACION in (-1, 3, 6, 25), -TOTAL, TOTAL)) from TRXCAJA"), caja);
        // The sale's own movement keeps the exact total; only the REDONDEO movement carries the
        // difference.
        QCOMPARE(t.f.valor("select TOTAL from TRXCAJA where CAUSA <> 'REDONDEO'"), total);
        QSqlQuery r = t.f.db().exec("select CODOPERACION, TOTAL, NROOPERACION, FINCAJA from TRXCAJA"
                                    " where CAUSA = 'REDONDEO'");
        QCOMPARE(r.next(), codigo != 0);
        if (codigo != 0) {
            QCOMPARE(r.value(0).toInt(), codigo);
            // The amount is stored without sign; the direction comes from the code.
            QCOMPARE(r.value(1).toDouble(), std::abs(redondeo));
            QCOMPARE(r.value(2).toInt(), nro);
            // FINCAJA holds the register's balance after the rounding movement.
            QCOMPARE(r.value(3).toDouble(), caja);
            QVERIFY(!r.next());
        }
        r.finish();

        const DatosBoleta boleta = LeerBoleta(t.f.db(), nro);
        QCOMPARE(boleta.total, total);
        QCOMPARE(boleta.redondeo, redondeo);
        const QByteArray texto = BoletaTextoLarga(boleta, false);
        // The long receipt always shows the exact total; the rounding and the amount paid appear
        // only when there was a rounding.
        QVERIFY(texto.contains(" A Pagar       :" + QString::number(total).rightJustified(8).toLatin1()));
        QCOMPARE(texto.contains(" Redondeo      :" + QString::number(redondeo).rightJustified(8).toLatin1()),
                 redondeo != 0);
        QCOMPARE(texto.contains(" Total Pagado  :" + QString::number(total + redondeo).rightJustified(8).toLatin1()),
                 redondeo != 0);
        QCOMPARE(BoletaTexto(boleta, 1).contains(" Total Pagado  :"), redondeo != 0);

        // The day's rounding in the register's cash adjustments report, as it moved the cash.
        reports::instalarPlantillas(t.f.root.root());
        t.ctx.FechaDesde = t.ctx.FechaHasta = QDate::currentDate().toString("dd/MM/yyyy");
        t.ctx.Caja = VentaFixture::kNombreCaja;
        const reports::InformePreparado informe =
            reports::prepararInforme(t.ctx, reports::InformeCatalogo::AjustesCaja, {});
        QVERIFY2(informe.pedido, qPrintable(informe.mensaje));
        const QString html = reports::llenarInforme(t.f.db(), *informe.pedido).html;
        // The report lists the rounding only when a REDONDEO movement exists.
        QCOMPARE(html.contains("Redondeo efectivo"), codigo != 0);
        QCOMPARE(html.contains("REDONDEO"), codigo != 0);
    }

    void typesRegisteredAtOnce_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QList<int>>("niveles");
        QTest::newRow("Merma") << int(OprVenta::Merma) << 2 << QList<int>{2};
        QTest::newRow("Dev.Contado") << int(OprVenta::DevContado) << 3 << QList<int>{0};
        QTest::newRow("Donación") << int(OprVenta::Donacion) << 4 << QList<int>{2};
        QTest::newRow("Dueño") << int(OprVenta::Dueno) << 5 << QList<int>{2};
        // Elaboración registers with no privilege check and no cause screen, so nothing is read
        // from the shrinkage screen for it.
        QTest::newRow("Elaboración") << int(OprVenta::Elaboracion) << 15 << QList<int>{};
    }
    void typesRegisteredAtOnce()
    {
        QFETCH(int, item);
        QFETCH(int, codigo);
        QFETCH(QList<int>, niveles);
        Fixture t;
        // No minimum and the report receipt for every sale: these still draw and print nothing.
        t.ctx.MinimoBoleta = 0;
        t.ctx.TipoBoleta = "0";
        t.venderAlIngresar({{"0001", 2}, {"0002", 1}});
        t.iniciar();
        t.till.enterGrilla();
        t.v().tipo = item;
        t.till.enterTipo();
        // Shrinkage, donation and owner's withdrawal ask for level 2 and the cash return for level
        // 0.
        QCOMPARE(t.entorno.nivelesPedidos, niveles);
        QCOMPARE(t.mensajes(), QStringList{"Operación Exitosa."});
        QCOMPARE(t.ultimoTipo(), codigo);
        QCOMPARE(t.f.contar("select count(*) from BOLETAS"), 0);
        QCOMPARE(t.f.correlativo(), 100.0);
        QCOMPARE(t.till.ultimaVenta().BOLETA, 0);
        QCOMPARE(t.impresas.size(), 0);
        QCOMPARE(t.v().Boleta, QString("101"));
        QCOMPARE(t.f.lineas(1), 0);
        if (!niveles.isEmpty()) {
            // Cause and responsible person come from the Entorno's default screen answer.
            QCOMPARE(t.f.db().scalar("select CAUSA from TOTOPERC").toString(), QString("Vencimiento"));
            QCOMPARE(t.f.db().scalar("select IDCLIENTEDEVOLUCION from TOTOPERC").toString(), QString("jefe"));
        }
        QCOMPARE(t.v().tipo, int(OprVenta::Venta));
        QCOMPARE(t.v().foco, Control::CodVendedor);
    }

    void shrinkageRefusedOrCancelledRegistersNothing_data()
    {
        QTest::addColumn<bool>("privilegio");
        QTest::addColumn<bool>("confirmada");
        QTest::newRow("no privilege") << false << true;
        QTest::newRow("cause cancelled") << true << false;
    }
    void shrinkageRefusedOrCancelledRegistersNothing()
    {
        QFETCH(bool, privilegio);
        QFETCH(bool, confirmada);
        Fixture t;
        t.entorno.privilegio = privilegio;
        if (!confirmada)
            t.entorno.causa.reset();
        t.venderAlIngresar({{"0001", 2}});
        t.iniciar();
        t.till.enterGrilla();
        t.v().tipo = OprVenta::Merma;
        t.till.enterTipo();
        // Refused privilege or a cancelled cause registers nothing, keeps the lines and leaves the
        // focus on the type combo without a message.
        QCOMPARE(t.operaciones(), 0);
        QCOMPARE(t.f.lineas(1), 1);
        QCOMPARE(t.v().foco, Control::ComboTipo);
        QCOMPARE(t.mensajes(), QStringList());
    }

    void creditPayments_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("pago");
        QTest::addColumn<int>("tipoCredito");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tipoVenta");
        QTest::addColumn<double>("deudaBoleta");
        // The receipt debt expected when the customer accepts: 200 for Mesa and receipt credit, 0
        // for a passbook (which writes TRXDDLIB instead), 50 for the mixed sale and -200 for a
        // credit return.
        QTest::newRow("Mesa") << int(OprVenta::Venta) << int(OprVenta::Mesa) << 0 << "El Abarrix v.2004 - Mesa" << 1
                              << 200.0;
        QTest::newRow("Crédito Boleta") << int(OprVenta::Venta) << int(OprVenta::Credito) << 0
                                        << "El Abarrix v.2004 - Venta a Crédito" << 1 << 200.0;
        QTest::newRow("Crédito Libreta") << int(OprVenta::Venta) << int(OprVenta::Credito) << 1
                                         << "El Abarrix v.2004 - Venta a Crédito" << 1 << 0.0;
        QTest::newRow("Ctdo/Crdto") << int(OprVenta::Venta) << int(OprVenta::CtdoCrdto) << 0
                                    << "El Abarrix v.2004 - Venta a Crédito" << 1 << 50.0;
        QTest::newRow("Dev. Crédito") << int(OprVenta::DevCredito) << -1 << 0
                                      << "El Abarrix v.2004 - Devolución Cédito" << 25 << -200.0;
    }
    void creditPayments()
    {
        QFETCH(int, item);
        QFETCH(int, pago);
        QFETCH(int, tipoCredito);
        QFETCH(QString, caption);
        QFETCH(int, tipoVenta);
        QFETCH(double, deudaBoleta);
        // Each pass builds a fresh Fixture, first with the credit screen declining and then
        // accepting.
        for (const bool acepta : {false, true}) {
            Fixture t;
            // A customer with room on both receipt and passbook credit, owing nothing.
            t.f.db().exec("insert into MAESDEUR (ID, RUT, NOMBRE, TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, "
                          "DEUDAMAXLIBRETA) values (1, '1-9', 'Ana', 2, 2, 10000, 10000)");
            t.f.db().exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA) values ('1-9', 0, 0)");
            if (acepta)
                t.entorno.credito = DatosCredito{.RUT = "1-9", .REPRES = "Ana", .PARTE = 50};
            t.venderAlIngresar({{"0001", 2}});
            t.iniciar();
            t.till.enterGrilla();
            t.v().tipo = item;
            t.till.enterTipo();
            // A credit return goes from the type combo straight to the credit type combo, skipping
            // discount and payment.
            if (pago >= 0) {
                t.v().Descuento = "0";
                t.till.enterDescuento();
                t.v().pago = pago;
                t.till.enterPago();
            } else {
                QCOMPARE(t.v().foco, Control::ComboTipoCredito);
                QCOMPARE(t.v().pago, int(OprVenta::Contado));
            }
            // Some payments stop on the credit type combo, and the row's tipoCredito is chosen
            // there.
            if (t.v().foco == Control::ComboTipoCredito) {
                t.v().tipoCredito = tipoCredito;
                t.till.enterTipoCredito();
            }
            QCOMPARE(t.entorno.creditos.size(), 1);
            QCOMPARE(t.entorno.creditos.first().first, caption);
            QCOMPARE(t.ctx.Till.CreditoRegistrado, acepta);
            QCOMPARE(t.operaciones(), acepta ? 1 : 0);
            QCOMPARE(t.f.lineas(1), acepta ? 0 : 1);
            QCOMPARE(t.f.valor("select DEUDABOLETA from TOTDEUDA"), acepta ? deudaBoleta : 0.0);
            QCOMPARE(t.f.contar("select count(*) from TRXDDLIB"), acepta && tipoCredito == 1 && pago == OprVenta::Credito ? 1 : 0);
            if (acepta) {
                QCOMPARE(t.f.contar("select count(*) from TOTOPERC where TIPOOPERACION = :t", {{"t", tipoVenta}}), 1);
                QVERIFY(t.mensajes().contains("Operación Crédito Registrada OK."));
            } else {
                QCOMPARE(t.mensajes(), QStringList());
                // When the screen declines, nothing is registered, the lines stay and the focus
                // goes back to the payment combo.
                QCOMPARE(t.v().foco, Control::ComboPago);
            }
        }
    }

    void stockCheck_data()
    {
        QTest::addColumn<double>("validar");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<bool>("excede");
        QTest::newRow("check off") << 0.0 << 3.0 << false;
        QTest::newRow("within stock") << 1.0 << 2.0 << false;
        // The sale has one 0005 (Bebida) alongside the bread; 2 fit in its stock and 3 exceed it
        // by 1.
        QTest::newRow("above stock") << 1.0 << 3.0 << true;
    }
    void stockCheck()
    {
        QFETCH(double, validar);
        QFETCH(double, cantidad);
        QFETCH(bool, excede);
        Fixture t;
        // 0 turns the stock check off, so even 3 units register.
        t.ctx.ValidarSaldo = validar;
        t.venderAlIngresar({{"0001", 1}, {"0005", cantidad}}, true);
        t.iniciar();
        if (!excede) {
            QCOMPARE(t.operaciones(), 1);
            return;
        }
        QCOMPARE(t.mensajes(), QStringList{"Venta de producto Bebida exede disponible en Stock en 1 "
                                           "Unidades/Kilos. Favor ajustar"});
        QCOMPARE(t.operaciones(), 0);
        QVERIFY(t.v().grillaHabilitada);
        QCOMPARE(t.v().foco, Control::Grilla);
        t.prompter.clear();
        // Entering the grid again repeats the check and keeps the focus on the grid.
        t.till.enterGrilla();
        QCOMPARE(t.mensajes(), QStringList{"Venta de producto Bebida excede disponible en Stock en 1 "
                                           "Unidades/Kilos. Favor ajustar"});
        QCOMPARE(t.v().foco, Control::Grilla);
    }

    void cancelling_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void cancelling()
    {
        QFETCH(bool, si);
        Fixture t;
        t.venderAlIngresar({{"0001", 2}});
        t.iniciar();
        // The scripted prompter answers the cancel question with this row's choice.
        t.prompter.expectQuestion(si);
        t.till.anular();
        QCOMPARE(t.mensajes().first(), QString("¿Desea Anular la operación en curso?"));
        // Yes clears the lines and sums and plays Abortar.wav; No leaves the operation as it was.
        QCOMPARE(t.f.lineas(1), si ? 0 : 1);
        QCOMPARE(t.v().Subtotal.isEmpty(), si);
        QCOMPARE(t.till.operacionEnCurso(), !si);
        if (si) {
            QCOMPARE(t.mensajes().last(), QString("Ingreso de Productos Anulado."));
            QCOMPARE(t.entorno.sonidos, QStringList{"Abortar.wav"});
        }
        QCOMPARE(t.operaciones(), 0);
    }

    void abandonedEntryPreparesANewOperation()
    {
        Fixture t;
        t.entorno.ingreso = [&](AppContext& c) {
            t.f.agregarLinea(1, "0001", 1);
            // Leaving the entry screen without continuing drops the lines just added.
            c.Till.ContinuarVenta = false;
        };
        t.iniciar();
        QCOMPARE(t.mensajes(), QStringList{"Ingreso de Productos Anulado."});
        QCOMPARE(t.f.lineas(1), 0);
        QCOMPARE(t.entorno.sonidos, QStringList{"Abortar.wav"});
        QVERIFY(!t.till.operacionEnCurso());
    }

    void aParkedSaleIsResumed()
    {
        Fixture t;
        // Sale 2 already has a line before the till starts; sale 1 has none.
        t.f.agregarLinea(2, "0003", 1);
        int abierta = 0;
        t.entorno.ingreso = [&](AppContext& c) {
            abierta = c.Till.VentaActual;
            c.Till.ContinuarVenta = false;
        };
        t.iniciar();
        // The entry screen opens on the sale that has pending lines.
        QCOMPARE(abierta, 2);
    }

    void failedRegistrationKeepsTheSale()
    {
        Fixture t;
        // The check constraint makes the register movement insert fail for a positive total.
        t.f.db().exec("alter table TRXCAJA add constraint CK_PRUEBA check (TOTAL < 0)");
        t.venderAlIngresar({{"0001", 2}});
        t.iniciar();
        t.pagarContado();
        QCOMPARE(t.mensajes().size(), 1);
        QVERIFY(t.mensajes().first().startsWith("No se pudo registrar la operación; la venta sigue en pantalla."));
        QCOMPARE(t.prompter.entries().first().icon, Prompter::Icon::Error);
        QCOMPARE(t.operaciones(), 0);
        QCOMPARE(t.f.lineas(1), 1);
        QCOMPARE(t.v().Total, QString("200"));
        QCOMPARE(t.v().Boleta, QString("101"));
        // The failure leaves no operation, keeps the lines and total on screen and leaves the
        // counter at 100, so 101 is still next.
        QCOMPARE(t.f.correlativo(), 100.0);
        QVERIFY(t.till.operacionEnCurso());
    }

    void printerFailureIsToldAndTheSaleStays()
    {
        Fixture t;
        // A printer that throws after the sale was registered.
        t.till.setImprimirBoleta([](const BoletaAImprimir&) { throw std::runtime_error("sin impresora"); });
        t.venderAlIngresar({{"0001", 2}}, true);
        t.iniciar();
        QCOMPARE(t.mensajes(), QStringList{"¡¡ Falta conectar la impresora de boletas  o Desactive la  casilla "
                                           "Imprimir Boleta !!"});
        // The sale stays registered; only the message is shown.
        QCOMPARE(t.operaciones(), 1);
    }

    void nextNumberCanBeChangedWithPrivilege()
    {
        Fixture t;
        // F2 on the receipt asks for level 1 and takes the number offered by cambiarBoleta.
        t.till.f2Boleta();
        QCOMPARE(t.v().Boleta, QString("500"));
        QCOMPARE(t.entorno.nivelesPedidos, QList<int>{1});
        t.entorno.privilegio = false;
        t.v().Boleta = "101";
        t.till.f2Boleta();
        // With the privilege refused the typed number is kept.
        QCOMPARE(t.v().Boleta, QString("101"));
    }

    void keysAnywhere()
    {
        Fixture t;
        t.till.f4();
        t.till.f10();
        // With points inactive and no drawer port, F4 and F10 do nothing.
        QCOMPARE(t.entorno.puntajes, 0);
        QCOMPARE(t.entorno.gavetas, 0);
        t.ctx.PuntosActivos = true;
        t.ctx.PuertoGaveta = "/dev/null";
        t.till.f4();
        t.till.f10();
        QCOMPARE(t.entorno.puntajes, 1);
        // Once enabled, one score screen, one drawer opening and a single level 1 check between
        // the two keys.
        QCOMPARE(t.entorno.nivelesPedidos, QList<int>{1});
        QCOMPARE(t.entorno.gavetas, 1);
    }

    void closing()
    {
        Fixture t;
        QVERIFY(t.till.puedeCerrar());
        // A pending sale blocks closing with no question asked.
        t.till.setVentaPendiente(true);
        QVERIFY(!t.till.puedeCerrar());
        t.till.setVentaPendiente(false);
        t.venderAlIngresar({{"0001", 1}});
        t.iniciar();
        // With an operation in course each attempt asks "Desea terminar la operación?", and
        // closing follows the answer.
        t.prompter.expectQuestion(false);
        QVERIFY(!t.till.puedeCerrar());
        t.prompter.expectQuestion(true);
        QVERIFY(t.till.puedeCerrar());
        QCOMPARE(t.mensajes(), (QStringList{"Desea terminar la operación?", "Desea terminar la operación?"}));
    }

    void specialSoundAfterAQuickSale_data()
    {
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("played") << int(EntornoOprVenta::Sonido::Reproducido) << "";
        QTest::newRow("missing file") << int(EntornoOprVenta::Sonido::SinArchivo)
                                      << "Operación Realizada con Exito, Pero Problema al leer archivo de sonido";
        QTest::newRow("cannot play") << int(EntornoOprVenta::Sonido::NoReproducido)
                                     << "Operación Realizada con Exito, Pero Problemas al Reproducir Sonido.";
    }
    void specialSoundAfterAQuickSale()
    {
        QFETCH(int, resultado);
        QFETCH(QString, mensaje);
        // Returns the row's result only for the special sound; Grabar.wav is always reported as
        // played.
        struct ConSonido : Entorno {
            Sonido especial = Sonido::Reproducido;
            Sonido sonido(const QString& ruta) override
            {
                Entorno::sonido(ruta);
                return ruta.endsWith("cocacola.mid") ? especial : Sonido::Reproducido;
            }
        };
        Fixture t;
        ConSonido entorno;
        entorno.ctx = &t.ctx;
        entorno.especial = EntornoOprVenta::Sonido(resultado);
        // A separate till is needed so that it uses ConSonido as its environment.
        OprVenta till(t.ctx, entorno);
        till.mostrar();
        till.activar();
        entorno.ingreso = [&](AppContext& c) {
            t.f.agregarLinea(1, "0001", 1);
            // The taxable amount is set by hand here, since this entry does not go through
            // venderAlIngresar.
            c.Till.venta().MontoAfecto = 100;
            c.Till.RevisarDescuentos = false;
            c.Till.SonidoEspecial = true;
        };
        if (resultado == int(EntornoOprVenta::Sonido::NoReproducido))
            t.prompter.expectQuestion(false);
        till.enterBoleta();
        // The special sound follows the regular save sound.
        QCOMPARE(entorno.sonidos, (QStringList{"Grabar.wav", "cocacola.mid"}));
        QCOMPARE(t.mensajes().size(), mensaje.isEmpty() ? 0 : 1);
        if (!mensaje.isEmpty())
            QVERIFY(t.mensajes().first().startsWith(mensaje));
    }
};

QTEST_GUILESS_MAIN(TestOprVenta)
#include "tst_oprventa.moc"
