#pragma once

#include "foundation/ui/Pantalla.h"
#include "reports/AnalisisStock.h"

#include <memory>

namespace Ui {
class TFrm_Super;
}

namespace abarrix {

struct AppContext;
class ModeloGestion;

namespace reports {
class SalidaInforme;
class SalidaQt;
}  // namespace reports

// The result of the stock analysis: GESTIONSTOCK in a grid, "&Imprimir" to the report
// AnalisisStock.rpt, "&Terminar" (Escape) to close. Enter in the grid goes to "&Terminar".
class TFrm_Super : public Pantalla {
    Q_OBJECT
public:
    TFrm_Super(AppContext& ctx, const reports::ParametrosAnalisis& parametros, QWidget* parent = nullptr);
    ~TFrm_Super() override;

    // Where "&Imprimir" sends the report (the print preview unless told otherwise).
    void setSalida(reports::SalidaInforme& salida) { m_salida = &salida; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void imprimir();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TFrm_Super> ui;
    reports::ParametrosAnalisis m_parametros;
    ModeloGestion* m_modelo;
    std::unique_ptr<reports::SalidaQt> m_salidaQt;
    reports::SalidaInforme* m_salida;
};

// The stock analysis as the warehouse menu opens it: the parameters dialog, which runs it, then
// the result screen, each shown with `menu` hidden.
void AbrirAnalisisStock(AppContext& ctx, Pantalla& menu);

}  // namespace abarrix
