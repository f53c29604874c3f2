/*
 * Sets the next receipt number of this register's counter. The box text is passed unparsed to
 * CambiarSiguienteBoletaTexto, which returns an empty text on success or a message otherwise. A
 * message, or a database error, is shown with the box selected, and the dialog stays open. The
 * static cambiar runs the dialog modally and returns the accepted number.
 */
#include "sales/ui/TForm_CambiaBoleta.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "sales/Correlativos.h"
#include "ui_TForm_CambiaBoleta.h"

#include <QRegularExpressionValidator>

namespace abarrix {

TForm_CambiaBoleta::TForm_CambiaBoleta(AppContext& ctx, const QString& numero, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TForm_CambiaBoleta>())
{
    ui->setupUi(this);
    ui->NumBoleta->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+-]*")), ui->NumBoleta));
    ui->NumBoleta->setText(numero);
    (new EnterNavigator(this))->add(ui->NumBoleta).add(ui->Aceptar).setCancelButton(ui->Terminar);
    connect(ui->Aceptar, &QPushButton::clicked, this, &TForm_CambiaBoleta::aceptar);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
}

TForm_CambiaBoleta::~TForm_CambiaBoleta() = default;

QString TForm_CambiaBoleta::numero() const
{
    return ui->NumBoleta->text().trimmed();
}

void TForm_CambiaBoleta::aceptar()
{
    QString problema;
    try {
        problema = CambiarSiguienteBoletaTexto(m_ctx.db, m_ctx.ImpresoraCorrelativo, ui->NumBoleta->text());
    } catch (const DbError& e) {
        // A database error is handled like a refused number: warned, box selected, dialog kept
        // open.
        problema = e.message();
    }
    if (!problema.isEmpty()) {
        m_ctx.prompter.warning(problema);
        ui->NumBoleta->setFocus();
        ui->NumBoleta->selectAll();
        return;
    }
    m_ctx.prompter.information(QStringLiteral("Correlativo de boleta cambiado"));
    accept();
}

QString TForm_CambiaBoleta::cambiar(AppContext& ctx, const QString& numero, QWidget* parent)
{
    TForm_CambiaBoleta pantalla(ctx, numero, parent);
    // The dialog lives on the stack, so the number is read before it is destroyed. It is trimmed,
    // so "  1500 " returns "1500".
    return pantalla.exec() == QDialog::Accepted ? pantalla.numero() : QString();
}

}  // namespace abarrix
