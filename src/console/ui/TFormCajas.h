#pragma once

#include "console/ui/Consola.h"

#include <memory>

namespace Ui {
class TFormCajas;
}

namespace abarrix {

// Which PC and which receipt counter belong to each register.
class TFormCajas : public consola::PantallaConfiguracion {
    Q_OBJECT
public:
    TFormCajas(const platform::DataRoot& root, Prompter& prompter, QWidget* parent = nullptr);
    ~TFormCajas() override;

private:
    void mostrarCaja();
    void aceptar();

    std::unique_ptr<Ui::TFormCajas> ui;
};

}  // namespace abarrix
