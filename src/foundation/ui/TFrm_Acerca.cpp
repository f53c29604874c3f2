/*
 * Shows the about box with the build's version number filled in; the close button rejects the
 * dialog.
 */
#include "foundation/ui/TFrm_Acerca.h"

#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "ui_TFrm_Acerca.h"

namespace abarrix {

TFrm_Acerca::TFrm_Acerca(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrm_Acerca>())
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    ui->Version->setText(QStringLiteral("Versión %1").arg(QStringLiteral(ABARRIX_VERSION)));
    connect(ui->Salir, &QPushButton::clicked, this, &QDialog::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Salir);
}

TFrm_Acerca::~TFrm_Acerca() = default;

void TFrm_Acerca::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing, not only the first, puts the focus back on the close button.
    ui->Salir->setFocus();
}

}  // namespace abarrix
