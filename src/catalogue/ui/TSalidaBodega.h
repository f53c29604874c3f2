#pragma once

#include "catalogue/Producto.h"
#include "catalogue/SalidaBodega.h"
#include "foundation/ui/Pantalla.h"

#include <memory>
#include <optional>

namespace Ui {
class TSalidaBodega;
}

class QLineEdit;

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// "Salida de Productos desde Bodega": moves goods from the warehouse to the sales floor one
// product at a time, each move recorded at once, and lists what was moved while it is open.
class TSalidaBodega : public Pantalla {
    Q_OBJECT
public:
    explicit TSalidaBodega(AppContext& ctx, QWidget* parent = nullptr);
    ~TSalidaBodega() override;

    // With a code in the box asks first; then empties the boxes and the list.
    void done(int resultado) override;

private:
    bool enterCodigo();
    bool elegir(const QString& texto);
    void buscar();
    bool enterCantidad();
    bool confirmar(double q, const ExistenciaBodega& e);
    void otroProducto();
    void modificarPrecio();
    void limpiar();
    void mostrarLista();
    bool refusar(QLineEdit* campo, const QString& texto);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TSalidaBodega> ui;
    SalidaBodega m_salida;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    std::optional<Producto> m_producto;  // the product shown
    bool m_movido = false;               // the product shown has been moved
};

}  // namespace abarrix
