#pragma once

#include "foundation/ui/Pantalla.h"
#include "reports/CatalogoInformes.h"

#include <functional>
#include <memory>

namespace Ui {
class TFormMenuBoletas;
}

namespace abarrix {

struct AppContext;
class TDatosInforme;
class TFormCorre;

namespace reports {
class SalidaQt;
}

// "Informes de Uso Diario": the cashier-level daily reports (supervisor level) and the receipt
// counters (any level).
class TFormMenuBoletas : public Pantalla {
    Q_OBJECT
public:
    // `verificaPrivilegios(n)` as for the main menu.
    TFormMenuBoletas(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent = nullptr);
    ~TFormMenuBoletas() override;

    void done(int resultado) override;

    TDatosInforme& opciones();
    void setSalida(reports::SalidaInforme& salida) { m_salida = &salida; }

private:
    void emitir(reports::InformeCatalogo id, bool ocultarCaja);
    void abrirCorrelativo();

    std::unique_ptr<Ui::TFormMenuBoletas> ui;
    AppContext& m_ctx;
    std::function<bool(int)> m_verificaPrivilegios;
    std::unique_ptr<TDatosInforme> m_opciones;
    std::unique_ptr<reports::SalidaQt> m_salidaQt;
    reports::SalidaInforme* m_salida = nullptr;
    std::unique_ptr<TFormCorre> m_correlativo;
};

}  // namespace abarrix
