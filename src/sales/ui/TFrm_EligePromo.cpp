/*
 * Lists promotions whose names match the filter box and applies the selected one with
 * AceptarPromocion. The list is refilled through PromocionesPorNombre on every change of the
 * filter text. m_promociones holds the same rows in the same order as the list widget, so the
 * widget's current row indexes into it. The event filter sends Enter in the list to the accept
 * button and Escape back to the filter.
 */
#include "sales/ui/TFrm_EligePromo.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "ui_TFrm_EligePromo.h"

#include <QKeyEvent>
#include <QTimer>

namespace abarrix {

TFrm_EligePromo::TFrm_EligePromo(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx),
      ui(std::make_unique<Ui::TFrm_EligePromo>())
{
    ui->setupUi(this);
    auto* teclado = new EnterNavigator(this);
    teclado->add(ui->Edt_Filtro).add(ui->DBGridPromo).add(ui->BitBtn1).setCancelButton(ui->Terminar);
    ui->DBGridPromo->installEventFilter(this);
    connect(ui->Edt_Filtro, &QLineEdit::textChanged, this, &TFrm_EligePromo::filtrar);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFrm_EligePromo::aceptar);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    // Called once with an empty text so the list is filled before anything is typed.
    filtrar({});
    ui->Edt_Filtro->setFocus();
}

TFrm_EligePromo::~TFrm_EligePromo() = default;

void TFrm_EligePromo::elegir(AppContext& ctx, QWidget* parent)
{
    TFrm_EligePromo elige(ctx, parent);
    elige.exec();
}

bool TFrm_EligePromo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->DBGridPromo && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ui->BitBtn1->setFocus();
            // The key is consumed, so neither the list nor the dialog handles it.
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            // Escape in the list returns to the filter instead of reaching the dialog's own
            // reject.
            ui->Edt_Filtro->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_EligePromo::filtrar(const QString& texto)
{
    try {
        m_promociones = PromocionesPorNombre(m_ctx.db, texto);
    } catch (const DbError& e) {
        // Emptied on error so the list widget and m_promociones still match, both with no rows.
        m_promociones.clear();
        m_ctx.prompter.error(e.message());
    }
    ui->DBGridPromo->clear();
    for (const Promocion& p : std::as_const(m_promociones))
        ui->DBGridPromo->addItem(p.NOMBRE);
    // With rows, the first is selected so Enter can apply it at once; with none, -1 selects
    // nothing.
    ui->DBGridPromo->setCurrentRow(m_promociones.isEmpty() ? -1 : 0);
}

void TFrm_EligePromo::aceptar()
{
    const int fila = ui->DBGridPromo->currentRow();
    // With no valid row nothing is applied, but the dialog still closes below.
    if (fila >= 0 && fila < m_promociones.size()) {
        try {
            AceptarPromocion(m_ctx, m_promociones.at(fila).CODIGO);
        } catch (const DbError& e) {
            m_ctx.prompter.error(e.message());
        }
    }
    // The accept is queued, so the dialog closes after this slot returns, whether the promotion
    // was applied, failed or missing.
    QTimer::singleShot(0, this, &QDialog::accept);
}

}  // namespace abarrix
