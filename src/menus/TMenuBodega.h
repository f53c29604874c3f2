#pragma once

#include "foundation/ui/Pantalla.h"

#include <functional>
#include <memory>

namespace Ui {
class TMenuBodega;
}

namespace abarrix {

struct AppContext;
class TDatosInforme;
namespace reports {
class SalidaInforme;
class SalidaQt;
}  // namespace reports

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

    // The clearing of negative stock's check: `verificaLimpieza(n)` is true when the user of
    // exactly level n confirms the password, or a second user of level n or above authorises.
    // Without one, the clearing is refused.
    void setVerificaLimpieza(std::function<bool(int)> verificaLimpieza);
    // Where the totalized inventory is shown (a preview by default).
    void setSalida(reports::SalidaInforme& salida) { m_salida = &salida; }

protected:
    // Every visit starts on "Compra Rápida".
    void showEvent(QShowEvent* event) override;

private:
    // Opens `pantalla` with this menu hidden and frees it when it closes.
    void abrirTemporal(QDialog* pantalla);
    void ajustesStock();
    void elegirCarpeta();
    void limpieza();
    void inventario();

    std::unique_ptr<Ui::TMenuBodega> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::function<bool(int)> m_verificaLimpieza;
    std::unique_ptr<TDatosInforme> m_opciones;
    std::unique_ptr<reports::SalidaQt> m_salidaQt;
    reports::SalidaInforme* m_salida = nullptr;
};

}  // namespace abarrix
