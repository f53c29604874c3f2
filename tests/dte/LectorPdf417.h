#pragma once

// Reading printed stamps back as a verifier's scanner would (ZXing), from a picture or from the
// raster image an ESC/POS printer is sent.

#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <ZXing/ReadBarcode.h>

namespace abarrix::test {

// The bytes a PDF417 symbol in the picture holds; empty when none is read.
inline QByteArray leerPdf417(const QImage& imagen)
{
    const QImage gris = imagen.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    const ZXing::ImageView vista(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum,
                                 int(gris.bytesPerLine()));
    const ZXing::Result r = ZXing::ReadBarcode(vista, hints);
    if (!r.isValid())
        return {};
    return QByteArray(reinterpret_cast<const char*>(r.bytes().data()), qsizetype(r.bytes().size()));
}

// The first raster image (GS v 0) of printer bytes as a picture, white around it; null when
// there is none.
inline QImage imagenDeRaster(const QByteArray& bytes, qsizetype* inicio = nullptr, qsizetype* fin = nullptr)
{
    const qsizetype i = bytes.indexOf(QByteArray("\x1d\x76\x30", 3));
    if (i < 0 || bytes.size() < i + 8)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + i + 4;
    const int anchoBytes = qFromLittleEndian<quint16>(p);
    const int alto = qFromLittleEndian<quint16>(p + 2);
    const qsizetype datos = i + 8;
    if (bytes.size() < datos + qsizetype(anchoBytes) * alto)
        return {};
    if (inicio)
        *inicio = i;
    if (fin)
        *fin = datos + qsizetype(anchoBytes) * alto;
    QImage imagen(anchoBytes * 8 + 20, alto + 20, QImage::Format_Grayscale8);
    imagen.fill(255);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < anchoBytes * 8; ++x)
            if (uchar(bytes[datos + qsizetype(y) * anchoBytes + x / 8]) & (0x80 >> (x % 8)))
                imagen.setPixel(x + 10, y + 10, qRgb(0, 0, 0));
    return imagen;
}

}  // namespace abarrix::test
