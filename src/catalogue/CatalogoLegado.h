#pragma once

#include <QString>
#include <optional>

namespace abarrix {

// A product of the legacy catalogue, with the meanings its columns have in MAESPRDT.
struct ProductoLegado {
    QString codBarra;
    QString descripcion;
    QString medida;
    int impuesto = 0;
    QString tipoActivo;
    QString estado;
    QString familia;
    double costo = 0;
    double margen = 0;
    double precioVenta = 0;
    double costoNeto = 0;
    double precioNeto = 0;
};

// The legacy product catalogue: the Paradox table MaesPrdt.db of an older installation, read
// only, keyed by bar code. Texts are converted from the table's code page (850, 1252...).
class CatalogoLegado {
public:
    static inline const QString kArchivo = QStringLiteral("MaesPrdt.db");

    // The table in `carpeta`, whatever the letter case of its name; empty when there is none.
    static QString archivo(const QString& carpeta);
    // The row whose bar code is `codBarra`. Nothing when the folder, the table or the row is
    // missing, or the table cannot be read.
    static std::optional<ProductoLegado> buscar(const QString& carpeta, const QString& codBarra);
};

}  // namespace abarrix
