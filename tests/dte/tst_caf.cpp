// Loading the folio authorisation (CAF): what is read from it and every reason to refuse it.
#include "DteFixture.h"

#include <QTest>

using namespace abarrix;
using test::OpcionesCaf;

// Registers OpcionesCaf with the meta-type system so that refusals_data can use it as a data
// column.
Q_DECLARE_METATYPE(abarrix::test::OpcionesCaf)

namespace {

// Builds a CAF file from the options, parses it and loads it for the given issuer as of today. The
// outcome's rechazo is empty when the range was stored.
dte::ResultadoCarga cargar(test::VentaFixture& f, const OpcionesCaf& o, const dte::EmisorDte& emisor = test::emisorDePrueba())
{
    return dte::CargarCaf(f.db(), emisor, dte::LeerCaf(test::hacerCaf(o)), QDate::currentDate());
}

}  // namespace

class TestCaf : public QObject {
    Q_OBJECT

private slots:
    void readsTheRangeKeyAndFlatAuthorisation()
    {
        const dte::Caf caf = dte::LeerCaf(test::hacerCaf({.desde = 11, .hasta = 20}));
        QCOMPARE(caf.tipo, 39);
        QCOMPARE(caf.rutEmisor, test::kRutTienda);
        QCOMPARE(caf.razonSocial, QString("ALMACEN DE PRUEBA"));
        QCOMPARE(caf.desde, 11);
        QCOMPARE(caf.hasta, 20);
        // hacerCaf dates its authorisation the day before today.
        QCOMPARE(caf.fechaAutorizacion, QDate::currentDate().addDays(-1));
        QVERIFY(caf.clavePrivada.startsWith("-----BEGIN"));
        // As the stamp carries it: no whitespace between the elements of the file.
        QVERIFY(caf.cafSinEspacios.startsWith("<CAF version=\"1.0\"><DA><RE>"));
        QVERIFY(caf.cafSinEspacios.endsWith("</FRMA></CAF>"));
        QVERIFY(!caf.cafSinEspacios.contains('\n'));
        // Reading the stored XML back yields the same flattened CAF text that the stamp will
        // carry.
        QCOMPARE(dte::LeerCafGuardado(caf.xml).cafSinEspacios, caf.cafSinEspacios);
    }

