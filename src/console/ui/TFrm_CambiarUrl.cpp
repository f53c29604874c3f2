/*
 * Screen that edits the shop's web link. When connected, it loads the stored link into the field.
 * Aceptar saves the field through CambiarEnlaceWeb and closes only when the result is done.
 */
#include "console/ui/TFrm_CambiarUrl.h"

#include "foundation/ui/Keyboard.h"
#include "ui_TFrm_CambiarUrl.h"

namespace abarrix {

TFrm_CambiarUrl::TFrm_CambiarUrl(const platform::DataRoot& root, Prompter& prompter, QWidget* parent)
    : PantallaConfiguracion(root, prompter, parent), ui(std::make_unique<Ui::TFrm_CambiarUrl>())
{
    ui->setupUi(this);
    if (conectada())
        leer([this] { ui->Url->setText(consola::EnlaceWeb(m_db)); });
    connect(ui->Aceptar, &QPushButton::clicked, this, [this] {
        // A refused or failed save leaves the screen open with the typed text, so it can be
        // corrected.
        if (aplicar([this] { return consola::CambiarEnlaceWeb(m_db, ui->Url->text()); }).hecho)
            accept();
    });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new EnterNavigator(this);
    keys->add(ui->Url).add(ui->Terminar);
    keys->setCancelButton(ui->Terminar);
}

TFrm_CambiarUrl::~TFrm_CambiarUrl() = default;

}  // namespace abarrix
