#pragma once

#include "catalogue/AjusteStock.h"
#include "catalogue/Producto.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TIngresoAjuStock;
}

class QLineEdit;

namespace abarrix {

struct AppContext;

// "Ajuste Stock": the counted floor and warehouse quantities of one product beside the stored
// ones, and its cost, margin and price. Only an owner may type the counted quantities.
class TIngresoAjuStock : public QDialog {
    Q_OBJECT
public:
    explicit TIngresoAjuStock(AppContext& ctx, QWidget* parent = nullptr);
    ~TIngresoAjuStock() override;

    // Fills the dialog with the product and its stock row and shows it modally. The count and
    // prices confirmed with "Registrar Ajuste", or nothing when it was cancelled.
    std::optional<ConteoStock> pedir(const Producto& producto, const ExistenciaAjuste& existencia);

private:
    bool enterCostoMargen();
    bool enterPrecio();
    // A counted quantity, its adjustment (counted less stored) shown beside it; refused when
    // unreadable.
    std::optional<double> leerCantidad(QLineEdit* real, QLineEdit* sistema, QLineEdit* ajuste);
    std::optional<double> leerCosto();
    std::optional<double> leerMargen();
    void registrar();
    bool refusar(QLineEdit* campo, const QString& texto);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TIngresoAjuStock> ui;
    std::optional<ConteoStock> m_conteo;
};

}  // namespace abarrix
