/*
 * Asks for the cause of a shrinkage and its responsible person in a modal dialog. pedir fills the
 * title and cause list from the given type, blocks in exec and returns whatever the OK button
 * stored. done empties the cause list on every close, so each call shows only its own type's
 * causes.
 */
#include "sales/ui/TMerma.h"

#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "ui_TMerma.h"

namespace abarrix {

namespace {
constexpr int AyudaVentas = 21;
}

TMerma::TMerma(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TMerma>())
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    (new EnterNavigator(this))->add(ui->ComboCausa).add(ui->OK).setCancelButton(ui->Cancelar);
    connect(ui->OK, &QPushButton::clicked, this, [this] {
        // Stored before accept so that pedir, which returns m_causa as soon as exec ends, sees the
        // choice.
        m_causa = CausaMerma{ui->ComboCausa->currentText(), ui->Responsable->text()};
        accept();
    });
    connect(ui->Cancelar, &QPushButton::clicked, this, &TMerma::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaVentas); });
}

TMerma::~TMerma() = default;

std::optional<CausaMerma> TMerma::pedir(const TipoMerma& tipo)
{
    // Cleared first so that a cancel returns none even after an earlier call ended with OK.
    m_causa.reset();
    setWindowTitle(tipo.caption);
    ui->Titulo->setText(tipo.titulo);
    ui->ComboCausa->addItems(tipo.causas);
    ui->ComboCausa->setCurrentIndex(0);
    ui->Responsable->setText(m_ctx.UsuarioAutoriza);
    ui->ComboCausa->setFocus();
    exec();
    return m_causa;
}

void TMerma::done(int resultado)
{
    // pedir appends with addItems, so without this clear the causes of earlier calls would pile up
    // in the combo.
    ui->ComboCausa->clear();
    Pantalla::done(resultado);
}

}  // namespace abarrix
