/*
 * Confirms the switch to the console program named by ProgramaConsola. OK tries to start it, and
 * only on success closes as accepted and runs the callback given at construction; Cancel rejects.
 */
#include "foundation/ui/TForm_IrConsola.h"

#include "foundation/AppContext.h"
#include "foundation/Navegacion.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "ui_TForm_IrConsola.h"

namespace abarrix {

TForm_IrConsola::TForm_IrConsola(AppContext& ctx, std::function<void()> terminarSinCierre,
                                 QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TForm_IrConsola>()), m_ctx(ctx),
      m_terminarSinCierre(std::move(terminarSinCierre)), m_programa(ProgramaConsola())
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    QPalette alerta = ui->Alerta->palette();
    alerta.setColor(QPalette::WindowText, Qt::red);
    ui->Alerta->setPalette(alerta);

    connect(ui->OK, &QPushButton::clicked, this, &TForm_IrConsola::aceptar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Cancelar);
}

TForm_IrConsola::~TForm_IrConsola() = default;

void TForm_IrConsola::aceptar()
{
    // On failure the dialog stays open; the prompter is handed to IniciarConsola for any message.
    if (!IniciarConsola(m_programa, m_ctx.prompter))
        return;
    accept();
    // The callback runs after accept(), once the dialog has closed.
    m_terminarSinCierre();
}

}  // namespace abarrix
