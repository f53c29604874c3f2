#pragma once

#include <QString>
#include <optional>

namespace abarrix {

struct AppContext;

// Tax classes by their IMPUESTO index.
enum Impuesto : int {
    kIVA = 0,
    kBebida = 1,
    kExento = 2,
    kCerveza = 3,
    kVino = 4,
    kPisco = 5,
    kLicor = 6,
    kWhisky = 7,
    kBebidas2 = 8,
};

// The names of the nine tax classes, in index order.
const QStringList& nombresImpuestos();

// The shop's tax rates, as fractions (0.19 for 19 %).
struct Tasas {
    double iva = 0;
    double bebida = 0;
    double cerveza = 0;
    double vino = 0;
    double pisco = 0;
    double licor = 0;
    double whisky = 0;
    double bebidas2 = 0;

    static Tasas desde(const AppContext& ctx);
    // The additional-tax rate of a class; 0 for I.V.A., Exento and unknown classes.
    double adicional(int impuesto) const;
};

struct ValoresNetos {
    double costoNeto = 0;   // unrounded, as stored
    double precioNeto = 0;  // rounded to the cent, halves to even
};

// The VAT-free cost and price of a product of a tax class.
ValoresNetos Calcula_CostoNeto(int impuesto, double costo, double precioVenta, const Tasas& tasas);

// The numeric reading of an amount typed on a screen, as everywhere (money::parse): "." groups
// thousands, "," marks decimals, a lone "." that groups nothing is a decimal point.
std::optional<double> leerNumero(const QString& texto);
// A number as the screens show an unrounded value, as money::parse reads it back: thousands
// grouped by ".", decimals after "," ("1.250,5"), no exponent, no trailing zeros.
QString textoNumero(double valor);

namespace precio {

inline constexpr double kMargenMaximo = 32000;

// Sale price for a cost and a margin in percent over it.
double conMargen(double costo, double margen);
// The same, cut to whole pesos (what a margin typed on the screen gives).
double conMargenTruncado(double costo, double margen);
// Margin in percent that turns the cost into the price, capped at kMargenMaximo; nothing for
// a cost of 0, where every margin gives the same price.
std::optional<double> margen(double costo, double precioVenta);

}  // namespace precio

}  // namespace abarrix
