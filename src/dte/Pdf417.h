#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace abarrix::dte {

// A PDF417 symbol as its modules: `filas` rows of `columnas` modules, dark or light, without
// the quiet zone.
class SimboloPdf417 {
public:
    int filas() const { return int(m_modulos.size()); }
    int columnas() const { return m_modulos.isEmpty() ? 0 : int(m_modulos.first().size()); }
    bool oscuro(int fila, int columna) const { return m_modulos[fila].testBit(columna); }

private:
    friend SimboloPdf417 codificarPdf417(const QByteArray& datos, int columnasDatos);
    QList<QBitArray> m_modulos;
};

class ErrorPdf417 : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Data columns of the stamp's symbol: 12 keep it within an 80 mm receipt at two dots a module
// (17 × 12 + 69 = 273 modules), and their 90 rows hold the largest symbol there is (928
// codewords, about 1 000 bytes at error correction level 5).
constexpr int kColumnasTimbre = 12;

// The bytes as a PDF417 symbol the way the SII asks for the stamp: error correction level 5,
// byte compaction. Throws ErrorPdf417 when zint cannot make it (no data, or too much).
SimboloPdf417 codificarPdf417(const QByteArray& datos, int columnasDatos = kColumnasTimbre);

// The symbol as an ESC/POS raster image (GS v 0), each module `ancho` dots wide and `alto` dots
// high (the SII asks for rows at least three modules high), with a two-module quiet zone.
QByteArray rasterEscPos(const SimboloPdf417& simbolo, int ancho = 2, int alto = 6);

// The same as a monochrome BMP picture, for receipts laid out as documents.
QByteArray imagenBmp(const SimboloPdf417& simbolo, int ancho, int alto);

// Width and height of those pictures in modules, quiet zone included, for rows `alto` modules
// high (the picture's `alto` divided by its `ancho`): what a layout gives the picture so one
// module is one unit.
int anchoConMargen(const SimboloPdf417& simbolo);
int altoConMargen(const SimboloPdf417& simbolo, int alto);

}  // namespace abarrix::dte
