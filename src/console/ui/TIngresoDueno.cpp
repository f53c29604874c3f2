/*
 * Owner login dialog. validar checks the typed user and password against the database through
 * VerificarDueno. It accepts on success, shows the reason for each refusal and counts it, and
 * rejects the dialog at the third refusal.
 */
#include "console/ui/TIngresoDueno.h"
#include "ui_TIngresoDueno.h"

#include "console/AccesoDueno.h"
#include "data/Database.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"

namespace abarrix::consola {

namespace {
// The number of refused attempts allowed before the dialog closes rejected.
constexpr int kIntentos = 3;
}

TIngresoDueno::TIngresoDueno(Database& db, Prompter& prompter, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TIngresoDueno>()), m_db(db), m_prompter(prompter)
{
    ui->setupUi(this);
    auto* navegador = new EnterNavigator(this);
    navegador->add(ui->Usuario).add(ui->Clave).add(ui->OK);
    navegador->setCancelButton(ui->Cancelar);
    connect(ui->OK, &QPushButton::clicked, this, &TIngresoDueno::validar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->Usuario->setFocus();
}

TIngresoDueno::~TIngresoDueno() = default;

void TIngresoDueno::validar()
{
    ResultadoDueno resultado;
    try {
        resultado = VerificarDueno(m_db, ui->Usuario->text(), ui->Clave->text());
    } catch (const DbError& e) {
        m_prompter.error(e.message());
        return;
    }
    if (resultado == ResultadoDueno::Aceptado) {
        accept();
        return;
    }
    m_prompter.warning(MensajeDueno(resultado));
    // Only the password is cleared; the user stays selected, so it can be retyped or kept.
    ui->Clave->clear();
    // Pre-increment: the first and second refusals return to the form, and the third, with
    // m_fallos reaching 3, rejects.
    if (++m_fallos >= kIntentos) {
        reject();
        return;
    }
    ui->Usuario->setFocus();
    ui->Usuario->selectAll();
}

}  // namespace abarrix::consola
