#pragma once

#include "credit/PagoDeuda.h"
#include "credit/ui/BusquedaCliente.h"
#include "foundation/ui/Pantalla.h"

#include <memory>

namespace Ui {
class TCancelaCredCli;
}

namespace abarrix {

struct AppContext;
namespace reports {
class SalidaQt;
}

// The debt payment screen "Cancelación Crédito Cliente": a customer's receipt debt, notebook
// debt or both paid at the register. Opened from the sales floor and with F5 from the sale entry.
class TCancelaCredCli : public Pantalla {
    Q_OBJECT
public:
    explicit TCancelaCredCli(AppContext& ctx, QWidget* parent = nullptr);
    ~TCancelaCredCli() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    bool enterCodigo();
    bool enterCombo();
    bool enterMonto();
    void pagar();
    void buscar();
    void informeLibreta();
    void limpiar();
    TipoDeuda tipo() const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TCancelaCredCli> ui;
    PagoDeuda m_pago;
    BusquedaCliente m_busqueda;
    std::unique_ptr<reports::SalidaQt> m_salida;
    QString m_montoAceptado;  // the amount as accepted at Enter; empty when none
    bool m_cerrando = false;
};

}  // namespace abarrix
