// Two registers selling at the same moment on one database of the Firebird server.
#include "ServerSupport.h"
#include "VentaFixture.h"

#include "sales/RegistroVenta.h"

#include <QSqlQuery>
#include <QTest>


using namespace abarrix;
using test::ServerDatabase;
using test::TestServer;

namespace {

// A register as the tests use it: its number goes into the sale data, its name into temporary
// lines and receipts.
struct Caja {
    int numero;
    QString nombre;
};

const QList<Caja> kCajas{{1, "CAJA1"}, {2, "CAJA2"}};
constexpr int kVentasPorCaja = 25;

// One sale of the register: three lines, two of them products every register sells. Registers
// with an even number take the shared products in the other order, as cashiers scan them.
void venderUnaVez(Database& db, const Caja& caja, int conBoleta)
{
    {
        // The three lines are committed in their own transaction before registration starts, as a
        // cashier's scanned lines would be.
        Transaction tr(db);
        // Even registers scan 0002 first; the quantities stay the same, one 0001 and two 0002 per
        // sale, so stock totals stay predictable.
        const bool par = caja.numero % 2 == 0;
        test::agregarLinea(db, 1, par ? "0002" : "0001", par ? 2 : 1, caja.nombre);
        test::agregarLinea(db, 1, par ? "0001" : "0002", par ? 1 : 2, caja.nombre);
        // Register 1's third product is 0003; every other register sells 0004.
        test::agregarLinea(db, 1, caja.numero == 1 ? "0003" : "0004", 1, caja.nombre);
        tr.commit();
    }
    DatosRegistroVenta d;
    d.TEMPORAL = 1;
    d.TIPOVENTA = 0;
    d.SUBTOTALVENTA = d.TOTALVENTA = 400;
    d.USUARIO = caja.nombre;
    d.OPERCONBOL = conBoleta;
    d.CAJA = caja.numero;
    d.FORMAPAGO = "EFECTIVO";
    RegistraVenta(db, d);
}

// Every register sells on its own connection and thread, all released at the same moment.
QStringList venderJuntas(const ServerDatabase& shared, const std::function<int(const Caja&, int)>& conBoleta,
                         const QList<Caja>& cajas = kCajas, int ventasPorCaja = kVentasPorCaja)
{
    // runRegisters names each worker, so the register is found again by its name's position in the
    // list.
    QStringList nombres;
    for (const Caja& caja : cajas)
        nombres << caja.nombre;
    return test::runRegisters(shared, nombres, true, [&](Database& db, const QString& nombre) {
        const Caja& caja = cajas[nombres.indexOf(nombre)];
        for (int n = 0; n < ventasPorCaja; ++n)
            venderUnaVez(db, caja, conBoleta(caja, n));
    });
}

// Returns the first value of the result as int, used both for counts and for single stored values.
int contar(Database& db, const QString& sql, const QVariantMap& binds = {})
{
    return db.scalar(sql, binds).toInt();
}

// Receipt numbers in ascending order, so a gapless run can be compared with a built list.
QList<int> boletas(Database& db)
{
    QSqlQuery q = db.exec("select BOLETA from BOLETAS order by BOLETA");
    QList<int> numeros;
    while (q.next())
        numeros << q.value(0).toInt();
    return numeros;
}

}  // namespace

