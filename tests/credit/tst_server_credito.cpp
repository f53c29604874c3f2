// Two registers selling on credit to the same customer at the same moment, on one database of
// the Firebird server: the customer's debt totals must still equal their movements.
#include "ServerSupport.h"
#include "../sales/VentaFixture.h"

#include "credit/VentaCredito.h"

#include <QTest>

#include <atomic>
#include <mutex>

using namespace abarrix;
using test::ServerDatabase;
using test::TestServer;

namespace {

const QString kRut = QStringLiteral("123456785");
constexpr int kVentasPorCaja = 20;

struct Caja {
    int numero;
    QString nombre;
};
const QList<Caja> kCajas{{1, "CAJA1"}, {2, "CAJA2"}};

// One sale of two lines (400) on credit: receipt credit, or notebook credit when `libreta`.
// Each register sells products of its own, so nothing but the customer's debt is shared.
void venderACredito(Database& db, const Caja& caja, bool libreta)
{
    {
        Transaction tr(db);
        if (caja.numero == 1) {
            test::agregarLinea(db, 1, "0001", 1, caja.nombre);
            test::agregarLinea(db, 1, "0002", 3, caja.nombre);
        } else {
            test::agregarLinea(db, 1, "0003", 1, caja.nombre);
            test::agregarLinea(db, 1, "0004", 1, caja.nombre);
        }
        tr.commit();
    }
    DatosRegistroVenta venta;
    venta.TEMPORAL = 1;
    venta.TIPOVENTA = 1;
    venta.SUBTOTALVENTA = venta.TOTALVENTA = venta.AFECTO = 400;
    venta.USUARIO = caja.nombre;
    venta.CAJA = caja.numero;
    venta.TIPOCREDITO = libreta ? 2 : 1;
    venta.TIPOCREDITOAUX = libreta ? 1 : 0;
    DatosCredito credito;
    credito.RUT = kRut;
    credito.CAJA = caja.numero;
    credito.TOTAL = 400;
    credito.REPRES = QStringLiteral("Juana");
    credito.TIPOCREDITO = libreta ? 1 : 0;
    RegistraVentaCredito(db, venta, credito);
}

double valor(Database& db, const QString& sql)
{
    return db.scalar(sql, {{"r", kRut}}).toDouble();
}

}  // namespace

class TestServerCredito : public test::ServerTestCase {
    Q_OBJECT

private slots:
    // Register 1 sells on receipt credit, register 2 alternates notebook and receipt credit,
    // all released at once.
    void twoRegistersCreditTheSameCustomer()
    {
        ServerDatabase shared(*m_server);
        Database& db = shared.db();
        test::sembrarTienda(db);
        test::agregarCaja(db, 2, "CAJA2", "IMPRESORA1");
        db.exec("insert into MAESDEUR (ID, RUT, NOMBRE, TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA)"
                " values (1, :r, 'Juana', 2, 2, 1000000, 1000000)",
                {{"r", kRut}});
        db.exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values (:r, 0, 0, 0)", {{"r", kRut}});

        const QStringList fallas =
            test::runRegisters(shared, {"CAJA1", "CAJA2"}, true, [](Database& conexion, const QString& nombre) {
                const Caja& caja = kCajas[nombre == "CAJA1" ? 0 : 1];
                for (int n = 0; n < kVentasPorCaja; ++n)
                    venderACredito(conexion, caja, caja.numero == 2 && n % 2 == 0);
            });
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));

        const int libretas = kVentasPorCaja / 2;
        const int boletas = 2 * kVentasPorCaja - libretas;
        QCOMPARE(valor(db, "select count(*) from OPDEUDA where RUT = :r"), 2.0 * kVentasPorCaja);
        QCOMPARE(valor(db, "select DEUDABOLETA from TOTDEUDA where RUT = :r"), 400.0 * boletas);
        QCOMPARE(valor(db, "select DEUDABOLETA from TOTDEUDA where RUT = :r"),
                 valor(db, "select sum(MONTO) from TRXDDBOL where RUT = :r"));
        QCOMPARE(valor(db, "select DEUDALIBRETA from TOTDEUDA where RUT = :r"), 400.0 * libretas);
        QCOMPARE(valor(db, "select DEUDALIBRETA from TOTDEUDA where RUT = :r"),
                 valor(db, "select sum(SUBTOTAL) from TRXDDLIB where RUT = :r"));
    }

    // Both registers accepted the customer on their screens while the debt was 0; the limit is
    // checked again as each sale is recorded, so together they do not credit past it. With a
    // limit of 1000 (and one sale allowed to go over by up to 2000) sales of 400 stop once the
    // debt reaches 1200: exactly three are recorded, whoever sells them.
    void twoRegistersDoNotCreditPastTheLimit()
    {
        ServerDatabase shared(*m_server);
        Database& db = shared.db();
        test::sembrarTienda(db);
        test::agregarCaja(db, 2, "CAJA2", "IMPRESORA1");
        db.exec("insert into MAESDEUR (ID, RUT, NOMBRE, TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA)"
                " values (1, :r, 'Juana', 2, 2, 1000, 1000)",
                {{"r", kRut}});
        db.exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values (:r, 0, 0, 0)", {{"r", kRut}});

        std::atomic<int> registradas = 0;
        QStringList rechazos;
        std::mutex rechazosMutex;
        const QStringList fallas =
            test::runRegisters(shared, {"CAJA1", "CAJA2"}, true, [&](Database& conexion, const QString& nombre) {
                const Caja& caja = kCajas[nombre == "CAJA1" ? 0 : 1];
                for (int n = 0; n < 5; ++n) {
                    try {
                        venderACredito(conexion, caja, false);
                        ++registradas;
                    } catch (const DbError& e) {
                        const std::lock_guard lock(rechazosMutex);
                        rechazos << e.message();
                        conexion.exec("delete from TMPVENTA where CAJA = :c", {{"c", caja.nombre}});
                    }
                }
            });
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));

        QCOMPARE(registradas.load(), 3);
        QCOMPARE(rechazos.size(), 7);
        for (const QString& r : rechazos)
            QVERIFY2(r.startsWith("Crédito Boleta no permitido.Cliente ya se encuentra endeudado sobre el Máximo"),
                     qPrintable(r));
        QCOMPARE(valor(db, "select DEUDABOLETA from TOTDEUDA where RUT = :r"), 1200.0);
        QCOMPARE(valor(db, "select count(*) from TOTOPERC"), 3.0);
    }
};

QTEST_GUILESS_MAIN(TestServerCredito)
#include "tst_server_credito.moc"
