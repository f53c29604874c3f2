// The electronic receipt issued with the sale: the folio taken in the sale's transaction, the
// document's contents and totals, exempt products, its stamp, and the switch that leaves the
// till as it was.
#include "DteFixture.h"

#include "dte/EmisionBoleta.h"
#include "sales/RegistroVenta.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::BoletaFixture;
using test::VentaFixture;

namespace {

// Fills the sale to register with subtotal, total and taxed amount all equal to the given total.
// conBoleta and tipo let a test ask for a sale without a receipt, or for a return. The defaults
// give an ordinary sale with a receipt.
DatosRegistroVenta venta(double total, int conBoleta = 1, int tipo = 0)
{
    DatosRegistroVenta d;
    d.TEMPORAL = 1;
    d.TIPOVENTA = tipo;
    d.SUBTOTALVENTA = d.TOTALVENTA = d.AFECTO = total;
    d.USUARIO = "cajero";
    d.OPERCONBOL = conBoleta;
    d.CAJA = VentaFixture::kCaja;
    return d;
}

// One DTE_DOCUMENTO row as read back. The zero defaults are what documentoDe returns when an
// operation has no document.
struct Documento {
    int tipo = 0;
    int folio = 0;
    double total = 0;
    QString ted;
    QString xml;
};

// Reads the document recorded for an operation. When there is none it returns an all-default
// Documento, so a missing row shows up as folio 0 or type 0 in a comparison rather than as a
// crash.
Documento documentoDe(VentaFixture& f, int nroOperacion)
{
    QSqlQuery q = f.db().exec("select TIPODTE, FOLIO, MONTOTOTAL, TED, XML from DTE_DOCUMENTO where NROOPERACION = :n",
                              {{"n", nroOperacion}});
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toString(), q.value(4).toString()};
}

// Parses the stored XML and returns the text of the named element. The exempt-products rows expect
// the empty text where a document carries no MntNeto.
QString campo(const QString& xml, const char* nombre)
{
    const dte::DocXml doc = dte::leerXmlGuardado(xml);
    return dte::textoDe(dte::hijo(xmlDocGetRootElement(doc.get()), nombre, true));
}

// The next folio that the range of the given type will hand out, read straight from DTE_CAF.
int siguiente(VentaFixture& f, int tipo = 39)
{
    return f.db().scalar("select SIGUIENTE from DTE_CAF where TIPODTE = :t", {{"t", tipo}}).toInt();
}

}  // namespace

class TestBoletaElectronica : public QObject {
    Q_OBJECT

private slots:
    void offByDefaultTheTillIsAsBefore()
    {
        VentaFixture f;
        // Without saved issuer settings, electronic receipts are off. The sale is then numbered by
        // the till's own receipt sequence and no document row is written.
        QVERIFY(!dte::LeerEmisor(f.db()).activa);
        f.agregarLinea(1, "0001", 2);
        const VentaRegistrada r = RegistraVenta(f.db(), venta(200));
        QCOMPARE(r.BOLETA, 101);
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO"), 0);
    }

    void issuerSettingsRoundTrip()
    {
        VentaFixture f;
        dte::GuardarEmisor(f.db(), test::emisorDePrueba());
        // Saving twice must update the items rather than add them: nine rows, one for each
        // TIPOITEM from 60 to 68 inclusive.
        dte::GuardarEmisor(f.db(), test::emisorDePrueba());  // saved twice, one row each
        QCOMPARE(dte::LeerEmisor(f.db()), test::emisorDePrueba());
        QCOMPARE(f.contar("select count(*) from VARIOS where TIPOITEM between 60 and 68"), 9);
        QVERIFY(dte::FaltaEnEmisor(test::emisorDePrueba()).isEmpty());
        dte::EmisorDte sinRut = test::emisorDePrueba();
        // Only the check digit after the dash changes, so the refusal comes from the RUT's own
        // verification and not from its format.
        sinRut.rut = "76123456-1";
        QCOMPARE(dte::FaltaEnEmisor(sinRut), QString("El RUT del emisor no es válido."));
    }

