// Receipt numbers: the next number of a counter, changing it, and correcting issued receipts.
#include "VentaFixture.h"

#include "sales/Correlativos.h"
#include "sales/RegistroVenta.h"

#include <QTest>

using namespace abarrix;
using test::VentaFixture;

namespace {

void venderConBoleta(VentaFixture& f, int caja, const QString& nombreCaja, double total)
{
    f.agregarLinea(1, "0001", 1, nombreCaja);
    DatosRegistroVenta d;
    d.TOTALVENTA = total;
    d.OPERCONBOL = 1;
    d.CAJA = caja;
    RegistraVenta(f.db(), d);
}

}  // namespace

class TestCorrelativos : public QObject {
    Q_OBJECT

private slots:
    void nextNumberIsTheCounterPlusOne()
    {
        VentaFixture f;
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA1"), std::optional<qint64>(101));
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA9"), std::nullopt);
    }

    void settingTheNextNumberStoresTheOneBefore()
    {
        VentaFixture f;
        QVERIFY(CambiarSiguienteBoleta(f.db(), "IMPRESORA1", 500));
        QCOMPARE(f.correlativo(), 499.0);
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA1"), std::optional<qint64>(500));
        venderConBoleta(f, VentaFixture::kCaja, VentaFixture::kNombreCaja, 1000);
        QCOMPARE(f.contar("select BOLETA from BOLETAS"), 500);
        QVERIFY(!CambiarSiguienteBoleta(f.db(), "IMPRESORA9", 10));
        QCOMPARE(f.contar("select count(*) from CORRELATIVO"), 1);
    }

    void registersSharingACounterSeeEachOthersReceipts()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        f.agregarCaja(3, "CAJA3", "IMPRESORA2");
        f.db().exec("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (7, 'IMPRESORA2')");
        venderConBoleta(f, 1, "CAJA1", 1000);
        venderConBoleta(f, 2, "CAJA2", 1000);
        venderConBoleta(f, 3, "CAJA3", 1000);
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA1"), std::optional<qint64>(103));
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA2"), std::optional<qint64>(9));
        QCOMPARE(f.contar("select BOLETA from BOLETAS where CAJA = 'CAJA2'"), 102);
        QCOMPARE(f.contar("select BOLETA from BOLETAS where CAJA = 'CAJA3'"), 8);
    }

    void countersAndReceiptsAreListed()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        f.db().exec("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (7, 'IMPRESORA0')");
        venderConBoleta(f, 1, "CAJA1", 1000);
        venderConBoleta(f, 2, "CAJA2", 2000);
        const QList<Contador> contadores = Contadores(f.db());
        QCOMPARE(contadores.size(), 2);
        QCOMPARE(contadores[0].IMPRESORA, QString("IMPRESORA0"));
        QCOMPARE(contadores[1].CORRELATIVO, 102.0);
        QCOMPARE(BoletasEmitidas(f.db()).size(), 2);
        const QList<BoletaEmitida> deCaja2 = BoletasEmitidas(f.db(), "CAJA2");
        QCOMPARE(deCaja2.size(), 1);
        QCOMPARE(deCaja2[0].BOLETA, 102.0);
        QCOMPARE(deCaja2[0].MONTO, 2000.0);
        QCOMPARE(deCaja2[0].CAJA, QString("CAJA2"));
        QVERIFY(deCaja2[0].NROOPER > 0);
    }

    void correctingAnIssuedReceipt()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        venderConBoleta(f, 1, "CAJA1", 1000);
        venderConBoleta(f, 2, "CAJA2", 1000);
        const BoletaEmitida anterior = BoletasEmitidas(f.db(), "CAJA1").first();
        const QDate ayer = anterior.FECHA.date().addDays(-1);

        QCOMPARE(CorregirBoleta(f.db(), anterior, 900, ayer, 1500), 1);

        const BoletaEmitida ahora = BoletasEmitidas(f.db(), "CAJA1").first();
        QCOMPARE(ahora.BOLETA, 900.0);
        QCOMPARE(ahora.MONTO, 1500.0);
        QCOMPARE(ahora.FECHA.date(), ayer);
        QCOMPARE(ahora.FECHA.time().toString("hh:mm:ss"), anterior.FECHA.time().toString("hh:mm:ss"));
        QCOMPARE(ahora.NROOPER, anterior.NROOPER);
        // The other register's receipt is untouched.
        QCOMPARE(BoletasEmitidas(f.db(), "CAJA2").first().BOLETA, 102.0);
        // Once changed, the old values find nothing.
        QCOMPARE(CorregirBoleta(f.db(), anterior, 901, ayer, 1500), 0);
    }
};

QTEST_GUILESS_MAIN(TestCorrelativos)
#include "tst_correlativos.moc"
