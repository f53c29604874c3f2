// The printed electronic receipt: the text receipt carries, before its closing code, the
// document's name and folio, the issuer's RUT, the VAT, the stamp as a PDF417 raster image that
// reads back to the stored TED, and the resolution and verification lines; the report receipt
// carries the same as a picture. A sale without a document prints as it always did.
#include "EnvioFixture.h"
#include "LectorPdf417.h"
#include "SalidaGrabada.h"

#include "dte/EmisorDte.h"
#include "dte/Pdf417Timbre.h"
#include "foundation/AppContext.h"
#include "reports/Informe.h"
#include "reports/ui/SalidaQt.h"
#include "sales/ImpresionBoleta.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

using namespace abarrix;
using namespace abarrix::dte;

namespace {

// Closing code that ends each sheet of a text receipt; the stamp goes just before the last one.
const QByteArray kCierre("\x1b" "f\r\n");

// Sale fixture: sale 77 exists, one copy is printed, and the receipt port is a plain file under
// the fixture root, so what the printer would receive can be read back with `impreso`.
struct Venta {
    test::FixtureEnvio f;
    test::ScriptedPrompter prompter;
    AppContext ctx{f.root().root(), f.db(), prompter};
    test::SalidaGrabada salida;

    Venta()
    {
        f.agregarVenta(77);
        ctx.CajaActual = "CAJA1";
        ctx.NombreLocal = "Almacén Doña Rosa";
        ctx.CopiasBoleta = 1;
        ctx.LargoBoleta = 2;
        ctx.PuertoBoleta = f.root().path() + "/lp0";
        reports::instalarPlantillas(f.root().root());
    }

    QByteArray impreso()
    {
        QFile puerto(ctx.PuertoBoleta);
        // Empty when nothing was printed, since the port file then does not exist.
        return puerto.open(QIODevice::ReadOnly) ? puerto.readAll() : QByteArray();
    }
};

QByteArray linea(const QString& texto)
{
    // Builds one receipt line the way the printed bytes carry it: CP850 text ended by CRLF.
    return cp850(texto) + "\r\n";
}

}  // namespace

class TestTimbreBoleta : public QObject {
    Q_OBJECT

private slots:
    void boletaDeTextoConTimbre_data()
    {
        QTest::addColumn<QString>("tipoBoleta");
        QTest::newRow("boleta de texto") << "1";
        QTest::newRow("boleta larga") << "2";
    }

    void boletaDeTextoConTimbre()
    {
        QFETCH(QString, tipoBoleta);
        Venta v;
        const int envio = v.f.agregarEnvio(test::envioDePrueba(1234));
        v.f.agregarDocumento(1234, 77, 3600, envio);
        v.ctx.TipoBoleta = tipoBoleta;
        QVERIFY(ImprimirBoleta(v.ctx, {77, 1, "8123"}, v.salida));
        QVERIFY(v.prompter.texts().isEmpty());
        const QByteArray bytes = v.impreso();
        const DatosBoleta datos = LeerBoleta(v.f.db(), 77);
        // The same sale printed without a stamp is the baseline; the real output must equal it
        // with the stamp inserted before the final closing code.
        const QByteArray sinTimbre = tipoBoleta == "1" ? BoletaTexto(datos, 2) : BoletaTextoLarga(datos, false);

        // The stamp stands between the receipt's last line and its closing code.
        QVERIFY(bytes.startsWith(sinTimbre.left(sinTimbre.size() - kCierre.size())));
        QVERIFY(bytes.endsWith(kCierre));
        // Extracts only the inserted bytes: start at the baseline length minus the 4 closing
        // bytes, take the length difference. E.g. a 100-byte baseline and 5100 printed bytes give
        // 5000 bytes from offset 96, ending just before the final closing code.
        const QByteArray pie = bytes.mid(sinTimbre.size() - kCierre.size(),
                                         bytes.size() - sinTimbre.size());
        qsizetype inicio = 0;
        qsizetype fin = 0;
        // The reader reports where the raster starts and ends inside `pie`, so the text before and
        // after it can be compared exactly.
        const QImage simbolo = test::imagenDeRaster(pie, &inicio, &fin);
        QCOMPARE(test::leerPdf417(simbolo), test::tedDePrueba(1234, 3600).toLatin1());
        // ESC a is the ESC/POS justification command; the footer is centred and left justification
        // is restored at the end. The trailing command needs an explicit length of 3 because its
        // NUL byte would end a C string.
        QCOMPARE(pie.left(inicio), "\r\n\x1b" "a\x01" + linea("BOLETA ELECTRÓNICA N° 1234")
                                       + linea("R.U.T.: 76.123.456-0") + linea("El IVA de esta boleta es: $ 575"));
        QCOMPARE(pie.mid(fin), linea("Timbre Electrónico SII") + linea("Res. N° 80 de 2014")
                                   + linea("Verifique documento en www.sii.cl") + QByteArray("\x1b" "a\x00", 3));
    }

    void ventaSinDocumentoNoCambia()
    {
        Venta v;
        // A document exists only for sale 78, so sale 77 must print byte for byte as a plain long
        // receipt: the stamp is looked up by sale.
        v.f.agregarDocumento(1234, 78, 3600);  // another sale's
        v.ctx.TipoBoleta = "2";
        QVERIFY(ImprimirBoleta(v.ctx, {77, 1, "8123"}, v.salida));
        QCOMPARE(v.impreso(), BoletaTextoLarga(LeerBoleta(v.f.db(), 77), false));
    }

