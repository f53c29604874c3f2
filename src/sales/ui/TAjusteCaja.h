#pragma once

#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TAjusteCaja;
}

namespace abarrix {

struct AppContext;
class AjusteCaja;
class Gaveta;

// "Operación Ajuste de Caja": money put into or taken out of a register outside of sales, each
// adjustment one cash movement with the balance before and after. Opened from the sales floor
// after a supervisor's consent; created once and kept.
class TAjusteCaja : public Pantalla {
    Q_OBJECT
public:
    explicit TAjusteCaja(AppContext& ctx, QWidget* parent = nullptr);
    ~TAjusteCaja() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int resultado) override;

private:
    void elegirCaja();
    void llenarCausas();
    void aceptar();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TAjusteCaja> ui;
    std::unique_ptr<AjusteCaja> m_ajuste;
    Gaveta* m_gaveta;
};

}  // namespace abarrix
