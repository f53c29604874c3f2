/*
 * Modal dialog for the four stock limits of one product. pedir fills the boxes from
 * IngresoStock::textos, runs exec and returns m_resultado. Only aceptar sets m_resultado, once
 * IngresoStock::aceptar accepts all four texts. m_cerrando lets OK and Abortar close directly; any
 * other close must pass IngresoStock::puedeCerrar.
 */
#include "catalogue/ui/TIngresoStock.h"
#include "ui_TIngresoStock.h"

#include "catalogue/MantProductos.h"
#include "foundation/ui/Keyboard.h"

namespace abarrix {

TIngresoStock::TIngresoStock(Prompter& prompter, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TIngresoStock>()), m_prompter(prompter)
{
    ui->setupUi(this);
    auto* keys = new EnterNavigator(this);
    // Each limit box must pass IngresoStock::confirmar before Enter moves on. A refused value
    // stays selected for retyping.
    for (int i = IngresoStock::MinSalaBodega; i <= IngresoStock::MaxSala; ++i) {
        QLineEdit* field = edit(i);
        keys->add(field, [this, field] {
            if (IngresoStock::confirmar(m_prompter, field->text()))
                return true;
            field->selectAll();
            return false;
        });
    }
    keys->add(ui->OK).setCancelButton(ui->Abortar);
    connect(ui->OK, &QPushButton::clicked, this, &TIngresoStock::aceptar);
    connect(ui->Abortar, &QPushButton::clicked, this, [this] {
        m_cerrando = true;
        reject();
    });
}

TIngresoStock::~TIngresoStock() = default;

QLineEdit* TIngresoStock::edit(int limite) const
{
    QLineEdit* const edits[] = {ui->MinSalaBodega, ui->MaxSalaBodega, ui->MinSala, ui->MaxSala};
    // The index must be 0 to 3, in the order MinSalaBodega, MaxSalaBodega, MinSala, MaxSala.
    return edits[limite];
}

std::optional<LimitesStock> TIngresoStock::pedir(const QString& descripcion, const LimitesStock& limites)
{
    ui->Descripcion->setText(descripcion);
    const IngresoStock::Textos textos = IngresoStock::textos(limites);
    for (int i = 0; i < 4; ++i)
        edit(i)->setText(textos[size_t(i)]);
    // Cleared before exec so a result from an earlier OK cannot come back from this call.
    m_resultado.reset();
    m_cerrando = false;
    ui->MinSalaBodega->setFocus();
    ui->MinSalaBodega->selectAll();
    exec();
    return m_resultado;
}

void TIngresoStock::aceptar()
{
    IngresoStock::Textos textos;
    for (int i = 0; i < 4; ++i)
        textos[size_t(i)] = edit(i)->text();
    const auto result = IngresoStock::aceptar(m_prompter, textos);
    // When a limit is rejected, its box gets the focus and the dialog stays open without a result.
    if (const auto* falta = std::get_if<IngresoStock::Limite>(&result)) {
        edit(*falta)->setFocus();
        return;
    }
    m_resultado = std::get<LimitesStock>(result);
    m_cerrando = true;
    accept();
}

void TIngresoStock::done(int result)
{
    if (!m_cerrando && !IngresoStock::puedeCerrar(m_prompter))
        return;
    QDialog::done(result);
}

}  // namespace abarrix
