#include "dte/Pdf417.h"

#include <zint.h>

#include <QtEndian>

#include <memory>

namespace abarrix::dte {

namespace {

constexpr int kNivelCorreccion = 5;
constexpr int kMargen = 2;  // quiet zone, in modules

struct BorrarSimbolo {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// zint keeps each row's modules as bits, the first module in the lowest bit.
bool moduloZint(const zint_symbol& s, int fila, int columna)
{
    return (s.encoded_data[fila][columna >> 3] >> (columna & 7)) & 1;
}

// The picture as rows of dots, the quiet zone included: true is dark.
QList<QBitArray> puntos(const SimboloPdf417& s, int ancho, int alto)
{
    const int columnas = anchoConMargen(s) * ancho;
    QList<QBitArray> filas;
    const QBitArray blanco(columnas);
    // The quiet zone is as deep as it is wide.
    for (int i = 0; i < kMargen * ancho; ++i)
        filas.append(blanco);
    for (int f = 0; f < s.filas(); ++f) {
        QBitArray fila(columnas);
        for (int c = 0; c < s.columnas(); ++c)
            if (s.oscuro(f, c))
                fila.fill(true, (c + kMargen) * ancho, (c + kMargen + 1) * ancho);
        for (int i = 0; i < alto; ++i)
            filas.append(fila);
    }
    for (int i = 0; i < kMargen * ancho; ++i)
        filas.append(blanco);
    return filas;
}

// A row of dots packed eight to a byte, the first dot in the highest bit, dark as 1.
QByteArray empacar(const QBitArray& fila, int bytes)
{
    QByteArray b(bytes, '\0');
    for (int i = 0; i < fila.size(); ++i)
        if (fila.testBit(i))
            b[i / 8] = char(uchar(b[i / 8]) | (0x80 >> (i % 8)));
    return b;
}

template<typename T>
void agregarLE(QByteArray& b, T valor)
{
    const T le = qToLittleEndian(valor);
    b.append(reinterpret_cast<const char*>(&le), sizeof(T));
}

}  // namespace

SimboloPdf417 codificarPdf417(const QByteArray& datos, int columnasDatos)
{
    std::unique_ptr<zint_symbol, BorrarSimbolo> s(ZBarcode_Create());
    if (!s)
        throw ErrorPdf417("zint: sin memoria");
    s->symbology = BARCODE_PDF417;
    s->option_1 = kNivelCorreccion;
    s->option_2 = columnasDatos;
    s->input_mode = DATA_MODE;
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.constData()), int(datos.size()))
        >= ZINT_ERROR)
        throw ErrorPdf417(QStringLiteral("No se pudo generar el código PDF417: %1").arg(QString::fromLatin1(s->errtxt))
                              .toStdString());
    SimboloPdf417 simbolo;
    for (int f = 0; f < s->rows; ++f) {
        QBitArray fila(s->width);
        for (int c = 0; c < s->width; ++c)
            fila.setBit(c, moduloZint(*s, f, c));
        simbolo.m_modulos.append(fila);
    }
    return simbolo;
}

int anchoConMargen(const SimboloPdf417& simbolo)
{
    return simbolo.columnas() + 2 * kMargen;
}

int altoConMargen(const SimboloPdf417& simbolo, int alto)
{
    return simbolo.filas() * alto + 2 * kMargen;
}

QByteArray rasterEscPos(const SimboloPdf417& simbolo, int ancho, int alto)
{
    const QList<QBitArray> filas = puntos(simbolo, ancho, alto);
    const int bytes = (anchoConMargen(simbolo) * ancho + 7) / 8;
    QByteArray b("\x1d\x76\x30\x00", 4);  // GS v 0, normal size
    agregarLE<quint16>(b, quint16(bytes));
    agregarLE<quint16>(b, quint16(filas.size()));
    for (const QBitArray& fila : filas)
        b.append(empacar(fila, bytes));
    return b;
}

QByteArray imagenBmp(const SimboloPdf417& simbolo, int ancho, int alto)
{
    const QList<QBitArray> filas = puntos(simbolo, ancho, alto);
    const int anchoPuntos = anchoConMargen(simbolo) * ancho;
    const int bytesFila = ((anchoPuntos + 31) / 32) * 4;  // rows padded to four bytes
    const quint32 inicioDatos = 14 + 40 + 8;
    const quint32 tamanoDatos = quint32(bytesFila) * quint32(filas.size());
    QByteArray b("BM");
    agregarLE<quint32>(b, inicioDatos + tamanoDatos);
    agregarLE<quint32>(b, 0);
    agregarLE<quint32>(b, inicioDatos);
    agregarLE<quint32>(b, 40);  // BITMAPINFOHEADER
    agregarLE<qint32>(b, anchoPuntos);
    agregarLE<qint32>(b, qint32(filas.size()));
    agregarLE<quint16>(b, 1);
    agregarLE<quint16>(b, 1);  // one bit a dot
    agregarLE<quint32>(b, 0);
    agregarLE<quint32>(b, tamanoDatos);
    agregarLE<qint32>(b, 7874);  // 200 dots an inch
    agregarLE<qint32>(b, 7874);
    agregarLE<quint32>(b, 2);
    agregarLE<quint32>(b, 2);
    agregarLE<quint32>(b, 0x00FFFFFF);  // colour 0 white
    agregarLE<quint32>(b, 0x00000000);  // colour 1 black
    // Bottom row first.
    for (qsizetype i = filas.size() - 1; i >= 0; --i)
        b.append(empacar(filas[i], bytesFila));
    return b;
}

}  // namespace abarrix::dte
