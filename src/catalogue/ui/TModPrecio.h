#pragma once

#include "catalogue/ModPrecio.h"
#include "catalogue/Producto.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TModPrecio;
}

class QLineEdit;

namespace abarrix {

struct AppContext;
class TBusquedaGral;
class TIngresoStock;

// "Modificación de Precios de Productos": gross cost, margin and sale price of one product,
// and its stock limits, with the net values derived on saving.
class TModPrecio : public Pantalla {
    Q_OBJECT
public:
    explicit TModPrecio(AppContext& ctx, QWidget* parent = nullptr);
    ~TModPrecio() override;

    // The next showing is for the margin list: on the product `codigo`, closing after saving
    // or cancelling.
    void prepararDesdeLista(const QString& codigo);

protected:
    void done(int resultado) override;

private:
    bool enterCodigo();
    bool elegir(const QString& texto);
    void buscar();
    bool enterCostoMargen(QLineEdit* campo);
    bool enterPrecio();
    void stock();
    void grabar();
    void cancelar();
    void editar(const std::optional<Producto>& producto);
    bool refusar(QLineEdit* campo, const QString& texto);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TModPrecio> ui;
    ModPrecio m_mod;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    std::unique_ptr<TIngresoStock> m_dialogoStock;
    std::optional<Producto> m_producto;
    std::optional<LimitesStock> m_limites;
    bool m_desdeLista = false;
};

}  // namespace abarrix
