#pragma once

#include "sales/Correlativos.h"

#include <QDialog>
#include <memory>

class QLineEdit;

namespace Ui {
class TFormModBoleta;
}

namespace abarrix {

struct AppContext;

// "Modifica Boleta": corrects the number, date and amount of one issued receipt. Opened from
// the counter review; Escape leaves without change.
class TFormModBoleta : public QDialog {
    Q_OBJECT
public:
    TFormModBoleta(AppContext& ctx, BoletaEmitida anterior, QWidget* parent = nullptr);
    ~TFormModBoleta() override;

private:
    bool valida(QLineEdit* caja, CampoBoleta campo);
    void aceptar();

    AppContext& m_ctx;
    BoletaEmitida m_anterior;
    std::unique_ptr<Ui::TFormModBoleta> ui;
};

}  // namespace abarrix
