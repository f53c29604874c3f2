// The sale registration in the database: what one call records, for each operation type and
// means of payment, and that a failure records nothing.
#include "VentaFixture.h"

#include "sales/RegistroVenta.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::VentaFixture;

namespace {

// Builds the smallest input for one registration: TEMPORAL picks the temporary sale whose lines
// are registered, with the given type and total, user "cajero", salesman 7, the fixture's register
// and the whole total as taxable. conBoleta defaults to 1, so a receipt number is drawn unless a
// test passes 0.
DatosRegistroVenta venta(int tipo, double total, int conBoleta = 1)
{
    DatosRegistroVenta d;
    d.TEMPORAL = 1;
    d.TIPOVENTA = tipo;
    d.SUBTOTALVENTA = total;
    d.TOTALVENTA = total;
    d.USUARIO = "cajero";
    d.OPERCONBOL = conBoleta;
    d.CAJA = VentaFixture::kCaja;
    d.CODVENDEDOR = 7;
    d.AFECTO = total;
    return d;
}

}  // namespace

class TestRegistraVenta : public QObject {
    Q_OBJECT

private slots:
    void cashSaleRecordsEveryRow()
    {
        VentaFixture f;
        // Two of 0001 and one of 0004; both start at 50 in stock, as the later 48, 49 and STOCKINI
        // 50 show.
        f.agregarLinea(1, "0001", 2);
        f.agregarLinea(1, "0004", 1);
        DatosRegistroVenta d = venta(0, 500);
        d.DESCUENTOVENTA = 0;
        d.AFECTO = 200;

        // One call writes header, lines, stock moves, receipt and cash movement, and returns the
        // receipt, operation number and registered lines.
        const VentaRegistrada r = RegistraVenta(f.db(), d);

        // The fixture's receipt counter starts at 100, so the first receipt is 101 and the counter
        // is left at 101.
        QCOMPARE(r.BOLETA, 101);
        QVERIFY(r.NROOPERACION > 0);
        QCOMPARE(r.lineas.size(), 2);
        QCOMPARE(f.correlativo(), 101.0);

        // Header of a cash sale with a receipt: type 0, FORMAPAGO 0, TIPODOC 1 and NRODOC equal to
        // the receipt; FECHA is the present moment, allowing two minutes of drift.
        QSqlQuery h = f.db().exec("select TIPOOPERACION, SUBTOTAL, DESCUENTO, TOTAL, FORMAPAGO, TIPODOC, NRODOC,"
                                  " FECHA from TOTOPERC where NROOPERACION = :n",
                                  {{"n", r.NROOPERACION}});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toInt(), 0);
        QCOMPARE(h.value(1).toDouble(), 500.0);
        QCOMPARE(h.value(3).toDouble(), 500.0);
        QCOMPARE(h.value(4).toInt(), 0);
        QCOMPARE(h.value(5).toInt(), 1);
        QCOMPARE(h.value(6).toInt(), 101);
        QVERIFY(qAbs(h.value(7).toDateTime().secsTo(QDateTime::currentDateTime())) < 120);

