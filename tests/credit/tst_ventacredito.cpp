/*
 * Tests credit sales against a scratch sales database. It covers the in-memory checks
 * RechazoCredito and RechazoParteCredito, the customer lookup and notebook recomputation, and the
 * RegistraVentaCredito write that records a sale and its debt together. It also walks the
 * FlujoVentaCredito screen steps. The CreditoVenta fixture adds one customer and an optional
 * TOTDEUDA totals row to VentaFixture, builds the sale and credit records the calls take, and
 * checks that stored totals match the sum of their movement rows. Tests that record a sale first
 * add till lines with agregarLinea, then call RegistraVentaCredito, then read back counts and
 * totals.
 */
#include "../sales/VentaFixture.h"

#include "credit/FlujoVentaCredito.h"
#include "credit/VentaCredito.h"
#include "foundation/AppContext.h"

#include <QTest>

using namespace abarrix;
using test::VentaFixture;

namespace {

// Customer key shared by every helper, insert and assertion, so lookups, totals and movements all
// join on it.
const QString kRut = QStringLiteral("123456785");

// Builds a credit customer in memory only, for the checks that take a ClienteCredito and never
// read the database; the notebook maximum and debt default to 0.
ClienteCredito cliente(int tipo, int estado, double maxBoleta, double deudaBoleta, double maxLibreta = 0,
                       double deudaLibreta = 0)
{
    ClienteCredito c;
    c.rut = kRut;
    c.tipoCredito = tipo;
    c.estadoCredito = estado;
    c.maxBoleta = maxBoleta;
    c.deudaBoleta = deudaBoleta;
    c.maxLibreta = maxLibreta;
    c.deudaLibreta = deudaLibreta;
    return c;
}

// A sale shop with one customer allowed both kinds of credit.
struct CreditoVenta : VentaFixture {
    // Inserts the one customer row: TIPOCREDITO 2, ESTADOCREDITO 2, receipt maximum 50000,
    // notebook maximum 20000, reachable by RUT, 'JP1' or '990001'. deudaBoleta seeds only the
    // totals row, and conTotales false leaves that row out so a sale has nowhere to write its
    // debt.
    CreditoVenta(double deudaBoleta = 0, bool conTotales = true)
    {
        db().exec("insert into MAESDEUR (ID, RUT, CODINTDEUDOR, CODBARRA, NOMBRE, DIRECCION, FONO, TIPOCREDITO, "
                  "ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA) values (1, :r, 'JP1', '990001', 'Juana', "
                  "'Calle', '555', 2, 2, 50000, 20000)",
                  {{"r", kRut}});
        if (conTotales)
            db().exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values (:r, :b, 0, 0)",
                      {{"r", kRut}, {"b", deudaBoleta}});
    }

    // Builds the temporary (TEMPORAL 1) sale header that RegistraVentaCredito takes, with
    // subtotal, total and taxable amount all set to total; callers pass tipo 25 for returns and
    // keep 1 for sales.
    DatosRegistroVenta venta(double total, int tipo = 1) const
    {
        DatosRegistroVenta d;
        d.TEMPORAL = 1;
        d.TIPOVENTA = tipo;
        d.SUBTOTALVENTA = total;
        d.TOTALVENTA = total;
        d.USUARIO = "cajero";
        d.CAJA = kCaja;
        d.AFECTO = total;
        return d;
    }
    // tipoCredito is 0, 1 or 2, which the rows below label receipt, notebook and mixed; mixed gets
    // TIPOPAGO 3, the others 2. parte is the credited share of a mixed sale, and callers pass tipo
    // 7 for a return.
    DatosCredito credito(int tipoCredito, double total, double parte = 0, int tipo = 0) const
    {
        DatosCredito c;
        c.RUT = kRut;
        c.CAJA = kCaja;
        c.TOTAL = total;
        c.REPRES = "Juana";
        c.TIPO = tipo;
        c.TIPOCREDITO = tipoCredito;
        c.TIPOPAGO = tipoCredito == 2 ? 3 : 2;
        c.PARTE = parte;
        return c;
    }
    // The column name is pasted into the SQL text because a column cannot be a bound parameter, so
    // only fixed names from this file are passed; the customer has a single TOTDEUDA row.
    double deuda(const char* columna)
    {
        return valor(QStringLiteral("select %1 from TOTDEUDA where RUT = :r").arg(QLatin1String(columna)),
                     {{"r", kRut}});
    }
    // The totals agree with the movements that make them.
    void verificarCuadratura()
    {
        // Receipt movements are added to base0, the opening debt that has no TRXDDBOL rows behind
        // it. For the return case this means 700 = 1000 opening plus a -300 movement.
        QCOMPARE(deuda("DEUDABOLETA"),
                 valor("select coalesce(sum(MONTO), 0) from TRXDDBOL where RUT = :r", {{"r", kRut}}) + base0);
        QCOMPARE(deuda("DEUDALIBRETA"),
                 valor("select coalesce(sum(SUBTOTAL), 0) from TRXDDLIB where RUT = :r", {{"r", kRut}}));
    }
    // Opening receipt debt with no movements behind it; tests that seed the constructor with a
    // debt set this to the same amount.
    double base0 = 0;
};

}  // namespace

