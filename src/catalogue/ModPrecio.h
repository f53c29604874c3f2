#pragma once

#include "catalogue/Precios.h"
#include "catalogue/Producto.h"

#include <optional>

namespace abarrix {

struct AppContext;

// Price changes outside the full product screen: cost, margin and sale price of one product
// with its net values, optionally its stock limits, and the active / inactive state.
class ModPrecio {
public:
    explicit ModPrecio(AppContext& ctx) : m_ctx(ctx) {}

    // The net cost and price the price screen stores: by the product rule, nothing rounded.
    static ValoresNetos netos(int impuesto, double costo, double precioVenta, const Tasas& tasas);

    // Stores cost, margin, price and net values (and the limits when given) in one transaction
    // and says "Grabación Exitosa."; a failure is told and nothing is stored.
    bool grabar(const Producto& producto, const std::optional<LimitesStock>& limites);

    // "ACTIVO" becomes "------"; anything else becomes "ACTIVO".
    static QString estadoSiguiente(const QString& estado);
    // Toggles and stores the state at once; the new state, or nothing on a told failure.
    std::optional<QString> cambiarEstado(const QString& codigo);

private:
    AppContext& m_ctx;
};

}  // namespace abarrix
