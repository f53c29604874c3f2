/*
 * Checks paying a customer's credit debt at three levels: the amount rules in RechazoPago and
 * SaldoDeuda, the tables RegistrarPagoDeuda writes, and the PagoDeuda screen steps from customer
 * code to combo, amount and payment. The Deudor fixture builds a register holding 5000 and a
 * customer whose receipt total matches one TRXDDBOL movement. When its notebook amount is nonzero,
 * the notebook is one line of product 0001. Tests compare the TOTDEUDA totals with the sums of
 * those movements. Later tests cover notebooks valued at today's prices, a notebook changed at
 * another register, credit sales after a partial notebook payment, and a cash movement that fails
 * and must leave every table as it was.
 */
#include "../sales/VentaFixture.h"

#include "credit/CancelaCredito.h"
#include "credit/Clientes.h"
#include "credit/FlujoVentaCredito.h"
#include "credit/PagoDeuda.h"
#include "credit/VentaCredito.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"

#include <QTest>

using namespace abarrix;

namespace {

// Every fixture row uses this rut; "otro" in screenSteps matches no customer.
const QString kRut = QStringLiteral("123456785");

// A register and a customer whose receipt debt came from a movement and whose notebook holds
// lines of product 0001 (today at 100).
struct Deudor : test::VentaFixture {
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), db(), prompter};

    // TOTDEUDA's notebook total starts at 0 even when a notebook line is inserted. The amount
    // reaches payments through RecalcularDeudaLibreta in `pagar`, or through the screen.
    Deudor(double boleta, double libreta)
    {
        ctx.NumeroCajaActual = kCaja;
        ctx.UsuarioAutoriza = "dueno";
        db().exec("insert into MAESDEUR (ID, RUT, NOMBRE, TIPOCREDITO, ESTADOCREDITO) values (1, :r, 'Juana', 2, 2)",
                  {{"r", kRut}});
        db().exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values (:r, :b, 0, 0)",
                  {{"r", kRut}, {"b", boleta}});
        db().exec("insert into TRXDDBOL (RUT, NROOPERVTA, TIPOOPERACION, MONTO) values (:r, 0, 0, :b)",
                  {{"r", kRut}, {"b", boleta}});
        // With libreta 0 no TRXDDLIB row exists, which is what makes "No Registra Deuda Libreta."
        // appear in screenSteps.
        if (libreta > 0)
            db().exec("insert into TRXDDLIB (RUT, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) values (:r, '0001', 1, :l, :l)",
                      {{"r", kRut}, {"l", libreta}});
        // Leaves the register with a balance of 5000, the base that the payment checks add the
        // paid amount to.
        AjustarCaja(db(), {}, {}, 10, kCaja, 5000, 0, "dueno", {}, {}, 5000);
    }
    double deuda(const char* columna)
    {
        // The column name is pasted into the SQL text, so callers pass only fixed column literals.
        return valor(QStringLiteral("select %1 from TOTDEUDA where RUT = :r").arg(QLatin1String(columna)),
                     {{"r", kRut}});
    }
    void pagar(TipoDeuda tipo, double a)
    {
        // The notebook amount given to the payment comes from RecalcularDeudaLibreta, not from
        // TOTDEUDA, which the fixture leaves at 0.
        const double l = RecalcularDeudaLibreta(db(), kRut);
        RegistrarPagoDeuda(ctx, kRut, tipo, a, l);
    }
};

}  // namespace