class TstVentaCredito : public QObject {
    Q_OBJECT

private slots:
    // Columns are customer credit type, credit state, sale type, current debt, sale total and the
    // expected refusal, where empty means accepted. Worked margin: 49000 + 3000 - 50000 = 2000
    // over is still accepted, while 3001 makes 2001 over and is refused with that excess in the
    // text.
    void refusals_data()
    {
        QTest::addColumn<int>("tipoCliente");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("tipoVenta");
        QTest::addColumn<double>("deuda");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("up to 2000 over the limit") << 0 << 0 << 0 << 49000.0 << 3000.0 << "";
        QTest::newRow("one peso more") << 0 << 0 << 0 << 49000.0 << 3001.0 << "Cliente se sobregira en  $ 2001 .";
        // Debt already equal to the 50000 maximum is refused outright, even for a 1 peso sale,
        // with no overdraft margin.
        QTest::newRow("debt at the limit") << 2 << 2 << 0 << 50000.0 << 1.0
            << "Crédito Boleta no permitido.Cliente ya se encuentra endeudado sobre el Máximo permitido.";
        QTest::newRow("notebook customer asked receipt") << 1 << 1 << 0 << 0.0 << 10.0
            << "Cliente no está habilitado para crédito boleta.";
        QTest::newRow("receipt closed") << 0 << 3 << 0 << 0.0 << 10.0 << "Cliente tiene crédito boleta cerrado.";
        QTest::newRow("receipt customer asked notebook") << 0 << 0 << 1 << 0.0 << 10.0
            << "Cliente no está habilitado para crédito libreta.";
        QTest::newRow("notebook closed") << 2 << 0 << 1 << 0.0 << 10.0 << "Cliente tiene crédito libreta cerrado.";
        // The notebook text has no final period, unlike the receipt one; comparisons are exact, so
        // the texts must stay exactly as written.
        QTest::newRow("notebook at the limit") << 1 << 1 << 1 << 50000.0 << 10.0
            << "Crédito Libreta no permitido.Cliente ya se encuentra endeudado sobre el Máximo permitido";
        QTest::newRow("notebook over") << 1 << 1 << 1 << 49000.0 << 3001.0
            << "Crédito Libreta no permitido.Cliente se pasaría del Máximo permitido.";
        // A mixed sale is not limited on its full 90000 here; its credited part is checked later
        // by RechazoParteCredito.
        QTest::newRow("mixed waits for its part") << 2 << 2 << 2 << 49000.0 << 90000.0 << "";
    }
    void refusals()
    {
        QFETCH(int, tipoCliente);
        QFETCH(int, estado);
        QFETCH(int, tipoVenta);
        QFETCH(double, deuda);
        QFETCH(double, total);
        QFETCH(QString, mensaje);
        // Notebook sales put the debt in the notebook balance and the rest in the receipt balance,
        // with both maximums at 50000, so every row is judged against 50000.
        const ClienteCredito c = cliente(tipoCliente, estado, 50000, tipoVenta == 1 ? 0 : deuda, 50000,
                                         tipoVenta == 1 ? deuda : 0);
        QCOMPARE(RechazoCredito(c, tipoVenta, total), mensaje);
    }

