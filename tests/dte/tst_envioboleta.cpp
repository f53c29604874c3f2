// The certificate kept in the data root, the XML signature, and the sending envelope: every
// document and envelope valid against the SII's schemas, every signature verified.
#include "DteFixture.h"

#include "dte/EnvioBoleta.h"
#include "sales/RegistroVenta.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::BoletaFixture;

namespace {

// Password of the test PKCS#12 file. The stored certificate file must not contain it.
const QByteArray kClave = "clave secreta 123";

// Reads the test certificate once and returns it by value, so every test signs and verifies with
// the same key and certificate.
dte::CertificadoDte certificado()
{
    static const dte::CertificadoDte cert = dte::LeerPkcs12(test::hacerPkcs12(kClave), kClave);
    return cert;
}

// Stored XML of the envelope with this ID, as Latin-1 bytes, the encoding the signed XML declares.
QByteArray envio(test::VentaFixture& f, int id)
{
    return f.db().scalar("select XML from DTE_ENVIO where ID = :id", {{"id", id}}).toString().toLatin1();
}

}  // namespace

class TestEnvioBoleta : public QObject {
    Q_OBJECT

private slots:
    // Before saving there is no certificate to load. Once saved, neither the file nor its folder
    // may grant group or other users any permission, and the file must not hold the password.
    // Reading it back must give the same certificate, the same holder and a future expiry.
    void certificateIsKeptOwnerOnlyWithoutItsPassword()
    {
        test::TempDataRoot tmp;
        QVERIFY(!dte::CargarCertificado(tmp.root()));
        QVERIFY(dte::GuardarCertificado(tmp.root(), certificado()));

        const QString ruta = dte::RutaCertificado(tmp.root());
        // Every group and other permission bit. Masking a path's permissions with this must leave
        // the empty set.
        const QFileDevice::Permissions otros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(ruta).permissions() & otros, QFileDevice::Permissions());
        // The containing folder is held to the same rule as the file.
        QCOMPARE(QFileInfo(QFileInfo(ruta).path()).permissions() & otros, QFileDevice::Permissions());
        QFile archivo(ruta);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QVERIFY(!archivo.readAll().contains(kClave));
        const std::optional<dte::CertificadoDte> leido = dte::CargarCertificado(tmp.root());
        QVERIFY(leido);
        QCOMPARE(leido->certificado, certificado().certificado);
        QCOMPARE(dte::DescribirCertificado(*leido).titular, QString("Juan Pérez Soto"));
        QVERIFY(dte::DescribirCertificado(*leido).venceEl > QDateTime::currentDateTimeUtc());
    }

    // Each refusal is checked by its exact message, so the wording the user sees is part of the
    // test.
    void pkcs12Refusals_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("wrong password") << test::hacerPkcs12(kClave) << QByteArray("otra")
                                        << "La clave del certificado digital no es correcta.";
        QTest::newRow("not a PKCS#12") << QByteArray("hola") << kClave
                                       << "El archivo no es un certificado digital PKCS#12 (.p12 o .pfx).";
    }
    void pkcs12Refusals()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QByteArray, clave);
        // Runs LeerPkcs12 on each row's bytes and password and compares what rechazoDe returns
        // with the expected message.
        QTEST(test::rechazoDe([&] { dte::LeerPkcs12(archivo, clave); }), "motivo");
    }

    // The form the SII's authentication seed is signed in: the whole document, enveloped.
    void signsTheWholeDocumentOrOneElement_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("id");
        // An empty ID means the whole document is signed, the form the SII seed takes. The second
        // row signs one element whose text has non-ASCII letters and an entity, next to a sibling
        // left out of the signature.
        QTest::newRow("whole document") << QByteArray("<getToken><item><Semilla>012345678901</Semilla></item></getToken>")
                                        << QByteArray();
        QTest::newRow("element by ID") << QByteArray("<raiz><dato ID=\"D1\">Ñandú &amp; café</dato><otro/></raiz>")
                                       << QByteArray("D1");
        // The root itself addressed by ID, which the code treats like the whole document for the
        // transform below.
        QTest::newRow("the root by ID") << QByteArray("<raiz ID=\"R\"><dato>1</dato></raiz>") << QByteArray("R");
    }
    void signsTheWholeDocumentOrOneElement()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, id);
        const QByteArray firmado = dte::firmarXml(xml, id, certificado());
        QCOMPARE(test::firmasValidas(firmado, certificado().certificado), 1);
        QVERIFY(firmado.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        QVERIFY(firmado.contains("<X509Certificate>"));
        QVERIFY(firmado.contains("<Modulus>"));
        // The enveloped-signature transform appears only when the signature sits inside what it
        // signs, that is the whole document or the root (ID R). A signature over the child D1
        // alone has no transform.
        QCOMPARE(firmado.contains("enveloped-signature"), id.isEmpty() || id == "R");
        QByteArray alterado = firmado;
        // Each row's change lands inside the signed part: an attribute added to dato, or a changed
        // digit in the seed. firmasValidas must then give -1.
        alterado.replace("<dato", "<dato x=\"1\"").replace("012345678901", "012345678902");
        QCOMPARE(test::firmasValidas(alterado, certificado().certificado), -1);
        // An ID absent from the document is refused with a message naming it.
        QCOMPARE(test::rechazoDe([&] { dte::firmarXml(xml, "NoEsta", certificado()); }),
                 QString("El documento no tiene el elemento NoEsta que se debe firmar."));
    }

    void salesGatheredIntoASignedValidEnvelope()
    {
        BoletaFixture f;
        // A type 41 CAF is loaded too, because the exempt-only sale needs folios of that type.
        f.cargar({.tipo = 41, .desde = 1, .hasta = 50});
        // Names with the characters the SII escapes, and an exempt-only sale (a 41).
        f.db().exec("update MAESPRDT set DESCRIPCION = 'Pan \"Ideal\" & Cía <1 kg> d''Ñuble' where CODIDBASICO = '0001'");
        f.agregarLinea(1, "0001", 2);
        f.agregarLinea(1, "0004", 1);
        RegistraVenta(f.db(), test::ventaConBoleta(500));
        // This sale has only product 0004 and becomes the type 41. The other two sales are type
        // 39, giving 2 and 1 in the subtotals below.
        f.agregarLinea(1, "0004", 1);
        RegistraVenta(f.db(), test::ventaConBoleta(300));
        f.agregarLinea(1, "0005", 1.5);
        RegistraVenta(f.db(), test::ventaConBoleta(1485));

        const dte::ResultadoEnvios r =
            dte::ArmarEnvios(f.db(), test::emisorDePrueba(), certificado(), QDateTime::currentDateTime());
        // All three documents fit one envelope, and none is left without an envelope.
        QCOMPARE(r.envios, 1);
        QCOMPARE(r.documentos, 3);
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO where ENVIO is null"), 0);
        const int id = f.db().scalar("select ID from DTE_ENVIO where ESTADO = 'PENDIENTE'").toInt();
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO where ENVIO = :id", {{"id", id}}), 3);

        const QByteArray xml = envio(f, id);
        QCOMPARE(test::erroresDeEsquema(xml), QString());
        QByteArray fueraDeEsquema = xml;
        // A value outside the schema must be caught, which shows the schema check can fail.
        fueraDeEsquema.replace("<IndServicio>3</IndServicio>", "<IndServicio>9</IndServicio>");
        QVERIFY(!test::erroresDeEsquema(fueraDeEsquema).isEmpty());
        // The envelope's signature and each document's.
        QCOMPARE(test::firmasValidas(xml, certificado().certificado), 4);
        // The summary counts documents per type, 39 before 41.
        QVERIFY(xml.contains("<SubTotDTE><TpoDTE>39</TpoDTE><NroDTE>2</NroDTE></SubTotDTE>"
                             "<SubTotDTE><TpoDTE>41</TpoDTE><NroDTE>1</NroDTE></SubTotDTE>"));
        QVERIFY(xml.contains("<RutEnvia>" + test::kRutTitular.toLatin1() + "</RutEnvia>"));
        // Each stored document is its signed version, with a stamp that still verifies.
        QSqlQuery q = f.db().exec("select XML from DTE_DOCUMENTO");
        while (q.next()) {
            const QByteArray dteFirmado = q.value(0).toString().toLatin1();
            QCOMPARE(test::firmasValidas(dteFirmado, certificado().certificado), 1);
            QVERIFY(test::timbreValido(dteFirmado));
        }
        // Nothing left to gather.
        QCOMPARE(dte::ArmarEnvios(f.db(), test::emisorDePrueba(), certificado(), QDateTime::currentDateTime()).envios, 0);
    }

    void xmlsec1VerifiesTheEnvelopeAndADocument()
    {
        // The external xmlsec1 tool gives a check independent of firmasValidas; without it the
        // test is skipped.
        if (!test::hayXmlsec1())
            QSKIP("xmlsec1 is not installed");
        BoletaFixture f;
        f.agregarLinea(1, "0002", 3);
        RegistraVenta(f.db(), test::ventaConBoleta(300));
        dte::ArmarEnvios(f.db(), test::emisorDePrueba(), certificado(), QDateTime::currentDateTime());
        const QByteArray xml = envio(f, f.db().scalar("select max(ID) from DTE_ENVIO").toInt());
        QCOMPARE(test::xmlsec1Verifica(xml, certificado().certificado, "SetDTE"), QString());
        const QByteArray documento = f.db().scalar("select XML from DTE_DOCUMENTO").toString().toLatin1();
        QCOMPARE(test::xmlsec1Verifica(documento, certificado().certificado, "Documento"), QString());
        QByteArray alterado = xml;
        // Lowering a signed document's total must make the envelope fail verification.
        alterado.replace("<MntTotal>300</MntTotal>", "<MntTotal>30</MntTotal>");
        QVERIFY(!test::xmlsec1Verifica(alterado, certificado().certificado, "SetDTE").isEmpty());
    }

    // Builds kDocumentosPorEnvio + 1 documents by copying the first sale's XML. The result must be
    // one full envelope plus a second holding the one left over.
    void envelopesHoldAtMostFiveHundredDocuments()
    {
        BoletaFixture f;
        // Documents already issued, as the till leaves them.
        f.agregarLinea(1, "0002", 1);
        RegistraVenta(f.db(), test::ventaConBoleta(100));
        const QString plantilla = f.db().scalar("select XML from DTE_DOCUMENTO").toString();
        for (int folio = 2; folio <= dte::kDocumentosPorEnvio + 1; ++folio) {
            QString xml = plantilla;
            // Both the element ID (T39F plus folio) and the Folio are rewritten, so no two copies
            // share either.
            xml.replace("ID=\"T39F1\"", QString("ID=\"T39F%1\"").arg(folio)).replace("<Folio>1</Folio>", QString("<Folio>%1</Folio>").arg(folio));
            f.db().exec("insert into DTE_DOCUMENTO (TIPODTE, FOLIO, NROOPERACION, FECHAEMISION, MONTOTOTAL, TED, XML)"
                        " values (39, :f, 0, current_date, 100, '', :x)",
                        {{"f", folio}, {"x", xml}});
        }
        const dte::ResultadoEnvios r =
            dte::ArmarEnvios(f.db(), test::emisorDePrueba(), certificado(), QDateTime::currentDateTime());
        QCOMPARE(r.envios, 2);
        QCOMPARE(r.documentos, dte::kDocumentosPorEnvio + 1);
        // The envelope with the lowest ID gets the full batch of kDocumentosPorEnvio.
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO where ENVIO = (select min(ID) from DTE_ENVIO)"),
                 dte::kDocumentosPorEnvio);
        // The last envelope, holding a single document, must still pass the schema.
        QCOMPARE(test::erroresDeEsquema(envio(f, f.db().scalar("select max(ID) from DTE_ENVIO").toInt())), QString());
    }

    void envelopeNeedsWhoSendsIt()
    {
        BoletaFixture f;
        f.agregarLinea(1, "0002", 1);
        RegistraVenta(f.db(), test::ventaConBoleta(100));
        dte::EmisorDte sinTitular = test::emisorDePrueba();
        // An issuer with no sending RUT, which the envelope's RutEnvia needs.
        sinTitular.rutEnvia.clear();
        // ArmarEnvios throws, and the checks after it show no envelope was written and the
        // document still has none.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 dte::ArmarEnvios(f.db(), sinTitular, certificado(), QDateTime::currentDateTime()));
        // Nothing half done: the document waits for the next try.
        QCOMPARE(f.contar("select count(*) from DTE_ENVIO"), 0);
        QCOMPARE(f.contar("select count(*) from DTE_DOCUMENTO where ENVIO is null"), 1);
    }
};

QTEST_GUILESS_MAIN(TestEnvioBoleta)
#include "tst_envioboleta.moc"