class TestServerVentas : public test::ServerTestCase {
    Q_OBJECT

private slots:
    void twoRegistersSharingACounter()
    {
        // A fresh database on the Firebird test server, seeded with the store and a second
        // register on the same IMPRESORA1 counter.
        ServerDatabase shared(*m_server);
        Database& db = shared.db();
        test::sembrarTienda(db);
        test::agregarCaja(db, 2, "CAJA2", "IMPRESORA1");

        const QStringList fallas = venderJuntas(shared, [](const Caja&, int) { return 1; });
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));

        // 25 sales per register over two registers: 50 sales.
        const int ventas = kVentasPorCaja * kCajas.size();
        // Every sale recorded once, with its own operation number.
        QCOMPARE(contar(db, "select count(*) from TOTOPERC"), ventas);
        QCOMPARE(contar(db, "select count(distinct NROOPERACION) from TOTOPERC"), ventas);
        QCOMPARE(contar(db, "select count(*) from TRXSOPER"), ventas * 3);
        QCOMPARE(contar(db, "select count(distinct NROOPERACION) from TRXSOPER"), ventas);
        QCOMPARE(contar(db, "select count(*) from TMPVENTA"), 0);
        // The shared counter: no number repeated, none skipped.
        QList<int> esperadas;
        // The counter starts at 100, so the 50 receipts must be exactly 101 to 150.
        for (int n = 101; n <= 100 + ventas; ++n)
            esperadas << n;
        QCOMPARE(boletas(db), esperadas);
        QCOMPARE(contar(db, "select CORRELATIVO from CORRELATIVO where IMPRESORA = 'IMPRESORA1'"), 100 + ventas);
        // Each header's document number must match the receipt linked to its operation.
        QCOMPARE(contar(db, "select count(*) from TOTOPERC t join BOLETAS b on b.NROOPER = t.NROOPERACION"
                            " and b.BOLETA = t.NRODOC"),
                 ventas);
        // The stock of the products both sell went down by every sale.
        QCOMPARE(contar(db, "select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = '0001'"), 50 - ventas);
        QCOMPARE(contar(db, "select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = '0002'"), 50 - 2 * ventas);
        // Each register's balance is its own, and its journal runs without gaps.
        for (const Caja& caja : kCajas) {
            const QVariantMap binds{{"caja", caja.numero}};
            QCOMPARE(contar(db, "select TOTALCAJA from MAESTCJ where CAJA = :caja", binds), 400 * kVentasPorCaja);
            QCOMPARE(contar(db, "select count(*) from TRXCAJA where CAJA = :caja", binds), kVentasPorCaja);
            // Every journal row with a nonzero opening balance must follow a row of the same
            // register closing at that balance, so no concurrent movement is lost.
            QCOMPARE(contar(db, "select count(*) from TRXCAJA a where CAJA = :caja and INICAJA > 0 and not exists"
                                " (select 1 from TRXCAJA b where b.CAJA = a.CAJA and b.FINCAJA = a.INICAJA)",
                            binds),
                     0);
            // 25 sales of 400 end at 10000.
            QCOMPARE(contar(db, "select max(FINCAJA) from TRXCAJA where CAJA = :caja", binds), 400 * kVentasPorCaja);
        }
    }

    // A busy shop: eight registers selling the same products without pause, one receipt counter.
    void eightRegistersSellingWithoutPause()
    {
        ServerDatabase shared(*m_server);
        Database& db = shared.db();
        test::sembrarTienda(db);
        QList<Caja> cajas{kCajas.first()};
        // Registers 2 to 8 are added on the same printer counter as register 1.
        for (int numero = 2; numero <= 8; ++numero) {
            cajas.append({numero, QStringLiteral("CAJA%1").arg(numero)});
            test::agregarCaja(db, numero, cajas.last().nombre, "IMPRESORA1");
        }
        // 100 sales per register, 800 in all.
        const int porCaja = 100;

        const QStringList fallas = venderJuntas(shared, [](const Caja&, int) { return 1; }, cajas, porCaja);
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));

        const int ventas = porCaja * cajas.size();
        QCOMPARE(contar(db, "select count(*) from TOTOPERC"), ventas);
        QCOMPARE(contar(db, "select count(*) from TRXSOPER"), ventas * 3);
        QCOMPARE(contar(db, "select count(*) from TMPVENTA"), 0);
        QList<int> esperadas;
        for (int n = 101; n <= 100 + ventas; ++n)
            esperadas << n;
        QCOMPARE(boletas(db), esperadas);
        QCOMPARE(contar(db, "select count(*) from TOTOPERC t join BOLETAS b on b.NROOPER = t.NROOPERACION"
                            " and b.BOLETA = t.NRODOC"),
                 ventas);
        // 0001 ends at 50 − 800, so stock is allowed to go negative.
        QCOMPARE(contar(db, "select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = '0001'"), 50 - ventas);
        for (const Caja& caja : cajas)
            QCOMPARE(contar(db, "select count(*) from TRXCAJA where CAJA = :caja", {{"caja", caja.numero}}), porCaja);
    }

    void registersWithTheirOwnCountersAndSalesWithoutReceipt()
    {
        ServerDatabase shared(*m_server);
        Database& db = shared.db();
        test::sembrarTienda(db);
        // Register 2 prints on its own counter, which starts at 5000.
        test::agregarCaja(db, 2, "CAJA2", "IMPRESORA2");
        db.exec("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (5000, 'IMPRESORA2')");

        // Register 1 issues a receipt every other sale; register 2 always.
        const QStringList fallas =
            venderJuntas(shared, [](const Caja& caja, int n) { return caja.numero == 2 || n % 2 == 0 ? 1 : 0; });
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));

        // Register 1 issues on n = 0, 2, …, 24: (25 + 1) / 2 = 13 receipts.
        const int deCaja1 = (kVentasPorCaja + 1) / 2;
        QCOMPARE(contar(db, "select CORRELATIVO from CORRELATIVO where IMPRESORA = 'IMPRESORA1'"), 100 + deCaja1);
        QCOMPARE(contar(db, "select CORRELATIVO from CORRELATIVO where IMPRESORA = 'IMPRESORA2'"),
                 5000 + kVentasPorCaja);
        QCOMPARE(contar(db, "select count(distinct BOLETA) from BOLETAS where CAJA = 'CAJA1'"), deCaja1);
        // Register 1's numbers form a gapless run: max − min + 1 equals their count.
        QCOMPARE(contar(db, "select max(BOLETA) - min(BOLETA) + 1 from BOLETAS where CAJA = 'CAJA1'"), deCaja1);
        QCOMPARE(contar(db, "select min(BOLETA) from BOLETAS where CAJA = 'CAJA2'"), 5001);
        QCOMPARE(contar(db, "select max(BOLETA) from BOLETAS where CAJA = 'CAJA2'"), 5000 + kVentasPorCaja);
        // All 50 sales are recorded, with or without a receipt.
        QCOMPARE(contar(db, "select count(*) from TOTOPERC"), 2 * kVentasPorCaja);
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for this
// .cpp.
QTEST_GUILESS_MAIN(TestServerVentas)
#include "tst_server_ventas.moc"