    void saleTakesTheNextFolioAndRecordsItsDocument()
    {
        BoletaFixture f;
        f.agregarLinea(1, "0001", 2);
        f.agregarLinea(1, "0005", 1);
        const VentaRegistrada r1 = RegistraVenta(f.db(), venta(1190));
        f.agregarLinea(1, "0002", 1);
        const VentaRegistrada r2 = RegistraVenta(f.db(), venta(100));

        const Documento d1 = documentoDe(f, r1.NROOPERACION), d2 = documentoDe(f, r2.NROOPERACION);
        // The two sales take consecutive folios 1 and 2, leaving the range's next folio at 3.
        QCOMPARE(d1.tipo, 39);
        QCOMPARE(d1.folio, 1);
        QCOMPARE(d2.folio, 2);
        QCOMPARE(siguiente(f), 3);
        QCOMPARE(d1.total, 1190.0);
        // Prices include VAT: 1190 is 1000 net and 190 VAT.
        QCOMPARE(campo(d1.xml, "MntNeto"), QString("1000"));
        // The VAT is what remains of the inclusive price: 1190 − 1190/1.19 = 190.
        QCOMPARE(campo(d1.xml, "IVA"), QString("190"));
        QCOMPARE(campo(d1.xml, "MntTotal"), QString("1190"));
        QCOMPARE(campo(d1.xml, "RUTRecep"), dte::kRutConsumidorFinal);
        QCOMPARE(campo(d1.xml, "RUTEmisor"), test::kRutTienda);
        QCOMPARE(campo(d1.xml, "CmnaOrigen"), QString("Ñuñoa"));
        // Both documents are recorded under the fixture's till and belong to no envelope yet.
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO where CAJA = 'CAJA1' and ENVIO is null"), 2);
        // None of these products is exempt, so no line carries an exemption indicator.
        QVERIFY(!d1.xml.contains("IndExe"));
    }

    void stampIsSignedWithTheCafKeyOverTheFlatDd()
    {
        BoletaFixture f;
        f.agregarLinea(1, "0001", 1);
        const Documento d = documentoDe(f, RegistraVenta(f.db(), venta(100)).NROOPERACION);

        // timbreValido checks the stamp's signature against the document. The stored TED must be
        // the very text found inside the XML, flattened.
        QVERIFY(test::timbreValido(d.xml.toLatin1()));
        // The stamp as kept for the printed code is the document's own, without whitespace.
        QVERIFY(d.xml.contains(d.ted));
        QVERIFY(d.ted.startsWith("<TED version=\"1.0\"><DD><RE>" + test::kRutTienda + "</RE><TD>39</TD><F>1</F>"));
        QVERIFY(!d.ted.contains('\n'));
        QVERIFY(!d.ted.contains("> <"));
        QVERIFY(d.ted.contains("<RR>66666666-6</RR>"));
        // The amount and first item must come before the CAF inside DD, in the order in which they
        // were signed.
        QVERIFY(d.ted.contains("<MNT>100</MNT><IT1>Pan</IT1><CAF version=\"1.0\"><DA><RE>"));
        // A changed amount no longer matches the stamp.
        QString alterado = d.xml;
        // Adding a single unit to the amount must be enough to break the signature.
        alterado.replace("<MNT>100</MNT>", "<MNT>101</MNT>");
        QVERIFY(!test::timbreValido(alterado.toLatin1()));
    }

