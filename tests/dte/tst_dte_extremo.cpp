// The electronic receipt from the till to the tax service: a sale registered by the till issues
// the next folio, its printed stamp reads back as the stored one, the envelope is valid and signed,
// and the sender delivers it to the service until it is accepted.
#include "DteFixture.h"
#include "LectorPdf417.h"
#include "SalidaGrabada.h"
#include "ServicioSiiLocal.h"

#include "dte/EnvioBoleta.h"
#include "dte/EnvioSii.h"
#include "foundation/AppContext.h"
#include "sales/ImpresionBoleta.h"
#include "sales/RegistroVenta.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace abarrix;

namespace {

const QByteArray kClave = "clave de la tienda";

}  // namespace

class TestDteExtremo : public QObject {
    Q_OBJECT

private slots:
    void ventaHastaAceptada()
    {
        test::BoletaFixture f({.desde = 41, .hasta = 90});
        const dte::CertificadoDte cert = dte::LeerPkcs12(test::hacerPkcs12(kClave), kClave);
        QVERIFY(dte::GuardarCertificado(f.root.root(), cert));

        // The till registers the sale: the CAF's first folio, its stamp kept with the document.
        f.agregarLinea(1, "0001", 2);
        const VentaRegistrada registrada = RegistraVenta(f.db(), test::ventaConBoleta(1000));
        const QVariantMap clave{{"op", registrada.NROOPERACION}};
        QCOMPARE(f.contar("select FOLIO from DTE_DOCUMENTO where TIPODTE = 39 and NROOPERACION = :op", clave), 41);
        const QByteArray ted =
            f.db().scalar("select TED from DTE_DOCUMENTO where TIPODTE = 39 and FOLIO = 41").toString().toLatin1();

        // The printed receipt carries that stamp, as a verifier's scanner reads it.
        test::ScriptedPrompter prompter;
        AppContext ctx(f.root.root(), f.db(), prompter);
        ctx.CajaActual = test::VentaFixture::kNombreCaja;
        ctx.TipoBoleta = "2";
        ctx.CopiasBoleta = 1;
        ctx.PuertoBoleta = f.root.path() + "/lp0";
        test::SalidaGrabada salida;
        QVERIFY(ImprimirBoleta(ctx, {registrada.NROOPERACION, 1, QString::number(registrada.BOLETA)}, salida));
        QCOMPARE(prompter.texts(), QStringList());
        QFile puerto(ctx.PuertoBoleta);
        QVERIFY(puerto.open(QIODevice::ReadOnly));
        QCOMPARE(test::leerPdf417(test::imagenDeRaster(puerto.readAll())), ted);

        // Signed into a queued envelope that the schemas and the signatures accept.
        const dte::ResultadoEnvios r = dte::ArmarEnvios(f.db(), dte::LeerEmisor(f.db()), cert, QDateTime::currentDateTime());
        QCOMPARE(r.envios, 1);
        QCOMPARE(r.documentos, 1);
        const int id = f.db().scalar("select ID from DTE_ENVIO where ESTADO = 'PENDIENTE'").toInt();
        const QByteArray xml = f.db().scalar("select XML from DTE_ENVIO where ID = :id", {{"id", id}}).toString().toLatin1();
        QCOMPARE(test::erroresDeEsquema(xml), QString());
        QCOMPARE(test::firmasValidas(xml, cert.certificado), 2);
        QVERIFY(xml.contains("<Folio>41</Folio>"));
        QVERIFY(xml.contains(ted));

        // The sender, signing the seed with the same certificate, delivers it until accepted.
        test::ServicioSiiLocal sii;
        f.db().exec("update DTE_AJUSTES set VALOR = :u", {{"u", sii.base().toString()}});
        QNetworkAccessManager red;
        const dte::ConfigEnvioSii config = dte::leerConfigEnvio(f.db());
        dte::ClienteSii cliente(red, config, [&cert](const QByteArray& x) { return dte::firmarXml(x, {}, cert); });
        QDateTime ahora = QDateTime::currentDateTime();
        dte::EnvioSii envio(f.db(), cliente, config, [&ahora] { return ahora; });
        QCOMPARE(envio.procesar(), 1);
        QCOMPARE(sii.recibidos().value(100000000000001), xml);
        ahora = ahora.addSecs(config.esperaConsulta.count());
        QCOMPARE(envio.procesar(), 1);
        QCOMPARE(f.db().scalar("select ESTADO from DTE_ENVIO where ID = :id", {{"id", id}}).toString(),
                 QString("ACEPTADO"));
    }
};

QTEST_MAIN(TestDteExtremo)
#include "tst_dte_extremo.moc"
