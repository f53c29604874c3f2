// The stamp's PDF417 symbol: what zint makes is read back by ZXing to the same bytes, from the
// picture of a report receipt and from the raster image an ESC/POS printer is sent; it fits
// an 80 mm receipt and keeps the proportions the SII asks for.
#include "EnvioFixture.h"
#include "LectorPdf417.h"

#include "dte/Pdf417.h"

#include <QTest>

using namespace abarrix;
using namespace abarrix::dte;

class TestPdf417 : public QObject {
    Q_OBJECT

private slots:
    void seLeeIgual_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QTest::newRow("texto corto") << QByteArray("76123456-0 39 1234");
        QTest::newRow("timbre con eñes") << test::tedDePrueba(1234, 3600).toLatin1();
        QTest::newRow("timbre largo")
            << test::tedDePrueba(987654, 1234567, QString(40, QLatin1Char('X'))).toLatin1();
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        QTest::newRow("todos los bytes") << bytes;
    }

    void seLeeIgual()
    {
        QFETCH(QByteArray, datos);
        const SimboloPdf417 s = codificarPdf417(datos);
        QVERIFY(s.filas() >= 3 && s.filas() <= 90);

        const QImage imagen = QImage::fromData(imagenBmp(s, 3, 9), "BMP");
        QVERIFY(!imagen.isNull());
        QCOMPARE(imagen.width(), anchoConMargen(s) * 3);
        QCOMPARE(imagen.height(), altoConMargen(s, 3) * 3);
        QCOMPARE(test::leerPdf417(imagen), datos);

        const QByteArray raster = rasterEscPos(s);
        QCOMPARE(test::leerPdf417(test::imagenDeRaster(raster)), datos);
    }

    void cabeEnElPapelDe80mm()
    {
        const SimboloPdf417 s = codificarPdf417(test::tedDePrueba(1234, 3600).toLatin1());
        QCOMPARE(s.columnas(), 17 * kColumnasTimbre + 69);
        // 576 dots is the printable width of an 80 mm receipt printer at 203 dpi.
        const QByteArray raster = rasterEscPos(s, 2, 6);
        const int anchoBytes = uchar(raster[4]) | uchar(raster[5]) << 8;
        const int alto = uchar(raster[6]) | uchar(raster[7]) << 8;
        QVERIFY(anchoBytes * 8 <= 576);
        QCOMPARE(anchoBytes, (anchoConMargen(s) * 2 + 7) / 8);
        QCOMPARE(alto, s.filas() * 6 + 2 * 2 * 2);
        QCOMPARE(raster.size(), 8 + anchoBytes * alto);
    }

    void demasiadoLargoNoCabe()
    {
        // A PDF417 symbol holds at most 928 codewords: a stamp is far shorter.
        QVERIFY_THROWS_EXCEPTION(ErrorPdf417, codificarPdf417(test::tedDePrueba(1, 1).repeated(2).toLatin1()));
    }

    void sinDatosNoHaySimbolo()
    {
        QVERIFY_THROWS_EXCEPTION(ErrorPdf417, codificarPdf417(QByteArray()));
    }
};

QTEST_MAIN(TestPdf417)
#include "tst_pdf417.moc"
