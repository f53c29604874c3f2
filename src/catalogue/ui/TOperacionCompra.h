#pragma once

#include "catalogue/Compras.h"
#include "catalogue/Proveedores.h"
#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TOperacionCompra;
}

class QLineEdit;

namespace abarrix {

struct AppContext;
class TBusquedaGral;
class TIngresoProductosCompra;
class TMantProveedores;

// The document screen of a purchase ("Operación de Compra") or of a return to a supplier
// ("Devolución a Proveedor"): header, supplier, lines and totals; saving records and applies
// the whole document at once.
class TOperacionCompra : public Pantalla {
    Q_OBJECT
public:
    TOperacionCompra(AppContext& ctx, TipoCompra tipo, QWidget* parent = nullptr);
    ~TOperacionCompra() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    void iniciar();
    bool enterDescuento();
    bool enterNroFactura();
    bool enterRut();
    bool confirmarRut(const QString& rut);
    void buscarProveedor();
    void ingresarProductos();
    void grabar();
    void mostrarLineas();
    void limpiarCabecera();
    bool refusar(QLineEdit* campo, const QString& texto);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TOperacionCompra> ui;
    DocumentoCompra m_documento;
    MantProveedores m_proveedores;
    std::unique_ptr<TIngresoProductosCompra> m_lineas;
    std::unique_ptr<TMantProveedores> m_mantProveedores;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    bool m_abierto = false;          // a document is being built
    bool m_proveedorValido = false;
};

}  // namespace abarrix
