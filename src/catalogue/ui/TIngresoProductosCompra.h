#pragma once

#include "catalogue/Compras.h"
#include "catalogue/Producto.h"
#include "catalogue/ui/EntradaCompra.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TIngresoProductosCompra;
}

class QLineEdit;

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// The line screen of a purchase or return: one product at a time with its quantity, value,
// discounts, taxes, margin, sale price and destination, saved into the document's work table.
class TIngresoProductosCompra : public Pantalla {
    Q_OBJECT
public:
    TIngresoProductosCompra(AppContext& ctx, DocumentoCompra& documento, QWidget* parent = nullptr);
    ~TIngresoProductosCompra() override;

    // Empties the boxes for a new round of entries of the document as its header stands.
    void preparar(bool sinImpuesto, double descuentoDocumento);
    // True when the screen was left with Abortar: the document is to be discarded.
    bool abortado() const { return m_abortado; }

protected:
    void done(int resultado) override;

private:
    bool enterCodigo();
    bool buscarProducto(const QString& texto);
    bool enterCantidad();
    bool enterValor();
    bool enterUxPack();
    bool enterDescuento();
    bool enterMargen();
    bool enterPrecio();
    bool enterTraspaso();
    bool enterASala();
    void elegirProducto();
    // Reads value and discounts and shows net, tax, gross, total and the averages.
    bool calcularCostos();
    bool grabarLinea(bool totalizando);
    void otro();
    void totalizar();
    void abortar();
    void limpiar();
    bool refusar(QLineEdit* campo, const QString& texto);
    double unidades() const;
    bool completo() const;
    CamposLinea campos() const;

    AppContext& m_ctx;
    DocumentoCompra& m_documento;
    std::unique_ptr<Ui::TIngresoProductosCompra> ui;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    std::optional<Producto> m_producto;
    Existencias m_existencias;
    CostosUnitarios m_costos;
    double m_promedio = 0;
    bool m_sinImpuesto = false;
    double m_descuentoDocumento = 0;
    bool m_abortado = false;
    bool m_cerrando = false;  // closing on purpose: no question
};

}  // namespace abarrix