class TstCancelaCredito : public QObject {
    Q_OBJECT

private slots:
    // Each row is checked against receipt debt 10000 and notebook debt 3000. tipo 0 is receipt, 1
    // is notebook and 2 is both; for example, "both whole" pays 10000 + 3000 = 13000. An empty
    // message means the amount is accepted. saldo is what is left; for example, 4000 of a 10000
    // receipt debt leaves 6000.
    void amountChecks_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("a");
        QTest::addColumn<int>("momento");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<double>("saldo");
        const QString boleta = "Debe ingresar un monto mayor a 0 y menor o igual a la Deuda Boleta.";
        QTest::newRow("receipt part") << 0 << 4000.0 << 0 << "" << 6000.0;
        QTest::newRow("receipt whole") << 0 << 10000.0 << 0 << "" << 0.0;
        QTest::newRow("receipt zero") << 0 << 0.0 << 0 << boleta << 0.0;
        QTest::newRow("receipt negative") << 0 << -5.0 << 2 << boleta << 0.0;
        QTest::newRow("receipt above") << 0 << 10001.0 << 1 << boleta << 0.0;
        QTest::newRow("notebook above at enter") << 1 << 3001.0 << 0
            << "Debe ingresar un monto mayor a 0 y menor o igual a la Deuda Libreta." << 0.0;
        // The expected text depends on the payment moment and is compared exactly, letter for
        // letter.
        QTest::newRow("notebook changed after accepted") << 1 << 3001.0 << 2
            << "De ingresar un monto mayor a 0 y menor o igual a la Deuda Libreta." << 0.0;
        QTest::newRow("both at enter") << 2 << 0.0 << 0 << "Debe ingresar un monto mayor a 0 y menor a la Deuda Bol./Lib."
                                       << 0.0;
        QTest::newRow("both at pay") << 2 << 13001.0 << 1
            << "Debe ingresar un monto mayor a 0 y menor o igual a la Deuda Bol./Lib." << 0.0;
        QTest::newRow("both whole") << 2 << 13000.0 << 0 << "" << 0.0;
    }
    void amountChecks()
    {
        QFETCH(int, tipo);
        QFETCH(double, a);
        QFETCH(int, momento);
        QFETCH(QString, mensaje);
        QFETCH(double, saldo);
        const auto t = static_cast<TipoDeuda>(tipo);
        // SaldoDeuda is checked only for accepted amounts, since a refused amount has no balance.
        QCOMPARE(RechazoPago(t, a, 10000, 3000, static_cast<MomentoPago>(momento)), mensaje);
        if (mensaje.isEmpty())
            QCOMPARE(SaldoDeuda(t, a, 10000, 3000), saldo);
    }

    void noDebtOfThatKindIsRefused()
    {
        // Even 1 is refused when the chosen kind of debt is 0.
        QVERIFY(!RechazoPago(TipoDeuda::Libreta, 1, 500, 0).isEmpty());
        QVERIFY(!RechazoPago(TipoDeuda::Boleta, 1, 0, 500).isEmpty());
    }

    void payments_data()
    {
        QTest::addColumn<double>("boleta");
        QTest::addColumn<double>("libreta");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("boletaDespues");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("lineas");
        // codigo is the TRXCAJA operation code: 15 for receipt or both, 16 for notebook. Paying
        // 1000 of a 3000 notebook clears the notebook and moves the 2000 rest to receipt debt.
        // With both kinds, 6000 of 5000 + 3000 leaves 2000 and 8000 leaves 0.
        QTest::newRow("receipt 10000 pays 4000") << 10000.0 << 0.0 << 0 << 4000.0 << 6000.0 << 15 << 0;
        QTest::newRow("notebook 3000 pays 1000") << 0.0 << 3000.0 << 1 << 1000.0 << 2000.0 << 16 << 0;
        QTest::newRow("both pay 6000") << 5000.0 << 3000.0 << 2 << 6000.0 << 2000.0 << 15 << 0;
        QTest::newRow("both pay 8000") << 5000.0 << 3000.0 << 2 << 8000.0 << 0.0 << 15 << 0;
        QTest::newRow("receipt only keeps the notebook") << 5000.0 << 3000.0 << 0 << 5000.0 << 0.0 << 15 << 1;
    }
    void payments()
    {
        QFETCH(double, boleta);
        QFETCH(double, libreta);
        QFETCH(int, tipo);
        QFETCH(double, a);
        QFETCH(double, boletaDespues);
        QFETCH(int, codigo);
        QFETCH(int, lineas);
        Deudor f(boleta, libreta);
        f.pagar(static_cast<TipoDeuda>(tipo), a);
        QCOMPARE(f.deuda("DEUDABOLETA"), boletaDespues);
        // When the notebook is untouched its stored total ends at 3000, the line's value, even
        // though the fixture wrote 0. Any notebook payment deletes the lines and leaves 0.
        QCOMPARE(f.deuda("DEUDALIBRETA"), lineas ? libreta : 0.0);
        QCOMPARE(f.contar("select count(*) from TRXDDLIB"), lineas);
        // The cash received, under the payment's code, and the register's balance moved.
        QCOMPARE(f.valor("select TOTAL from TRXCAJA where CODOPERACION = :c", {{"c", codigo}}), a);
        // The register balance rises from 5000 by exactly the amount paid.
        QCOMPARE(SaldoCaja(f.db(), test::VentaFixture::kCaja), 5000 + a);
        QCOMPARE(f.valor("select MONTO from OPDEUDA where TIPOOPERACION = 1 and RUT = :r", {{"r", kRut}}), a);
        // The totals equal the movements that make them.
        QCOMPARE(f.deuda("DEUDABOLETA"), f.valor("select sum(MONTO) from TRXDDBOL where RUT = :r", {{"r", kRut}}));
        QCOMPARE(f.deuda("DEUDALIBRETA"),
                 f.valor("select coalesce(sum(SUBTOTAL), 0) from TRXDDLIB where RUT = :r", {{"r", kRut}}));
    }

    // With debts at today's prices the notebook is paid at what it is worth today; a closed
    // notebook owes nothing more, whatever its stored total said.
    void notebookAtTodaysPrices_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<double>("boletaDespues");
        QTest::newRow("whole notebook") << "100" << 5000.0;
        QTest::newRow("part: the rest becomes receipt debt") << "40" << 5060.0;
    }
    void notebookAtTodaysPrices()
    {
        QFETCH(QString, a);
        QFETCH(double, boletaDespues);
        // Paying 40 of a notebook worth 100 today closes it, and the remaining 60 becomes receipt
        // debt: 5000 + 60 = 5060.
        Deudor f(5000, 3000);  // one loaf noted at 3000; bread sells at 100 today
        // Setting the stored total to 3000 shows that the screen ignores it in favour of today's
        // price of 100, which it also writes to AUXDDLIB.
        f.db().exec("update TOTDEUDA set DEUDALIBRETA = 3000");
        f.ctx.DeudaPrecioActual = true;
        PagoDeuda pago(f.ctx);
        QCOMPARE(pago.enterCodigo(kRut), PagoDeuda::Paso::Combo);
        QCOMPARE(pago.cliente()->deudaLibreta, 100.0);
        QCOMPARE(f.deuda("AUXDDLIB"), 100.0);
        QCOMPARE(pago.enterMonto(TipoDeuda::Libreta, a), PagoDeuda::Paso::Pagar);
        QCOMPARE(pago.pagar(TipoDeuda::Libreta, a), PagoDeuda::Paso::Terminado);
        QCOMPARE(f.deuda("DEUDABOLETA"), boletaDespues);
        QCOMPARE(f.deuda("DEUDALIBRETA"), 0.0);
        QCOMPARE(f.deuda("AUXDDLIB"), 0.0);
        QCOMPARE(f.contar("select count(*) from TRXDDLIB"), 0);
        QCOMPARE(f.deuda("DEUDABOLETA"), f.valor("select sum(MONTO) from TRXDDBOL where RUT = :r", {{"r", kRut}}));
    }

    void screenSteps()
    {
        using Paso = PagoDeuda::Paso;
        // A customer with no debt at all ends the screen at the code step, with Cerrar.
        Deudor sinDeuda(0, 0);
        PagoDeuda vacio(sinDeuda.ctx);
        QCOMPARE(vacio.enterCodigo(kRut), Paso::Cerrar);
        QCOMPARE(sinDeuda.prompter.texts(), QStringList{"Cliente No Registra Deudas."});

        Deudor f(5000, 3000);
        PagoDeuda pago(f.ctx);
        QCOMPARE(pago.enterCodigo("otro"), Paso::Codigo);
        QCOMPARE(pago.enterCodigo(kRut), Paso::Combo);
        // value_or(-1) turns a refused combo into -1. For both kinds the combo offers 5000 + 3000
        // = 8000.
        QCOMPARE(pago.enterCombo(TipoDeuda::BolLib).value_or(-1), 8000.0);
        // 8001 exceeds 8000, so the screen stays at the amount step; 6000 is accepted and leaves
        // 2000.
        QCOMPARE(pago.enterMonto(TipoDeuda::BolLib, "8001"), Paso::Monto);
        QCOMPARE(pago.enterMonto(TipoDeuda::BolLib, "6000"), Paso::Pagar);
        QCOMPARE(pago.saldo(), 2000.0);
        QCOMPARE(pago.pagar(TipoDeuda::BolLib, "6000"), Paso::Terminado);
        QCOMPARE(f.deuda("DEUDABOLETA"), 2000.0);
        // Amounts are typed as Chileans write them: "1.500" is one thousand five hundred.
        QCOMPARE(pago.enterCodigo(kRut), Paso::Combo);
        QCOMPARE(pago.enterCombo(TipoDeuda::Boleta).value_or(-1), 2000.0);
        QCOMPARE(pago.enterMonto(TipoDeuda::Boleta, "nan"), Paso::Monto);
        // "nan" is refused, while "1.500" is read as 1500, so 2000 − 1500 leaves 500.
        QCOMPARE(pago.enterMonto(TipoDeuda::Boleta, "1.500"), Paso::Pagar);
        QCOMPARE(pago.saldo(), 500.0);
        QCOMPARE(pago.pagar(TipoDeuda::Boleta, "1.500"), Paso::Terminado);
        QCOMPARE(f.deuda("DEUDABOLETA"), 500.0);
        QCOMPARE(f.prompter.texts(),
                 (QStringList{"Cliente no registrado.", "Debe ingresar un monto mayor a 0 y menor a la Deuda Bol./Lib.",
                              "Pago registrado: $ 6.000.\nQueda Deuda Boleta: $ 2.000, Deuda Libreta: $ 0.\n"
                              "La libreta quedó cerrada: lo que queda se suma a la Deuda Boleta.",
                              "Debe ingresar un monto mayor a 0 y menor o igual a la Deuda Boleta.",
                              "Pago registrado: $ 1.500.\nQueda Deuda Boleta: $ 500, Deuda Libreta: $ 0."}));

        Deudor soloBoleta(5000, 0);
        PagoDeuda p2(soloBoleta.ctx);
        QCOMPARE(p2.enterCodigo(kRut), Paso::Combo);
        // Choosing the notebook when no notebook line exists is refused with an empty result.
        QVERIFY(!p2.enterCombo(TipoDeuda::Libreta));
        QCOMPARE(soloBoleta.prompter.texts(), QStringList{"No Registra Deuda Libreta."});
    }

    // Each payment says what was paid and what is left; a notebook closed before it was paid in
    // full says where its rest went.
    void paymentConfirmation_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("a");
        QTest::addColumn<QString>("texto");
        QTest::newRow("receipt part") << 0 << 4000.0
            << "Pago registrado: $ 4.000.\nQueda Deuda Boleta: $ 6.000, Deuda Libreta: $ 3.000.";
        // Paying only 1000 of the 3000 notebook closes it, and the 2000 rest is added to the
        // receipt debt: 10000 + 2000 = 12000.
        QTest::newRow("notebook whole") << 1 << 3000.0
            << "Pago registrado: $ 3.000.\nQueda Deuda Boleta: $ 10.000, Deuda Libreta: $ 0.";
        QTest::newRow("notebook part") << 1 << 1000.0
            << "Pago registrado: $ 1.000.\nQueda Deuda Boleta: $ 12.000, Deuda Libreta: $ 0.\n"
               "La libreta quedó cerrada: su saldo de $ 2.000 pasó a la Deuda Boleta.";
        QTest::newRow("both whole") << 2 << 13000.0
            << "Pago registrado: $ 13.000.\nQueda Deuda Boleta: $ 0, Deuda Libreta: $ 0.";
    }
    void paymentConfirmation()
    {
        QFETCH(int, tipo);
        QFETCH(double, a);
        QFETCH(QString, texto);
        Deudor f(10000, 3000);
        PagoDeuda pago(f.ctx);
        const auto t = static_cast<TipoDeuda>(tipo);
        // QString::number writes the amount with no thousands point; for example, 4000 becomes
        // "4000".
        const QString monto = QString::number(a);
        QCOMPARE(pago.enterCodigo(kRut), PagoDeuda::Paso::Combo);
        QCOMPARE(pago.enterMonto(t, monto), PagoDeuda::Paso::Pagar);
        QCOMPARE(pago.pagar(t, monto), PagoDeuda::Paso::Terminado);
        QCOMPARE(f.prompter.texts(), QStringList{texto});
    }

    // After a part of the notebook is paid its rest is receipt debt: the next credit sale, on
    // the notebook as the till proposes, showed "Deuda Actual: 0" and nothing else while the
    // customer owed 940. Every screen shows what the tables hold.
    void restOfNotebookShownEverywhere()
    {
        Deudor f(0, 1940);
        // The limits are raised so that the credit sale below is not refused for exceeding them.
        f.db().exec("update MAESDEUR set DEUDAMAXBOLETA = 50000, DEUDAMAXLIBRETA = 20000");
        PagoDeuda pago(f.ctx);
        QCOMPARE(pago.enterCodigo(kRut), PagoDeuda::Paso::Combo);
        QCOMPARE(pago.enterCombo(TipoDeuda::Libreta).value_or(-1), 1940.0);
        QCOMPARE(pago.enterMonto(TipoDeuda::Libreta, "1000"), PagoDeuda::Paso::Pagar);
        // 1940 − 1000 leaves 940, which moves to the receipt debt as the notebook closes.
        QCOMPARE(pago.pagar(TipoDeuda::Libreta, "1000"), PagoDeuda::Paso::Terminado);
        QVERIFY(f.prompter.texts().constLast().contains("su saldo de $ 940 pasó a la Deuda Boleta."));
        QCOMPARE(f.deuda("DEUDABOLETA"), 940.0);
        QCOMPARE(f.deuda("DEUDALIBRETA"), 0.0);

        // For each sale kind, deudaActual shows the debt of that kind and otraDeuda shows the
        // other, so together they always give 940.
        for (int kind : {1, 0}) {
            f.ctx.Till.TipoCreditoVenta = kind;
            FlujoVentaCredito venta(f.ctx, 500);
            QCOMPARE(venta.enterCodigo(kRut), FlujoVentaCredito::Paso::Repres);
            QCOMPARE(venta.deudaActual() + venta.otraDeuda(), 940.0);
            QCOMPARE(venta.deudaActual(), kind == 1 ? 0.0 : 940.0);
        }
        QCOMPARE(pago.enterCodigo(kRut), PagoDeuda::Paso::Combo);
        QCOMPARE(pago.cliente()->deudaBoleta, 940.0);
        QCOMPARE(pago.cliente()->deudaLibreta, 0.0);
        // The customer screen will not delete a customer who owes, and says what.
        MantClientes clientes(f.ctx);
        // Deleting the customer is refused while they still owe 940 on the receipt.
        QVERIFY(!clientes.eliminar(kRut));
        QCOMPARE(f.prompter.texts().constLast(), QString("Cliente con deudas. Deuda Boleta: 940, Deuda Libreta: 0 ."));
    }

    // A notebook line added at another register after the debt was shown is not wiped out by
    // paying the notebook shown: the payment is refused and nothing changes.
    void notebookChangedElsewhereIsNotPaid()
    {
        Deudor f(1000, 3000);
        PagoDeuda pago(f.ctx);
        QCOMPARE(pago.enterCodigo(kRut), PagoDeuda::Paso::Combo);
        // This line raises the notebook in the tables to 3500, while the screen still holds the
        // 3000 it showed.
        f.db().exec("insert into TRXDDLIB (RUT, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) values (:r, '0002', 1, 500, 500)",
                    {{"r", kRut}});
        QCOMPARE(pago.enterMonto(TipoDeuda::Libreta, "3000"), PagoDeuda::Paso::Pagar);
        // The amount is accepted against the shown 3000, but pagar refuses it and stays at the
        // payment step.
        QCOMPARE(pago.pagar(TipoDeuda::Libreta, "3000"), PagoDeuda::Paso::Pagar);
        QCOMPARE(f.prompter.texts().size(), 1);
        QVERIFY(f.prompter.texts().first().contains("La deuda libreta del cliente cambió en otra caja."));
        // No line was deleted, no debt operation was recorded, and the register is still at 5000.
        QCOMPARE(f.contar("select count(*) from TRXDDLIB"), 2);
        QCOMPARE(f.deuda("DEUDABOLETA"), 1000.0);
        QCOMPARE(f.contar("select count(*) from OPDEUDA"), 0);
        QCOMPARE(SaldoCaja(f.db(), test::VentaFixture::kCaja), 5000.0);
    }

    void failedPaymentChangesNothing()
    {
        Deudor f(10000, 3000);
        f.ctx.UsuarioAutoriza = QString(40, QLatin1Char('u'));  // too long: the cash movement fails
        // Every row the payment would have written is then checked as absent, so the writes made
        // before the failing cash movement must be undone along with it.
        QVERIFY_THROWS_EXCEPTION(DbError, f.pagar(TipoDeuda::BolLib, 6000));
        QCOMPARE(f.deuda("DEUDABOLETA"), 10000.0);
        QCOMPARE(f.contar("select count(*) from TRXDDLIB"), 1);
        QCOMPARE(f.contar("select count(*) from OPDEUDA"), 0);
        QCOMPARE(f.contar("select count(*) from TRXDDBOL"), 1);
    }
};

// No widgets are used here, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TstCancelaCredito)
#include "tst_cancelacredito.moc"
