#pragma once

#include <QString>
#include <optional>

namespace abarrix {

// A product record (MAESPRDT) as this program reads and writes it.
struct Producto {
    QString codIdBasico;
    QString codBarra;
    QString codIdAmpliado;
    QString descripcion;
    QString medida;
    QString familia;
    int impuesto = 0;
    double costo = 0;
    double costoNeto = 0;
    double margen = 0;
    double precioVenta = 0;
    double precioNeto = 0;
    QString estado;
    QString tipoActivo;

    // Composed products carry a recipe.
    bool esCompuesto() const;
};

// The four stock limits of a product's stock row (MAESTOCK); unset where the row has none.
struct LimitesStock {
    std::optional<double> minNegocio;  // floor and warehouse together
    std::optional<double> maxNegocio;
    std::optional<double> minSala;     // sales floor
    std::optional<double> maxSala;

    bool operator==(const LimitesStock&) const = default;
};

// The free mark of the code pool (NUEVOPRD).
inline const QString kDescripcionDisponible = QStringLiteral("*** DISPONIBLE ***");

// A basic code: four digits forming 0001 to 9999.
bool esCodigoBasicoValido(const QString& codigo);

}  // namespace abarrix
