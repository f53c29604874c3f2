#pragma once

#include "foundation/ui/Pantalla.h"
#include "reports/CatalogoInformes.h"

#include <memory>

namespace Ui {
class TMenuInformes;
}

namespace abarrix {

struct AppContext;
class TDatosInforme;
class TForm_MasInf;

namespace reports {
class SalidaQt;
}

// The reports menu: operational, purchasing, debtor and management reports, each through the
// report options dialog in its own mode, and the further reports.
class TMenuInformes : public Pantalla {
    Q_OBJECT
public:
    explicit TMenuInformes(AppContext& ctx, QWidget* parent = nullptr);
    ~TMenuInformes() override;

    // Closing leaves the focus on "Movimientos de Caja" for the next visit.
    void done(int resultado) override;

    // The options dialog its reports use (made on first use), and where they are shown.
    TDatosInforme& opciones();
    void setSalida(reports::SalidaInforme& salida) { m_salida = &salida; }

private:
    void emitir(reports::InformeCatalogo id);
    void abrirMasInformes();

    std::unique_ptr<Ui::TMenuInformes> ui;
    AppContext& m_ctx;
    std::unique_ptr<TDatosInforme> m_opciones;
    std::unique_ptr<reports::SalidaQt> m_salidaQt;
    reports::SalidaInforme* m_salida = nullptr;
    std::unique_ptr<TForm_MasInf> m_masInformes;
};

}  // namespace abarrix
