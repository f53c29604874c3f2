#pragma once

#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TAjusteStock;
}

namespace abarrix {

struct AppContext;
class ListaPaginada;
class TBusquedaGral;
class TIngresoAjuStock;

// "Operación Ajustes de Stock": every stock row in code order; a code finds its row and Enter on
// a row opens the count of that product, recorded at once by an owner.
class TAjusteStock : public Pantalla {
    Q_OBJECT
public:
    explicit TAjusteStock(AppContext& ctx, QWidget* parent = nullptr);
    ~TAjusteStock() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool enterCodigo();
    void buscar();
    void cargar(const QString& codigo = {});
    void ajustar();
    QString codigoActual() const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TAjusteStock> ui;
    std::unique_ptr<ListaPaginada> m_lista;
    std::unique_ptr<TBusquedaGral> m_busqueda;
    std::unique_ptr<TIngresoAjuStock> m_ingreso;
};

}  // namespace abarrix