    // The typed part is checked against a 10000 total: it must be a whole number above 0 and no
    // more than the total, so 10000 passes and 10001, 0, 4x and 4000.5 fail.
    void mixedPart_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("4000 of 10000") << "4000" << "";
        QTest::newRow("whole total") << "10000" << "";
        QTest::newRow("zero") << "0" << "Debe ingresar una cantidad válida mayor a 0.";
        QTest::newRow("above total") << "10001" << "Debe ingresar una cantidad menor al total de la venta";
        QTest::newRow("not a number") << "4x" << "Debe ingresar una cantidad válida.";
        QTest::newRow("not whole") << "4000.5" << "Debe ingresar una cantidad válida.";
    }
    void mixedPart()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        // Starts at -1 so a refused entry can be seen to leave the output untouched.
        double parte = -1;
        QCOMPARE(RechazoParteCredito(cliente(2, 2, 50000, 0), texto, 10000, &parte), mensaje);
        if (mensaje.isEmpty())
            QCOMPARE(10000 - parte, 10000 - texto.toDouble());
        else
            QCOMPARE(parte, -1.0);
    }

    // The overdraft margin applies to the credited part: 49000 debt plus a 3001 part is 2001 over
    // 50000, refused although the sale total is 10000.
    void mixedPartOverdraft()
    {
        double parte = 0;
        QCOMPARE(RechazoParteCredito(cliente(2, 2, 50000, 49000), "3001", 10000, &parte),
                 QStringLiteral("Cliente se sobregira en  $ 2001 ."));
    }

    void lookupByEachCodeAndNotebookRecomputed()
    {
        CreditoVenta f;
        // The same customer is found by RUT, internal code or barcode, and an unknown code gives
        // an empty result.
        for (const char* codigo : {"123456785", "JP1", "990001"})
            QCOMPARE(BuscarClienteCredito(f.db(), codigo)->rut, kRut);
        QVERIFY(!BuscarClienteCredito(f.db(), "nadie"));
        // Two notebook lines: product 0001 recorded at 2 x 80 = 160, and a code no product has,
        // recorded at 50.
        f.db().exec("insert into TRXDDLIB (RUT, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) values (:r, '0001', 2, 80, 160)",
                    {{"r", kRut}});
        f.db().exec("insert into TRXDDLIB (RUT, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) values (:r, 'XXXX', 1, 50, 50)",
                    {{"r", kRut}});
        // The returned value sums the recorded subtotals, 160 + 50 = 210, while AUXDDLIB is filled
        // from current prices.
        QCOMPARE(RecalcularDeudaLibreta(f.db(), kRut), 210.0);
        QCOMPARE(f.deuda("AUXDDLIB"), 200.0);  // 2 x today's 100; the vanished product counts nothing
        // With the flag set, the call returns the repriced total instead of the recorded one.
        QCOMPARE(RecalcularDeudaLibreta(f.db(), kRut, true), 200.0);
        f.db().exec("delete from TRXDDLIB where CODIDPROD = 'XXXX'");
        // Once the unknown line is deleted, the recorded sum falls to 160.
        QCOMPARE(RecalcularDeudaLibreta(f.db(), kRut), 160.0);
    }

    // Each row gives the credit kind, credited part, operation type, and the expected receipt and
    // notebook debts after a 300 sale on an opening receipt debt of 1000.
    void registersSaleAndDebtTogether_data()
    {
        QTest::addColumn<int>("tipoCredito");
        QTest::addColumn<double>("parte");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("boleta");
        QTest::addColumn<double>("libreta");
        QTest::newRow("receipt credit") << 0 << 0.0 << 0 << 1300.0 << 0.0;
        // Only the 400 credited part is added: 1000 + 400 = 1400.
        QTest::newRow("mixed: only the credit part") << 2 << 400.0 << 0 << 1400.0 << 0.0;
        // The receipt debt stays at 1000 and the notebook debt takes the 300.
        QTest::newRow("notebook credit") << 1 << 0.0 << 0 << 1000.0 << 300.0;
        // A return lowers the receipt debt: 1000 - 300 = 700.
        QTest::newRow("receipt credit return") << 0 << 0.0 << 7 << 700.0 << 0.0;
    }
    void registersSaleAndDebtTogether()
    {
        QFETCH(int, tipoCredito);
        QFETCH(double, parte);
        QFETCH(int, tipo);
        QFETCH(double, boleta);
        QFETCH(double, libreta);
        // Opening receipt debt of 1000, mirrored in base0 so the balance check counts it.
        CreditoVenta f(1000);
        f.base0 = 1000;
        // Two till lines, which a notebook sale copies into TRXDDLIB as one row each.
        f.agregarLinea(1, "0001", 2);
        f.agregarLinea(1, "0002", 1);
        const VentaRegistrada r =
            RegistraVentaCredito(f.db(), f.venta(300, tipo == 7 ? 25 : 1), f.credito(tipoCredito, 300, parte, tipo));
        QCOMPARE(f.deuda("DEUDABOLETA"), boleta);
        QCOMPARE(f.deuda("DEUDALIBRETA"), libreta);
        // The sale and its debt share one operation number: exactly one TOTOPERC row and one
        // OPDEUDA row for this customer.
        QCOMPARE(f.contar("select count(*) from TOTOPERC where NROOPERACION = :n", {{"n", r.NROOPERACION}}), 1);
        QCOMPARE(f.contar("select count(*) from OPDEUDA where NROOPERVTA = :n and RUT = :r",
                          {{"n", r.NROOPERACION}, {"r", kRut}}),
                 1);
        QCOMPARE(f.contar("select count(*) from TRXDDLIB where NROOPERVTA = :n", {{"n", r.NROOPERACION}}),
                 tipoCredito == 1 ? 2 : 0);
        f.verificarCuadratura();
    }

    // The credit screen accepted the customer; before the sale is recorded another register
    // (or the owner) changed their debt or credit. The sale is checked again as it is recorded
    // and refused with the screen's own words, leaving everything as it was. Returns are never
    // limited.
    void limitsCheckedAgainWhenRecorded_data()
    {
        QTest::addColumn<int>("tipoCredito");
        QTest::addColumn<double>("parte");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("rechazo");
        // Each cambio is run after the fixture is set up and before recording, with a 3500 sale.
        // Worked margin: 48000 + 3500 - 50000 = 1500 over is within the 2000 margin and accepted.
        const QString deuda = "update TOTDEUDA set DEUDABOLETA = %1";
        QTest::newRow("receipt debt at the limit")
            << 0 << 0.0 << 0 << deuda.arg(50000)
            << "Crédito Boleta no permitido.Cliente ya se encuentra endeudado sobre el Máximo permitido.";
        // 49000 + 3500 - 50000 = 2500 over, past the margin, so refused with 2500 in the text.
        QTest::newRow("receipt debt would go past the limit")
            << 0 << 0.0 << 0 << deuda.arg(49000) << "Cliente se sobregira en  $ 2500 .";
        // The mixed check uses the 3400 part, not the 3500 total: 49000 + 3400 - 50000 = 2400.
        QTest::newRow("mixed part would go past the limit")
            << 2 << 3400.0 << 0 << deuda.arg(49000) << "Cliente se sobregira en  $ 2400 .";
        // Only TRXDDLIB changes, to 20000 of movements against the 20000 notebook maximum while
        // the stored DEUDALIBRETA stays 0, so the refusal shows the recheck counts those
        // movements.
        QTest::newRow("notebook at the limit")
            << 1 << 0.0 << 0 << QString("insert into TRXDDLIB (RUT, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) "
                                        "values ('%1', '0001', 200, 100, 20000)").arg(kRut)
            << "Crédito Libreta no permitido.Cliente ya se encuentra endeudado sobre el Máximo permitido";
        QTest::newRow("credit closed meanwhile")
            << 0 << 0.0 << 0 << QString("update MAESDEUR set ESTADOCREDITO = 3")
            << "Cliente tiene crédito boleta cerrado.";
        QTest::newRow("within the limit") << 0 << 0.0 << 0 << deuda.arg(48000) << "";
        // A return is recorded even with debt already at 60000, above the maximum.
        QTest::newRow("a return is not limited") << 0 << 0.0 << 7 << deuda.arg(60000) << "";
    }
    void limitsCheckedAgainWhenRecorded()
    {
        QFETCH(int, tipoCredito);
        QFETCH(double, parte);
        QFETCH(int, tipo);
        QFETCH(QString, cambio);
        QFETCH(QString, rechazo);
        CreditoVenta f;
        f.agregarLinea(1, "0005", 3);  // 2970
        f.db().exec(cambio);
        // Read after the change so a refused case can prove the changed debt, not the fixture's,
        // is left as it was.
        const double deudaCambiada = f.deuda("DEUDABOLETA");
        const auto registrar = [&] {
            RegistraVentaCredito(f.db(), f.venta(3500, tipo == 7 ? 25 : 1), f.credito(tipoCredito, 3500, parte, tipo));
        };
        // Accepted rows only check that one operation was recorded.
        if (rechazo.isEmpty()) {
            registrar();
            QCOMPARE(f.contar("select count(*) from TOTOPERC"), 1);
            return;
        }
        // A refusal arrives as a DbError whose message is the screen's own text.
        try {
            registrar();
            QFAIL("the sale was recorded past the customer's limits");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), rechazo);
        }
        QCOMPARE(f.contar("select count(*) from TOTOPERC"), 0);
        QCOMPARE(f.contar("select count(*) from OPDEUDA"), 0);
        QCOMPARE(f.deuda("DEUDABOLETA"), deudaCambiada);
        QCOMPARE(f.contar("select count(*) from TMPVENTA"), 1);  // the sale stays at the till
    }

    void noSaleWithoutItsDebt()
    {
        CreditoVenta f(0, false);  // the customer lost its totals row: the debt cannot be written
        f.agregarLinea(1, "0001", 2);
        // The missing totals row makes the debt write fail, and nothing of the sale is kept: no
        // operation, no debt operation, and the till row stays.
        QVERIFY_THROWS_EXCEPTION(DbError, RegistraVentaCredito(f.db(), f.venta(200), f.credito(0, 200)));
        QCOMPARE(f.contar("select count(*) from TOTOPERC"), 0);
        QCOMPARE(f.contar("select count(*) from OPDEUDA"), 0);
        QCOMPARE(f.contar("select count(*) from TMPVENTA"), 1);  // the sale stays at the till
        // Stock of 0001 is unchanged at its starting 50 after the failure.
        QCOMPARE(f.stock("0001"), 50.0);
    }

    void screenSteps()
    {
        using Paso = FlujoVentaCredito::Paso;
        CreditoVenta f(49000);
        test::ScriptedPrompter prompter;
        AppContext ctx{f.root.root(), f.db(), prompter};

        // Receipt credit on a 3001 total against 49000 debt: 2001 over.
        ctx.Till.TipoCreditoVenta = 0;
        FlujoVentaCredito grande(ctx, 3001);
        // An unknown code keeps the flow on the code step after a message; the known customer over
        // the margin goes to Cerrar and yields no credit.
        QCOMPARE(grande.enterCodigo("nadie"), Paso::Codigo);
        QCOMPARE(grande.enterCodigo("JP1"), Paso::Cerrar);
        QCOMPARE(prompter.texts(), (QStringList{"Cliente no registrado.", "Cliente se sobregira en  $ 2001 ."}));
        QVERIFY(!grande.credito());

        // Mixed credit: the code leads to the representative and then the part step, and no credit
        // exists until a part is accepted.
        ctx.Till.TipoCreditoVenta = 2;
        FlujoVentaCredito mixto(ctx, 10000);
        QCOMPARE(mixto.enterCodigo("990001"), Paso::Repres);
        QCOMPARE(mixto.enterRepres("Pedro"), Paso::Parte);
        QVERIFY(!mixto.credito());
        // 10001 exceeds the 10000 total and stays on Parte; 2000 is accepted and the cash share
        // becomes 10000 - 2000 = 8000.
        QCOMPARE(mixto.enterParte("10001"), Paso::Parte);
        QCOMPARE(mixto.enterParte("2000"), Paso::Listo);
        QCOMPARE(ctx.Till.ParteContado, 8000.0);
        const auto c = mixto.credito();
        QVERIFY(c);
        QCOMPARE(c->RUT, kRut);
        QCOMPARE(c->REPRES, QStringLiteral("Pedro"));
        QCOMPARE(c->PARTE, 2000.0);
    }

    // A credit with operation number 0 throws in RegistraCredito, and the receipt debt stays 0.
    void noDebtWithoutItsSale()
    {
        CreditoVenta f;
        QVERIFY_THROWS_EXCEPTION(DbError, RegistraCredito(f.db(), f.credito(0, 200), 0));
        QCOMPARE(f.deuda("DEUDABOLETA"), 0.0);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, enough since no widgets are shown here.
QTEST_GUILESS_MAIN(TstVentaCredito)
#include "tst_ventacredito.moc"
