#include "catalogue/Precios.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"

#include <QStringList>
#include <cmath>

namespace abarrix {

// Positions match the Impuesto enum: index 2 is "Exento" and index 8 is "Bebidas 2".
const QStringList& nombresImpuestos()
{
    static const QStringList names{
        QStringLiteral("I.V.A."), QStringLiteral("Bebida"), QStringLiteral("Exento"),
        QStringLiteral("Cerveza"), QStringLiteral("Vino"), QStringLiteral("Pisco"),
        QStringLiteral("Licor"), QStringLiteral("Whisky"), QStringLiteral("Bebidas 2"),
    };
    return names;
}

Tasas Tasas::desde(const AppContext& ctx)
{
    return Tasas{ctx.TasaIVA, ctx.TasaBebida, ctx.TasaCerveza, ctx.TasaVino, ctx.TasaPisco,
                 ctx.TasaLicor, ctx.TasaWhisky, ctx.TasaBebidas2};
}

double Tasas::adicional(int impuesto) const
{
    switch (impuesto) {
    case kBebida: return bebida;
    case kCerveza: return cerveza;
    case kVino: return vino;
    case kPisco: return pisco;
    case kLicor: return licor;
    case kWhisky: return whisky;
    case kBebidas2: return bebidas2;
    // kIVA, kExento and any out-of-range index fall here and add no extra tax.
    default: return 0;
    }
}

ValoresNetos Calcula_CostoNeto(int impuesto, double costo, double precioVenta, const Tasas& tasas)
{
    // For exempt products the cost is returned as-is and only the price is rounded to the cent.
    if (impuesto == kExento)
        return {costo, money::round(precioVenta, 2)};
    const double v = tasas.iva;
    ValoresNetos netos;
    if (impuesto == kIVA) {
        netos.costoNeto = costo / (1 + v);
    } else {
        // The additional tax is part of the cost the shop cannot recover; only VAT comes off.
        const double a = tasas.adicional(impuesto);
        // For example, costo 1390 with v 0.19 and a 0.2 gives 1390 / 1.39 × 1.2 = 1200.
        netos.costoNeto = costo / (1 + v + a) * (1 + a);
    }
    netos.precioNeto = money::round(precioVenta / (1 + v), 2);
    return netos;
}

std::optional<double> leerNumero(const QString& texto)
{
    return money::parse(texto);
}

QString textoNumero(double valor)
{
    QString text = QString::number(valor, 'f', 6);
    // For example, 1250.5 becomes "1250.500000", then "1250.5", before grouping. A value such as
    // -0.0000001 becomes "-0" and is shown as "0".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return money::groupThousands(text == QStringLiteral("-0") ? QStringLiteral("0") : text);
}

namespace precio {

double conMargen(double costo, double margen)
{
    // (100 + margin) / 100 keeps whole percentages exact: 100 at 15 % is 115, not 114.999...
    return costo * (100 + margen) / 100;
}

double conMargenTruncado(double costo, double margen)
{
    const double exact = conMargen(costo, margen);
    // A small relative nudge keeps values like 114.9999999 from truncating to 114. For example, 99
    // at 10 % gives 108.9, which becomes 108.
    return std::trunc(exact + 1e-9 * std::max(1.0, std::fabs(exact)));
}

std::optional<double> margen(double costo, double precioVenta)
{
    if (costo == 0)
        return std::nullopt;
    // For example, costo 1000 and price 1500 give 50. A price far above the cost is capped at
    // 32000.
    return std::min((precioVenta / costo - 1) * 100, kMargenMaximo);
}

}  // namespace precio

}  // namespace abarrix
