#pragma once

#include "catalogue/Compras.h"
#include "catalogue/Proveedores.h"
#include "catalogue/ui/EntradaCompra.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TIngresoProductosCompraRapida;
}

class QLineEdit;

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// "Compra Rápida": goods received without a supplier document, entered one after the other
// at their tax-included cost and saved with one GRABAR as a purchase from supplier "19".
class TIngresoProductosCompraRapida : public Pantalla {
    Q_OBJECT
public:
    explicit TIngresoProductosCompraRapida(AppContext& ctx, QWidget* parent = nullptr);
    ~TIngresoProductosCompraRapida() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    bool enterCodigo();
    void elegirProducto();
    bool buscarProducto(const QString& texto);
    bool enterCantidad();
    bool enterValor();
    bool enterMargen();
    bool enterPrecio();
    bool enterTraspaso();
    bool enterASala();
    void calcular();
    bool grabarLinea(bool totalizando);
    void otro();
    void totalizar();
    void limpiar();
    void mostrarLineas();
    double unidades() const;
    CamposLinea campos() const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TIngresoProductosCompraRapida> ui;
    DocumentoCompra m_documento;
    MantProveedores m_proveedores;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    std::optional<ProductoEnCompra> m_producto;
    CostosUnitarios m_costos;
    double m_promedio = 0;
    bool m_cerrando = false;  // saved or closing on purpose: no question
};

}  // namespace abarrix
