#pragma once

#include "foundation/ui/Pantalla.h"
#include "reports/CatalogoInformes.h"

#include <memory>

namespace Ui {
class TForm_MasInf;
}

namespace abarrix {

struct AppContext;
class TDatosInforme;

namespace reports {
class SalidaInforme;
}

// "Mas Informes": the products sold in a period (the merchandise table kept to the products with
// sales) and, when the shop's setting shows "Lista de Compras ", the products bought in a period.
class TForm_MasInf : public Pantalla {
    Q_OBJECT
public:
    TForm_MasInf(AppContext& ctx, TDatosInforme& opciones, reports::SalidaInforme& salida, QWidget* parent = nullptr);
    ~TForm_MasInf() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void emitir(reports::InformeCatalogo id);

    std::unique_ptr<Ui::TForm_MasInf> ui;
    AppContext& m_ctx;
    TDatosInforme& m_opciones;
    reports::SalidaInforme& m_salida;
};

}  // namespace abarrix