        QSqlQuery l = f.db().exec("select CODIDBASICO, CANTIDAD, PRECIOVENTA, PRECIONETO, COSTOBRUTO, COSTONETO,"
                                  " SUBTOTAL, VENDEDOR, CODOPERADOR from TRXSOPER where NROOPERACION = :n"
                                  " order by CODIDBASICO",
                                  {{"n", r.NROOPERACION}});
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toString(), QString("0001"));
        QCOMPARE(l.value(1).toDouble(), 2.0);
        QCOMPARE(l.value(2).toDouble(), 100.0);
        // Net price and net cost are gross divided by 1.19: the cost of 50 gives 50 / 1.19,
        // written here as 100 / 2.38; the line subtotal is 2 × 100 = 200.
        QCOMPARE(l.value(3).toDouble(), 100 / 1.19);
        QCOMPARE(l.value(4).toDouble(), 50.0);
        QCOMPARE(l.value(5).toDouble(), 100 / 2.38);
        QCOMPARE(l.value(6).toDouble(), 200.0);
        // VENDEDOR carries CODVENDEDOR 7 and CODOPERADOR the register number.
        QCOMPARE(l.value(7).toInt(), 7);
        QCOMPARE(l.value(8).toInt(), VentaFixture::kCaja);
        QVERIFY(l.next());
        QVERIFY(!l.next());

        // Stock falls by each line's quantity, 50 − 2 = 48 and 50 − 1 = 49, and TRXSTOCK records
        // the move with stock before and after.
        QCOMPARE(f.stock("0001"), 48.0);
        QCOMPARE(f.stock("0004"), 49.0);
        QSqlQuery s = f.db().exec("select TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN, FECHA, HORA from TRXSTOCK"
                                  " where CODIDBASICO = '0001'");
        QVERIFY(s.next());
        QCOMPARE(s.value(0).toInt(), 0);
        QCOMPARE(s.value(1).toDouble(), 2.0);
        QCOMPARE(s.value(2).toDouble(), 50.0);
        QCOMPARE(s.value(3).toDouble(), 48.0);
        QCOMPARE(s.value(4).toDateTime().time(), QTime(0, 0));  // the day; HORA holds the moment
        QCOMPARE(s.value(5).toDateTime().date(), s.value(4).toDate());

        // Exactly one receipt row, naming the register by its name rather than its number and
        // pointing to the operation.
        QSqlQuery b = f.db().exec("select BOLETA, MONTO, CAJA, NROOPER from BOLETAS");
        QVERIFY(b.next());
        QCOMPARE(b.value(0).toInt(), 101);
        QCOMPARE(b.value(1).toDouble(), 500.0);
        QCOMPARE(b.value(2).toString(), VentaFixture::kNombreCaja);
        QCOMPARE(b.value(3).toInt(), r.NROOPERACION);
        QVERIFY(!b.next());

        // A cash sale's journal row has code 0 and cause EFECTIVO and moves the register from 0 to
        // 500; the register's MAESTCJ total ends at that same 500.
        QSqlQuery c = f.db().exec("select CODOPERACION, TOTAL, CAUSA, USUARIO, INICAJA, FINCAJA, CAJA,"
                                  " NROOPERACION from TRXCAJA");
        QVERIFY(c.next());
        QCOMPARE(c.value(0).toInt(), 0);
        QCOMPARE(c.value(1).toDouble(), 500.0);
        QCOMPARE(c.value(2).toString(), QString("EFECTIVO"));
        QCOMPARE(c.value(3).toString(), QString("cajero"));
        QCOMPARE(c.value(4).toDouble(), 0.0);
        QCOMPARE(c.value(5).toDouble(), 500.0);
        QCOMPARE(c.value(6).toInt(), VentaFixture::kCaja);
        QCOMPARE(c.value(7).toInt(), r.NROOPERACION);
        QCOMPARE(f.valor("select TOTALCAJA from MAESTCJ where CAJA = 1"), 500.0);

        // Registered lines are removed from the temporary table.
        QCOMPARE(f.lineas(1), 0);
    }

    // How each operation type moves the stock and the cash.
    void operationTypes_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("stockFinal");
        QTest::addColumn<int>("codCaja");  // -100: no cash movement
        QTest::addColumn<double>("saldoFinal");
        // Every row sells 3 units worth 300 from stock 50 and a balance of 1000: outgoing types
        // end at 47 and returns and bottles in at 53; only types 0, 3, 6 and 7 touch the cash, by
        // 300 either way, each under its own code.
        QTest::newRow("0 cash sale") << 0 << 47.0 << 0 << 1300.0;
        QTest::newRow("1 credit sale") << 1 << 47.0 << -100 << 1000.0;
        QTest::newRow("2 shrinkage") << 2 << 47.0 << -100 << 1000.0;
        QTest::newRow("3 cash return") << 3 << 53.0 << 3 << 700.0;
        QTest::newRow("4 donation") << 4 << 47.0 << -100 << 1000.0;
        QTest::newRow("5 owner") << 5 << 47.0 << -100 << 1000.0;
        QTest::newRow("6 bottles in") << 6 << 53.0 << 6 << 700.0;
        QTest::newRow("7 bottles out") << 7 << 47.0 << 7 << 1300.0;
        QTest::newRow("15 own production") << 15 << 47.0 << -100 << 1000.0;
        QTest::newRow("25 credit return") << 25 << 53.0 << -100 << 1000.0;
    }
    void operationTypes()
    {
        QFETCH(int, tipo);
        QFETCH(double, stockFinal);
        QFETCH(int, codCaja);
        QFETCH(double, saldoFinal);
        VentaFixture f;
        // Seeding the balance at 1000 lets INICAJA and FINCAJA show the direction of each
        // movement.
        f.db().exec("insert into MAESTCJ (ID, CAJA, TOTALCAJA) values (1, 1, 1000)");
        f.agregarLinea(1, "0002", 3);
        // conBoleta 0 keeps the receipt counter out of this test.
        DatosRegistroVenta d = venta(tipo, 300, 0);
        // CAUSAAUX and IDAUX must reach the header's CAUSA and IDCLIENTEDEVOLUCION for every type.
        d.CAUSAAUX = "Vencimiento";
        d.IDAUX = "dueno";

        const VentaRegistrada r = RegistraVenta(f.db(), d);

        QCOMPARE(f.stock("0002"), stockFinal);
        QCOMPARE(f.contar("select count(*) from TRXSTOCK where TIPOOPERACION = :t and CANTIDAD = 3",
                          {{"t", tipo}}),
                 1);
        QCOMPARE(f.contar("select count(*) from TOTOPERC where TIPOOPERACION = :t and CAUSA = 'Vencimiento'"
                          " and IDCLIENTEDEVOLUCION = 'dueno'",
                          {{"t", tipo}}),
                 1);
        QCOMPARE(f.contar("select count(*) from TRXCAJA"), codCaja == -100 ? 0 : 1);
        if (codCaja != -100) {
            // contar yields the single selected value, so this compares the journal row's
            // CODOPERACION with the expected code.
            QCOMPARE(f.contar("select CODOPERACION from TRXCAJA where NROOPERACION = :n", {{"n", r.NROOPERACION}}),
                     codCaja);
            QCOMPARE(f.valor("select TOTAL from TRXCAJA"), 300.0);
            QCOMPARE(f.valor("select INICAJA from TRXCAJA"), 1000.0);
            QCOMPARE(f.valor("select FINCAJA from TRXCAJA"), saldoFinal);
        }
        QCOMPARE(f.valor("select TOTALCAJA from MAESTCJ where CAJA = 1"), saldoFinal);
    }

    void meansOfPayment_data()
    {
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("causa");
        // An empty FORMAPAGO is recorded as EFECTIVO; every other means is recorded as its own
        // cause, with the document number in RESPONSABLE.
        QTest::newRow("none given is cash") << "" << "" << "EFECTIVO";
        for (const char* medio : {"EFECTIVO", "T. CREDITO", "T. DEBITO", "CHEQUE", "O. COMPRA", "DOCUMENTO"})
            QTest::newRow(medio) << medio << (QString(medio) == "EFECTIVO" ? "" : "12345678") << medio;
    }
    void meansOfPayment()
    {
        QFETCH(QString, formaPago);
        QFETCH(QString, documento);
        QFETCH(QString, causa);
        VentaFixture f;
        f.agregarLinea(1, "0001", 1);
        DatosRegistroVenta d = venta(0, 100);
        d.FORMAPAGO = formaPago;
        d.DOCUMENTO = documento;
        RegistraVenta(f.db(), d);
        QSqlQuery c = f.db().exec("select trim(CAUSA), RESPONSABLE from TRXCAJA");
        QVERIFY(c.next());
        QCOMPARE(c.value(0).toString(), causa);
        QCOMPARE(c.value(1).toString(), documento);
    }

    void mixedCreditKeepsItsCashPart()
    {
        VentaFixture f;
        f.agregarLinea(1, "0003", 10);
        // A credit sale of 1000 of which 300 is paid with a receipt: TIPOCREDITOAUX 2 gives header
        // FORMAPAGO 3, the 300 is kept in NROOPERCREDITO, and only that cash part enters the
        // journal.
        DatosRegistroVenta d = venta(1, 1000);
        d.TIPOCREDITOAUX = 2;
        d.TOTALCONBOL = 300;
        const VentaRegistrada r = RegistraVenta(f.db(), d);
        QCOMPARE(f.contar("select FORMAPAGO from TOTOPERC where NROOPERACION = :n", {{"n", r.NROOPERACION}}), 3);
        QCOMPARE(f.contar("select NROOPERCREDITO from TOTOPERC where NROOPERACION = :n", {{"n", r.NROOPERACION}}),
                 300);
        QCOMPARE(f.contar("select CODOPERACION from TRXCAJA"), 1);
        QCOMPARE(f.valor("select TOTAL from TRXCAJA"), 300.0);
    }

    void withoutReceiptNoNumberIsUsed()
    {
        VentaFixture f;
        f.agregarLinea(1, "0001", 1);
        // Without a receipt the counter stays at 100, no BOLETAS row is written, and the header's
        // TIPODOC and NRODOC read as 0.
        const VentaRegistrada r = RegistraVenta(f.db(), venta(0, 100, 0));
        QCOMPARE(r.BOLETA, 0);
        QCOMPARE(f.correlativo(), 100.0);
        QCOMPARE(f.contar("select count(*) from BOLETAS"), 0);
        QCOMPARE(f.contar("select TIPODOC from TOTOPERC"), 0);
        QCOMPARE(f.contar("select NRODOC from TOTOPERC"), 0);
    }

    void onlyThisRegistersLinesOfThatSale()
    {
        VentaFixture f;
        // Temporary lines are keyed by sale number and register name: only sale 2 of the fixture's
        // own register is registered, while its sale 1 and CAJA2's sale 2 remain untouched.
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        f.agregarLinea(2, "0001", 1);
        f.agregarLinea(1, "0002", 1);
        f.agregarLinea(2, "0003", 1, "CAJA2");
        DatosRegistroVenta d = venta(0, 100);
        d.TEMPORAL = 2;
        const VentaRegistrada r = RegistraVenta(f.db(), d);
        QCOMPARE(r.lineas.size(), 1);
        QCOMPARE(r.lineas.first().CODIDBASICO, QString("0001"));
        QCOMPARE(f.contar("select count(*) from TRXSOPER"), 1);
        QCOMPARE(f.lineas(2), 0);
        QCOMPARE(f.lineas(1), 1);
        QCOMPARE(f.lineas(2, "CAJA2"), 1);
    }

    void operationNumbersComeFromTheGenerator()
    {
        VentaFixture f;
        // A number taken by someone else's row is never drawn again.
        const int tomado = f.contar("select gen_id(GEN_NROOPERACION, 1) from RDB$DATABASE") + 1;
        f.db().exec("insert into TOTOPERC (NROOPERACION, TIPOOPERACION) values (:n, 10)", {{"n", tomado + 50}});
        QSet<int> numeros{tomado + 50};
        for (int i = 0; i < 3; ++i) {
            f.agregarLinea(1, "0001", 1);
            numeros << RegistraVenta(f.db(), venta(0, 100)).NROOPERACION;
        }
        // The planted number plus three new ones give four distinct numbers, and receipts 101 to
        // 103 are used once each.
        QCOMPARE(numeros.size(), 4);
        QCOMPARE(f.contar("select count(distinct NROOPERACION) from TOTOPERC"), 4);
        QCOMPARE(f.correlativo(), 103.0);
        QCOMPARE(f.contar("select count(distinct BOLETA) from BOLETAS"), 3);
    }

    // A failure anywhere leaves no trace: no header, lines, stock, receipt, cash or counter.
    void failureRecordsNothing_data()
    {
        QTest::addColumn<QString>("romper");
        QTest::addColumn<QString>("motivo");
        // Each row breaks one precondition; the last makes the journal insert itself fail through
        // a check no positive total meets, and since that message comes from the engine it is not
        // compared.
        QTest::newRow("no lines") << "delete from TMPVENTA" << "No hay productos ingresados para realizar la venta.";
        QTest::newRow("counter missing") << "delete from CORRELATIVO"
                                         << "No existe el correlativo de boletas IMPRESORA1 de la caja CAJA1.";
        QTest::newRow("register unknown") << "delete from CAJAS" << "No existe la caja 1.";
        QTest::newRow("cash journal refuses") << "alter table TRXCAJA add constraint CK_PRUEBA check (TOTAL < 0)"
                                              << "";
    }
    void failureRecordsNothing()
    {
        QFETCH(QString, romper);
        QFETCH(QString, motivo);
        VentaFixture f;
        f.agregarLinea(1, "0001", 2);
        f.agregarLinea(1, "0002", 1);
        f.db().exec(romper);
        // Counted after breaking, because the first row deletes the lines themselves.
        const int lineasAntes = f.lineas(1);
        try {
            RegistraVenta(f.db(), venta(0, 300));
            QFAIL("registered");
        } catch (const DbError& e) {
            if (!motivo.isEmpty())
                QCOMPARE(e.message(), motivo);
        }
        QCOMPARE(f.contar("select count(*) from TOTOPERC"), 0);
        QCOMPARE(f.contar("select count(*) from TRXSOPER"), 0);
        QCOMPARE(f.contar("select count(*) from TRXSTOCK"), 0);
        QCOMPARE(f.contar("select count(*) from BOLETAS"), 0);
        QCOMPARE(f.contar("select count(*) from TRXCAJA"), 0);
        QCOMPARE(f.contar("select count(*) from MAESTCJ"), 0);
        QCOMPARE(f.stock("0001"), 50.0);
        QCOMPARE(f.lineas(1), lineasAntes);
        // With the counter row deleted there is no counter to read.
        if (romper != "delete from CORRELATIVO")
            QCOMPARE(f.correlativo(), 100.0);
    }

    // Another register changes the receipt counter after this sale began: the engine refuses
    // the sale's update of it. The sale waits and tries again, for as long as that is worth it.
    void clashWithAnotherRegisterIsWaitedOut_data()
    {
        QTest::addColumn<int>("clashes");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("registered");
        // In the first row 15 clashes must be waited through within 20 seconds; in the second 1000
        // clashes cannot pass in 300 ms and the sale gives up.
        QTest::newRow("more clashes than a few quick retries") << 15 << 20000 << true;
        QTest::newRow("clashes beyond the wait") << 1000 << 300 << false;
    }
    void clashWithAnotherRegisterIsWaitedOut()
    {
        QFETCH(int, clashes);
        QFETCH(int, waitMs);
        QFETCH(bool, registered);
        VentaFixture f;
        f.agregarLinea(1, "0001", 2);
        // A second connection to the same database plays the other register.
        Database otra(QStringLiteral("otra-caja"));
        otra.open(f.base.params());
        int intentos = 0;
        TrabajoDeVenta choque;
        // The antes hook runs before each attempt; while the attempt count is within clashes it
        // updates the counter row from the other connection, which makes the sale's own update of
        // that row conflict.
        choque.antes = [&](Database&) {
            if (++intentos <= clashes)
                otra.exec("update CORRELATIVO set CORRELATIVO = CORRELATIVO where IMPRESORA = 'IMPRESORA1'");
        };

        try {
            const VentaRegistrada r = RegistraVenta(f.db(), venta(0, 200), choque, std::chrono::milliseconds(waitMs));
            QVERIFY(registered);
            // The sale succeeds on the attempt after the last clash, so the hook ran clashes + 1
            // times.
            QCOMPARE(intentos, clashes + 1);
            QCOMPARE(r.BOLETA, 101);
            QCOMPARE(f.contar("select count(*) from TOTOPERC"), 1);
            QCOMPARE(f.lineas(1), 0);
        } catch (const DbError& e) {
            QVERIFY2(!registered, qPrintable(e.message()));
            // Giving up raises a DbError starting with kVentaEnConflicto and a newline, followed
            // by the engine's conflict text; nothing is recorded and the line stays in the
            // temporary table.
            QVERIFY2(e.message().startsWith(kVentaEnConflicto + "\n"), qPrintable(e.message()));
            QVERIFY2(e.message().contains("update conflicts with concurrent update"), qPrintable(e.message()));
            QCOMPARE(f.contar("select count(*) from TOTOPERC"), 0);
            QCOMPARE(f.lineas(1), 1);
            QCOMPARE(f.correlativo(), 100.0);
        }
    }

    void productWithoutStockRowGetsOne()
    {
        VentaFixture f;
        f.agregarLinea(1, "0099", 2);  // no product record, no stock row
        // The missing stock row is created by the sale, so selling 2 leaves −2; with no product
        // record the net cost is 0.
        RegistraVenta(f.db(), venta(0, 1000));
        QCOMPARE(f.stock("0099"), -2.0);
        QCOMPARE(f.valor("select COSTONETO from TRXSOPER"), 0.0);
        QCOMPARE(f.valor("select PRECIOVENTA from TRXSOPER"), 500.0);
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for this
// .cpp.
QTEST_GUILESS_MAIN(TestRegistraVenta)
#include "tst_registraventa.moc"