    // The SII's files are ISO-8859-1, some without an encoding in their declaration.
    void readsLatin1WithoutDeclaredEncoding()
    {
        QByteArray archivo = test::hacerCaf();
        // The name is replaced with Latin-1 bytes, which are not valid UTF-8. With no encoding
        // declared, the reader must still take the file as Latin-1.
        archivo.replace("ALMACEN DE PRUEBA", QString("ALMACÉN DOÑA ROSA").toLatin1());
        QVERIFY(!archivo.contains("encoding"));
        const dte::Caf caf = dte::LeerCaf(archivo);
        QCOMPARE(caf.razonSocial, QString("ALMACÉN DOÑA ROSA"));
        QVERIFY(caf.cafSinEspacios.contains("<RS>ALMACÉN DOÑA ROSA</RS>"));
        QCOMPARE(dte::LeerCafGuardado(caf.xml).razonSocial, caf.razonSocial);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("not XML") << QByteArray("hola") << "El archivo no es un XML válido.";
        QTest::newRow("another XML") << QByteArray("<EnvioDTE/>") << "El archivo no es un CAF del SII: falta AUTORIZACION.";
        QByteArray sinClave = test::hacerCaf();
        // Renaming the element removes the private key from the file while leaving everything else
        // as produced.
        sinClave.replace("RSASK", "OTRA");
        QTest::newRow("no private key") << sinClave << "El archivo no es un CAF del SII: falta RSASK.";
        QTest::newRow("key of another CAF") << test::hacerCaf({.otraClavePrivada = true})
                                            << "La clave privada del CAF no corresponde a su clave pública.";
        QTest::newRow("range backwards") << test::hacerCaf({.desde = 10, .hasta = 5})
                                         << "El rango de folios del CAF no es válido.";
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, archivo);
        // rechazoDe returns the message that parsing refuses the file with; each row expects its
        // own message.
        QTEST(test::rechazoDe([&] { dte::LeerCaf(archivo); }), "motivo");
    }

    void refusals_data()
    {
        QTest::addColumn<OpcionesCaf>("caf");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("another RUT") << OpcionesCaf{.rut = "11111111-1"}
                                     << "El CAF es del RUT 11111111-1 y el emisor configurado es " + test::kRutTienda
                                            + "; no se cargó.";
        QTest::newRow("an invoice range") << OpcionesCaf{.tipo = 33}
                                          << "El CAF es para documentos de tipo 33; sólo se cargan folios de boleta"
                                             " electrónica (tipos 39 y 41).";
        // Authorised seven months ago, so the six months of validity ended a month ago. The
        // message gives both the expiry date and the authorisation date.
        const QDate antigua = QDate::currentDate().addMonths(-7);
        QTest::newRow("expired") << OpcionesCaf{.autorizado = antigua}
                                 << QString("El CAF venció el %1: sus folios valen 6 meses desde su autorización (%2).")
                                        .arg(antigua.addMonths(6).toString("dd/MM/yyyy"), antigua.toString("dd/MM/yyyy"));
        // The same range again: none of its folios has been used, so all 200 remain.
        QTest::newRow("loaded already") << OpcionesCaf{.desde = 1, .hasta = 200}
                                        << "Este CAF ya estaba cargado; le quedan 200 folios.";
        // 150 to 300 shares folios 150 to 200 with the range already loaded.
        QTest::newRow("overlapping") << OpcionesCaf{.desde = 150, .hasta = 300}
                                     << "Los folios 150 a 300 se superponen con el CAF ya cargado de folios 1 a 200.";
    }
    void refusals()
    {
        QFETCH(OpcionesCaf, caf);
        test::VentaFixture f;
        // Each row runs against a range 1 to 200 already loaded. Afterwards DTE_CAF must still
        // hold exactly that one row, so a refusal stores nothing.
        QCOMPARE(cargar(f, {.desde = 1, .hasta = 200}).rechazo, QString());
        QTEST(cargar(f, caf).rechazo, "motivo");
        QCOMPARE(f.contar("select count(*) from DTE_CAF"), 1);
    }

    void withoutIssuerRutNothingLoads()
    {
        test::VentaFixture f;
        // A default issuer has no RUT, so no CAF can be matched to it.
        QCOMPARE(cargar(f, {}, dte::EmisorDte{}).rechazo,
                 QString("Ingrese primero el RUT del emisor: el CAF debe ser de ese RUT."));
    }

    void exhaustedRanges()
    {
        test::VentaFixture f;
        QCOMPARE(cargar(f, {.desde = 1, .hasta = 3}).rechazo, QString());
        // Moving the next folio to 4 for a 1 to 3 range marks every folio in it as used.
        f.db().exec("update DTE_CAF set SIGUIENTE = 4");
        QCOMPARE(cargar(f, {.desde = 1, .hasta = 3}).rechazo, QString("Los folios 1 a 3 de este CAF ya se usaron todos."));
        // A range whose folios were all issued before its row was lost.
        f.db().exec("delete from DTE_CAF");
        // With the range row deleted, the issued documents alone must show that folios 1 to 3 were
        // used.
        for (int folio = 1; folio <= 3; ++folio)
            f.db().exec("insert into DTE_DOCUMENTO (TIPODTE, FOLIO, NROOPERACION, FECHAEMISION, MONTOTOTAL, TED, XML)"
                        " values (39, :f, 0, current_date, 1, '', '')",
                        {{"f", folio}});
        QCOMPARE(cargar(f, {.desde = 1, .hasta = 3}).rechazo, QString("Los folios 1 a 3 de este CAF ya se usaron todos."));
        // Partly issued: it starts after the last one.
        QCOMPARE(cargar(f, {.desde = 1, .hasta = 10}).rechazo, QString());
        // Folio 3 was the last one issued, so the new row's next folio is 4, and contar reads that
        // value back.
        QCOMPARE(f.contar("select SIGUIENTE from DTE_CAF"), 4);
    }

    void warnsWhenFewFoliosRemain_data()
    {
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("aviso");
        // Exactly kFoliosPocos folios raise no warning and one fewer does, so the warning fires
        // only below the threshold.
        QTest::newRow("plenty") << dte::kFoliosPocos << QString();
        QTest::newRow("few") << dte::kFoliosPocos - 1
                             << QString("Quedan sólo %1 folios de boleta electrónica de tipo 39; solicite un nuevo CAF"
                                        " al SII.")
                                    .arg(dte::kFoliosPocos - 1);
    }
    void warnsWhenFewFoliosRemain()
    {
        QFETCH(int, hasta);
        test::VentaFixture f;
        const dte::ResultadoCarga r = cargar(f, {.desde = 1, .hasta = hasta});
        QCOMPARE(r.rechazo, QString());
        QTEST(r.aviso, "aviso");
        // The first entry is the loaded range, with every folio left and folio 1 next; the last
        // entry shows none left.
        const QList<dte::EstadoFolios> estado = dte::FoliosRestantes(f.db(), QDate::currentDate());
        QCOMPARE(estado.first().restantes, hasta);
        QCOMPARE(estado.first().siguiente, 1);
        QCOMPARE(estado.last().restantes, 0);
        // An expired range counts no more.
        QVERIFY(dte::FoliosRestantes(f.db(), QDate::currentDate().addMonths(7)).first().restantes == 0);
    }
};

QTEST_GUILESS_MAIN(TestCaf)
#include "tst_caf.moc"
