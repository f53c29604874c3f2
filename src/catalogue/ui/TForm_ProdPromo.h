#pragma once

#include "catalogue/MantPromocion.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TForm_ProdPromo;
}

namespace abarrix {

struct AppContext;

// "Productos Promoción": adds a product to a promotion or an ingredient to a recipe, or changes
// one already there when opened on its row. Created for each use.
class TForm_ProdPromo : public QDialog {
    Q_OBJECT
public:
    TForm_ProdPromo(AppContext& ctx, MantPromocion& mant, const std::optional<MantPromocion::Fila>& fila,
                    QWidget* parent = nullptr);
    ~TForm_ProdPromo() override;

private:
    bool enterCodigo();
    void buscar();
    bool enterCantidad();
    void aceptar();
    void limpiar();
    void mostrarCostoIngrediente();

    AppContext& m_ctx;
    MantPromocion& m_mant;
    std::unique_ptr<Ui::TForm_ProdPromo> ui;
    std::optional<MantPromocion::ProductoHallado> m_hallado;
    bool m_deFila = false;
};

}  // namespace abarrix
