#pragma once

#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>

namespace Ui {
class TMenuBodega;
}

namespace abarrix {

struct AppContext;

// The warehouse menu: purchases and returns, quick purchases, moving goods to the sales floor,
// stock adjustments and the warehouse reports. Each screen is made for its use and freed after.
class TMenuBodega : public Pantalla {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` is true when the user, or a second user asked for, holds level n.
    TMenuBodega(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TMenuBodega() override;

    // Closing leaves the focus on "Compras" for the next visit.
    void done(int resultado) override;

protected:
    // Every visit starts on "Compra Rápida".
    void showEvent(QShowEvent* event) override;

private:
    // Opens `pantalla` with this menu hidden and frees it when it closes.
    void abrirTemporal(QDialog* pantalla);
    void noDisponible();
    void ajustesStock();
    void elegirCarpeta();

    std::unique_ptr<Ui::TMenuBodega> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
};

}  // namespace abarrix
