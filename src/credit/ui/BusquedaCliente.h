#pragma once

#include "foundation/BusquedaGral.h"

#include <memory>

class QLineEdit;
class QWidget;

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// The customer search of a credit screen, created on first use.
class BusquedaCliente {
public:
    BusquedaCliente(AppContext& ctx, QWidget* pantalla, LlamadorBusqueda llamador);
    ~BusquedaCliente();

    // Puts the chosen customer's RUT in `codigo` and returns true; without a choice empties
    // `codigo` and says "Ningún Cliente Elegido.".
    bool elegir(QLineEdit* codigo);

private:
    AppContext& m_ctx;
    QWidget* m_pantalla;
    LlamadorBusqueda m_llamador;
    std::unique_ptr<TBusquedaGral> m_busqueda;
};

}  // namespace abarrix
