#pragma once

#include "catalogue/ModPrecio.h"
#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TEstMargen;
}

namespace abarrix {

struct AppContext;
class ListaPaginada;
class TBusquedaGral;
class TModPrecio;

// The product list of the maintenance menu, in one of two modes: margins (Enter opens the
// price screen on the product) or state (Enter switches the product between active and not).
class TEstMargen : public Pantalla {
    Q_OBJECT
public:
    enum class Modo { Estado = 1, Margenes = 2 };

    TEstMargen(AppContext& ctx, Modo modo, QWidget* parent = nullptr);
    ~TEstMargen() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool enterCodigo();
    void buscar();
    void cargar(const QString& codigo = {});
    void actuar();
    QString codigoActual() const;

    AppContext& m_ctx;
    Modo m_modo;
    std::unique_ptr<Ui::TEstMargen> ui;
    ModPrecio m_mod;
    std::unique_ptr<ListaPaginada> m_lista;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    std::unique_ptr<TModPrecio> m_precios;
};

}  // namespace abarrix
