/*
 * Lets the user correct the number, date and amount of one issued receipt, and writes the
 * correction with CorregirBoleta. The constructor fills the three boxes from the receipt it is
 * given. Enter moves on from a box only when ErrorCampoBoleta finds nothing wrong with it. OK
 * checks all three boxes again before writing. A write that changes no row, or that fails, is
 * reported and leaves the dialog open.
 */
#include "sales/ui/TFormModBoleta.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "ui_TFormModBoleta.h"

namespace abarrix {

TFormModBoleta::TFormModBoleta(AppContext& ctx, BoletaEmitida anterior, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_anterior(std::move(anterior)), ui(std::make_unique<Ui::TFormModBoleta>())
{
    ui->setupUi(this);
    // Hidden, but still handed to the navigator as its cancel button and connected to reject
    // below.
    ui->Cancelar->hide();
    // The cast to qint64 prints the value as whole digits, with no decimals.
    ui->NumBoleta->setText(QString::number(qint64(m_anterior.BOLETA)));
    ui->Fecha->setText(m_anterior.FECHA.date().toString(QStringLiteral("dd/MM/yyyy")));
    ui->Monto->setText(QString::number(qint64(m_anterior.MONTO)));
    (new EnterNavigator(this))
        ->add(ui->NumBoleta, [this] { return valida(ui->NumBoleta, CampoBoleta::Numero); })
        .add(ui->Fecha, [this] { return valida(ui->Fecha, CampoBoleta::Fecha); })
        .add(ui->Monto, [this] { return valida(ui->Monto, CampoBoleta::Monto); })
        .add(ui->OK)
        .setCancelButton(ui->Cancelar);
    connect(ui->OK, &QPushButton::clicked, this, &TFormModBoleta::aceptar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFormModBoleta::~TFormModBoleta() = default;

bool TFormModBoleta::valida(QLineEdit* caja, CampoBoleta campo)
{
    // An empty message from ErrorCampoBoleta means the text is acceptable.
    const QString problema = ErrorCampoBoleta(campo, caja->text());
    if (problema.isEmpty())
        return true;
    m_ctx.prompter.warning(problema);
    // Focusing the box and selecting its text lets the next keystrokes replace the wrong value.
    caja->setFocus();
    caja->selectAll();
    return false;
}

void TFormModBoleta::aceptar()
{
    // Every failing box is told, the first one keeps the focus.
    const bool monto = valida(ui->Monto, CampoBoleta::Monto);
    const bool fecha = valida(ui->Fecha, CampoBoleta::Fecha);
    // Each failing check moves the focus to its own box. The number is checked last, so when it
    // fails it ends up with the focus.
    const bool numero = valida(ui->NumBoleta, CampoBoleta::Numero);
    if (!numero || !fecha || !monto)
        return;
    try {
        // The boxes were all validated above, so value_or(0) is only a fallback. CorregirBoleta
        // returns the number of rows changed, matched against m_anterior.
        const int filas = CorregirBoleta(m_ctx.db, m_anterior, ui->NumBoleta->text().trimmed().toDouble(),
                                         FechaBoleta(ui->Fecha->text()), MontoBoleta(ui->Monto->text()).value_or(0));
        // Zero rows means the stored receipt no longer matches the values this dialog was opened
        // with.
        if (filas == 0) {
            m_ctx.prompter.warning(QStringLiteral("La boleta ya no está registrada con esos datos; no se cambió nada."));
            return;
        }
    } catch (const DbError& e) {
        // A database error is shown, and the dialog stays open for another try.
        m_ctx.prompter.error(e.message());
        return;
    }
    m_ctx.prompter.information(QStringLiteral("valores cambiados"));
    accept();
}

}  // namespace abarrix
