#pragma once

#include "catalogue/MantProductos.h"
#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QWidget;

namespace Ui {
class TMantProductos;
}

namespace abarrix {

class TBusquedaGral;
class TIngresoStock;
struct AppContext;

// Product maintenance: new, modify and delete products, with their stock limits.
//
// Callers prepare the screen for one of its three uses and then show it modally:
//   screen.preparar(MantProductos::Apertura::Menu);              // from the maintenance menu
//   screen.preparar(MantProductos::Apertura::CrearDesdeCaja);    // the till creates a product
//   screen.preparar(MantProductos::Apertura::Importado, codigo); // after an import at the till
// Opened from the till, it closes itself once the product is saved (productoGrabado() true)
// or the new product is abandoned (false).
class TMantProductos : public Pantalla {
    Q_OBJECT
public:
    // The product search for the code box: the chosen code, or nothing.
    using Buscador = std::function<std::optional<QString>(MantProductos::Busqueda)>;
    // The recipe of a composed product (code, description): the recipe's cost, or nothing.
    using Receta = std::function<std::optional<double>(const QString&, const QString&)>;

    explicit TMantProductos(AppContext& ctx, QWidget* parent = nullptr);
    ~TMantProductos() override;

    void preparar(MantProductos::Apertura apertura, const QString& codigoAImportar = {});
    bool productoGrabado() const { return m_mant.productoGrabado(); }

    // By default the general search; tests put their own.
    void setBuscador(Buscador buscador) { m_buscador = std::move(buscador); }
    void setReceta(Receta receta) { m_receta = std::move(receta); }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void conectar();
    void teclado();
    void leerFicha();
    void mostrarFicha();
    void aplicar(MantProductos::Foco foco);
    // Runs a step of the rules on the screen's texts and shows its outcome.
    void paso(const std::function<MantProductos::Foco()>& accion);
    // Shows the outcome of a step: the texts, the focus, and the closing it may ask for.
    void mostrar(MantProductos::Foco foco);
    bool confirmar(const std::function<MantProductos::Foco()>& accion);
    // The bar or extended code in `field` belongs to no other product; else it is told and selected.
    bool codigoPropio(QLineEdit* field);
    void buscar();
    void ingresarStock();
    void receta();
    void cancelar();
    QWidget* widget(MantProductos::Campo campo) const;
    std::optional<QString> buscarConFormulario(MantProductos::Busqueda busqueda);

    std::unique_ptr<Ui::TMantProductos> ui;
    AppContext& m_ctx;
    MantProductos m_mant;
    MantProductos::Foco m_focoInicial;
    Buscador m_buscador;
    Receta m_receta;
    std::unique_ptr<TIngresoStock> m_stock;
    std::unique_ptr<TBusquedaGral> m_busqueda;
};

}  // namespace abarrix
