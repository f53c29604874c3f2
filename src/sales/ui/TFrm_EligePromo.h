#pragma once

#include "sales/Promociones.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_EligePromo;
}

namespace abarrix {

struct AppContext;

// The promotion choice "Seleccionar Promoción": the promotions filtered by name as the filter is
// typed; "&Aceptar" applies the chosen one to the sale shown at the till as often as it fits.
// Created for each use: TFrm_EligePromo::elegir(ctx, parentWindow).
class TFrm_EligePromo : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_EligePromo(AppContext& ctx, QWidget* parent = nullptr);
    ~TFrm_EligePromo() override;

    static void elegir(AppContext& ctx, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filtrar(const QString& texto);
    void aceptar();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TFrm_EligePromo> ui;
    QList<Promocion> m_promociones;
};

}  // namespace abarrix
