#pragma once

#include "console/ui/Consola.h"

#include <memory>

namespace Ui {
class TFrm_CambiarUrl;
}

namespace abarrix {

// The shop's web link, shown in the till's web panels.
class TFrm_CambiarUrl : public consola::PantallaConfiguracion {
    Q_OBJECT
public:
    TFrm_CambiarUrl(const platform::DataRoot& root, Prompter& prompter, QWidget* parent = nullptr);
    ~TFrm_CambiarUrl() override;

private:
    std::unique_ptr<Ui::TFrm_CambiarUrl> ui;
};

}  // namespace abarrix