    void exemptProducts_data()
    {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<bool>("cafExento");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("neto");
        QTest::addColumn<QString>("exento");
        QTest::addColumn<int>("lineasExentas");
        // Fruta (0004, 300) is exempt; Pan (0001, 100) is not.
        QTest::newRow("mixed: exempt line on a 39") << QStringList{"0001", "0004"} << true << 39 << "84" << "300" << 1;
        // With a type-41 range loaded, an all-exempt sale becomes a 41 with no net and no flagged
        // line. The mixed row above stays a 39: net round(100/1.19) = 84 beside 300 exempt, with
        // one line flagged.
        QTest::newRow("all exempt: a 41") << QStringList{"0004"} << true << 41 << "" << "300" << 0;
        // With no 41 range, an all-exempt sale falls back to a 39, and its single line is flagged
        // exempt instead.
        QTest::newRow("all exempt, no 41 range: a 39") << QStringList{"0004"} << false << 39 << "" << "300" << 1;
    }
    void exemptProducts()
    {
        QFETCH(QStringList, codigos);
        QFETCH(bool, cafExento);
        BoletaFixture f;
        // The extra 41 range starts at 501, so its first folio cannot be mistaken for the 39
        // range's folio 1.
        if (cafExento)
            f.cargar({.tipo = 41, .desde = 501, .hasta = 600});
        for (const QString& c : codigos)
            f.agregarLinea(1, c, 1);
        // The sale's total is the sum of the chosen lines: 100 + 300 for the mixed row, or 300
        // alone.
        const Documento d = documentoDe(f, RegistraVenta(f.db(), venta(codigos.size() == 2 ? 400 : 300)).NROOPERACION);

        QTEST(d.tipo, "tipo");
        QCOMPARE(d.folio, d.tipo == 41 ? 501 : 1);
        QTEST(campo(d.xml, "MntNeto"), "neto");
        QTEST(campo(d.xml, "MntExe"), "exento");
        QTEST(int(d.xml.count("<IndExe>1</IndExe>")), "lineasExentas");
        QVERIFY(test::timbreValido(d.xml.toLatin1()));
    }

    void totals_data()
    {
        QTest::addColumn<QList<double>>("afectas");
        QTest::addColumn<QList<double>>("exentas");
        QTest::addColumn<qint64>("neto");
        QTest::addColumn<qint64>("iva");
        QTest::addColumn<qint64>("exento");
        QTest::newRow("one taxed") << QList<double>{1190} << QList<double>{} << qint64(1000) << qint64(190) << qint64(0);
        // 100/1.19 ≈ 84.03, so the net is 84 and VAT takes the remaining 16.
        QTest::newRow("rounding the net") << QList<double>{100} << QList<double>{} << qint64(84) << qint64(16) << qint64(0);
        // Weighed lines with cents add up to 350; 350/1.19 ≈ 294.1 gives a net of 294 and VAT of
        // 56.
        QTest::newRow("weighed, cents") << QList<double>{349.6, 0.4} << QList<double>{} << qint64(294) << qint64(56)
                                        << qint64(0);
        QTest::newRow("exempt only") << QList<double>{} << QList<double>{300} << qint64(0) << qint64(0) << qint64(300);
        // Only the taxed 990 is split (832 + 158); the 250 exempt is carried apart and added to
        // the total unchanged.
        QTest::newRow("mixed") << QList<double>{990} << QList<double>{250} << qint64(832) << qint64(158) << qint64(250);
    }
    void totals()
    {
        QFETCH(QList<double>, afectas);
        QFETCH(QList<double>, exentas);
        QList<dte::LineaBoleta> lineas;
        const auto agregar = [&lineas](const QList<double>& montos, bool exenta) {
            for (double m : montos) {
                dte::LineaBoleta l;
                l.monto = m;
                l.exenta = exenta;
                lineas.append(l);
            }
        };
        agregar(afectas, false);
        agregar(exentas, true);
        // The VAT rate is passed in rather than read from settings, so these expectations hold for
        // 19% only.
        const dte::Totales t = dte::CalcularTotales(lineas, 0.19);
        QTEST(t.neto, "neto");
        QTEST(t.iva, "iva");
        QTEST(t.exento, "exento");
        // Whatever the rounding, the three parts must add back up to the total.
        QCOMPARE(t.total, t.neto + t.iva + t.exento);
    }