    void timbreSoloEnLaUltimaHoja()
    {
        DatosBoleta b;
        b.nroBoleta = "1";
        b.fecha = QDateTime(QDate(2026, 3, 7), QTime(9, 0));
        for (int i = 0; i < 9; ++i)
            b.lineas.append({QString::number(i), QStringLiteral("ITEM"), 1, 100, 100, false});
        // Nine item lines with this argument make two sheets, as the two closing codes show; the
        // stamp appears once, after the total and before the final closing code. Without any
        // closing code, it is appended at the end.
        const QByteArray dosHojas = BoletaTexto(b, 1);
        QCOMPARE(dosHojas.count(kCierre), 2);
        const QByteArray conTimbre = boletaConTimbre(dosHojas, "TIMBRE");
        QCOMPARE(conTimbre.count("TIMBRE"), 1);
        QVERIFY(conTimbre.indexOf("TIMBRE") > conTimbre.indexOf("A Pagar"));
        QVERIFY(conTimbre.endsWith("TIMBRE" + kCierre));
        QCOMPARE(boletaConTimbre("SIN CIERRE", "T"), QByteArray("SIN CIERRET"));
    }

    void boletaConPlantillaLlevaLaImagen()
    {
        Venta v;
        const int envio = v.f.agregarEnvio(test::envioDePrueba(1234));
        v.f.agregarDocumento(1234, 77, 3600, envio);
        // Type "0" prints through a report template, so the output is captured by `salida` as HTML
        // instead of going to the port.
        v.ctx.TipoBoleta = "0";
        QVERIFY(ImprimirBoleta(v.ctx, {77, 1, "8123"}, v.salida));
        QCOMPARE(v.salida.impresos.size(), 1);
        const QString html = v.salida.impresos.first().html;
        for (const char* texto : {"BOLETA ELECTRÓNICA N° 1234", "R.U.T.: 76.123.456-0", "El IVA de esta boleta es: $ 575",
                                  "Timbre Electrónico SII", "Res. N° 80 de 2014", "Verifique documento en www.sii.cl"})
            QVERIFY2(html.contains(QString::fromUtf8(texto)), texto);
        // The stamp closes the receipt, after the template's own lines.
        QVERIFY(html.indexOf("Timbre Electrónico SII") > html.indexOf("Gracias por su compra"));
        QVERIFY(html.indexOf("Timbre Electrónico SII") < html.lastIndexOf("</body>"));

        // The stamp travels as a base64 BMP data URL; the captured URL is the key for the
        // document's image resource.
        const auto m = QRegularExpression(QStringLiteral("<img src=\"(data:image/bmp;base64,[^\"]+)\"")).match(html);
        QVERIFY(m.hasMatch());
        // The rich-text engine that prints the report loads the inline picture.
        const auto documento = reports::crearDocumento(v.salida.impresos.first());
        const QVariant recurso = documento->resource(QTextDocument::ImageResource, QUrl(m.captured(1)));
        QImage imagen = recurso.value<QImage>();
        // The resource may come back as a QImage or as raw bytes, so the bytes are decoded when no
        // image is returned.
        if (imagen.isNull())
            imagen = QImage::fromData(recurso.toByteArray());
        QVERIFY(!imagen.isNull());
        QCOMPARE(test::leerPdf417(imagen), test::tedDePrueba(1234, 3600).toLatin1());

        if (qEnvironmentVariableIsSet("ABARRIX_PDF_BOLETA"))
            reports::guardarPdf(v.salida.impresos.first(), qEnvironmentVariable("ABARRIX_PDF_BOLETA"));
    }

    // Three sources for the resolution line: the envío linked to the document, otherwise the
    // latest envío, otherwise the issuer's own data.
    void resolucion_data()
    {
        QTest::addColumn<bool>("conEnvio");
        QTest::addColumn<bool>("otroEnvio");
        QTest::addColumn<QString>("linea");
        QTest::newRow("del envío del documento") << true << false << "Res. N° 80 de 2014";
        QTest::newRow("del último envío") << false << true << "Res. N° 80 de 2014";
        QTest::newRow("del emisor") << false << false << "Res. N° 0 de 2021";
    }

    void resolucion()
    {
        QFETCH(bool, conEnvio);
        QFETCH(bool, otroEnvio);
        QFETCH(QString, linea);
        test::FixtureEnvio f;
        EmisorDte emisor = LeerEmisor(f.db());
        // The issuer's resolution is changed from the envío's, so each row shows which source was
        // used.
        emisor.numeroResolucion = 0;
        emisor.fechaResolucion = QDate(2021, 3, 15);
        GuardarEmisor(f.db(), emisor);
        QVariant envio;
        if (conEnvio || otroEnvio) {
            const int id = f.agregarEnvio(test::envioDePrueba(5));
            if (conEnvio)
                envio = id;
        }
        // Folio 5 of sale 90, type 41; `envio` stays a null QVariant when the document is left
        // unlinked.
        f.agregarDocumento(5, 90, 1190, envio, 41);
        const auto t = timbreDeFolio(f.db(), 41, 5);
        QVERIFY(t);
        QCOMPARE(t->folio, 5);
        QCOMPARE(t->tipoDte, 41);
        // The second line under the stamp is the resolution line, following "Timbre Electrónico
        // SII".
        QCOMPARE(lineasBajoTimbre(*t).value(1), linea);
        // An exempt receipt names itself so and states no VAT.
        QCOMPARE(lineasSobreTimbre(*t), (QStringList{"BOLETA EXENTA ELECTRÓNICA N° 5", "R.U.T.: 76.123.456-0"}));
        // Stamps are found by type and folio, or by sale: type 39 has no folio 5, and sale 91 has
        // no document.
        QVERIFY(!timbreDeFolio(f.db(), 39, 5));
        QVERIFY(timbreDeOperacion(f.db(), 90));
        QVERIFY(!timbreDeOperacion(f.db(), 91));
    }
};

QTEST_MAIN(TestTimbreBoleta)
#include "tst_timbreboleta.moc"