    void discountAndWeighedQuantityOnTheLines()
    {
        BoletaFixture f;
        // 1.25 units at 100 make 125. A discount of 25 leaves 100, which must appear as the line
        // and document total, while quantity and unit price stay as sold.
        f.agregarLinea(1, "0001", 1.25);
        f.db().exec("update TMPVENTA set DESCUENTO = 25, TOTAL = 100 where CODIDBASICO = '0001'");
        const Documento d = documentoDe(f, RegistraVenta(f.db(), venta(100)).NROOPERACION);
        QCOMPARE(campo(d.xml, "QtyItem"), QString("1.25"));
        QCOMPARE(campo(d.xml, "PrcItem"), QString("100"));
        QCOMPARE(campo(d.xml, "DescuentoMonto"), QString("25"));
        QCOMPARE(campo(d.xml, "MontoItem"), QString("100"));
        QCOMPARE(campo(d.xml, "MntTotal"), QString("100"));
    }

    void noFolioForSalesWithoutReceiptOrReturns_data()
    {
        QTest::addColumn<int>("conBoleta");
        QTest::addColumn<int>("tipo");
        QTest::newRow("no receipt") << 0 << 0;
        QTest::newRow("cash return with receipt") << 1 << 3;
        QTest::newRow("credit return with receipt") << 1 << 25;
    }
    void noFolioForSalesWithoutReceiptOrReturns()
    {
        QFETCH(int, conBoleta);
        QFETCH(int, tipo);
        BoletaFixture f;
        f.agregarLinea(1, "0001", 1);
        DatosRegistroVenta d = venta(100, conBoleta, tipo);
        d.IDAUX = "1-9";
        RegistraVenta(f.db(), d);
        // No document is written and the counter is untouched, so folio 1 is still next.
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO"), 0);
        QCOMPARE(siguiente(f), 1);
    }

    void rolledBackSaleGivesItsFolioBack()
    {
        BoletaFixture f;
        f.agregarLinea(1, "0001", 1);
        TrabajoDeVenta falla;
        // The hook throws after the receipt was taken, inside the sale's transaction. Both the
        // folio reservation and the document row must roll back with it.
        falla.despues = [](Database&, const VentaRegistrada&) { throw DbError("falla después de la boleta"); };
        QVERIFY_THROWS_EXCEPTION(DbError, RegistraVenta(f.db(), venta(100), falla));
        QCOMPARE(siguiente(f), 1);
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO"), 0);

        // The next good sale reuses folio 1, so the failed sale leaves no gap in the range.
        const VentaRegistrada r = RegistraVenta(f.db(), venta(100));
        QCOMPARE(documentoDe(f, r.NROOPERACION).folio, 1);
    }

    void lastFolioThenTheSaleIsRefused()
    {
        // A range holding a single folio, 7, so the second sale finds none left.
        BoletaFixture f({.desde = 7, .hasta = 7});
        f.agregarLinea(1, "0001", 1);
        QCOMPARE(documentoDe(f, RegistraVenta(f.db(), venta(100)).NROOPERACION).folio, 7);
        f.agregarLinea(1, "0002", 1);
        const QString motivo = test::rechazoDe([&] { RegistraVenta(f.db(), venta(100)); });
        QVERIFY2(motivo.contains("No quedan folios autorizados de boleta electrónica"), qPrintable(motivo));
        // Nothing of the refused sale was kept; its lines wait on the till.
        QCOMPARE(f.contar("select count(*) from TOTOPERC"), 1);
        // The refused sale's line is still waiting on the till.
        QCOMPARE(f.contar("select count(*) from TMPVENTA"), 1);
        // The next range continues.
        f.cargar({.desde = 8, .hasta = 20});
        // The waiting line is sold now and takes the first folio of the newly loaded range.
        QCOMPARE(documentoDe(f, RegistraVenta(f.db(), venta(100)).NROOPERACION).folio, 8);
    }

    void expiredRangeIsNotUsed()
    {
        BoletaFixture f;
        // Every range expired yesterday, so the sale is refused even though folio 1 is unused, and
        // the counter stays at 1.
        f.db().exec("update DTE_CAF set VENCE = dateadd(-1 day to current_date)");
        f.agregarLinea(1, "0001", 1);
        QVERIFY(test::rechazoDe([&] { RegistraVenta(f.db(), venta(100)); }).startsWith("No quedan folios autorizados"));
        QCOMPARE(siguiente(f), 1);
    }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestBoletaElectronica)
#include "tst_boletaelectronica.moc"
