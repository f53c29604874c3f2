/*
 * Asks for the stock analysis parameters: a date range that defaults to the last 90 days, a
 * minimum of days that defaults to 10, and a family. It then runs reports::AnalisisStock itself
 * before closing. Enter moves from field to field through an EnterNavigator that runs each field's
 * check, and the days field is also checked when left by Tab or the mouse. While the analysis
 * runs, the fields are disabled, a progress bar shows, and Cancelar becomes a stop request instead
 * of closing. The dialog is accepted only when the analysis completed.
 */
#include "reports/ui/TFormPar.h"
#include "ui_TFormPar.h"

#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "reports/OpcionesInforme.h"
#include "reports/TextoFecha.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

namespace abarrix {

namespace {

QString textoDia(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

TFormPar::TFormPar(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), ui(std::make_unique<Ui::TFormPar>())
{
    ui->setupUi(this);
    (new EnterNavigator(this))
        ->add(ui->FechaDesde, [this] { return validarFecha(ui->FechaDesde); })
        .add(ui->FechaHasta, [this] { return validarFecha(ui->FechaHasta); })
        .add(ui->DiasStock, [this] { return validarDias(); })
        .add(ui->Familia)
        .add(ui->OK)
        .setCancelButton(ui->Cancelar)
        .requireEnter(ctx.prompter);
    ui->DiasStock->installEventFilter(this);
    connect(ui->OK, &QPushButton::clicked, this, &TFormPar::aceptar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &TFormPar::reject);
}

TFormPar::~TFormPar() = default;

void TFormPar::showEvent(QShowEvent* event)
{
    const QDate hoy = QDate::currentDate();
    ui->FechaDesde->setText(textoDia(hoy.addDays(-90)));
    ui->FechaHasta->setText(textoDia(hoy));
    ui->DiasStock->setText(QStringLiteral("10"));
    ui->Familia->clear();
    // A failure to read the families is told through the prompter, and the list then still gets
    // the all-families entry below.
    reports::informarFallas(m_ctx.prompter, [this] { ui->Familia->addItems(reports::familiasInforme(m_ctx.db)); });
    if (ui->Familia->count() == 0)
        ui->Familia->addItem(QString::fromLatin1(reports::kFamiliaTodas));
    enAnalisis(false);
    QDialog::showEvent(event);
    ui->FechaDesde->setFocus(Qt::TabFocusReason);
}

bool TFormPar::validarFecha(QLineEdit* campo)
{
    if (reports::leerFecha(campo->text()).isValid())
        return true;
    m_ctx.prompter.information(QString::fromUtf8(reports::kMensajeFecha));
    campo->setFocus();
    campo->selectAll();
    return false;
}

bool TFormPar::validarDias()
{
    const QString error = reports::errorDiasMinimo(ui->DiasStock->text());
    if (error.isEmpty())
        return true;
    m_ctx.prompter.information(error);
    ui->DiasStock->setFocus();
    ui->DiasStock->selectAll();
    return false;
}

// Leaving the days field by Tab or the mouse checks it as Enter does.
bool TFormPar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->DiasStock && event->type() == QEvent::FocusOut && !m_analizando) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(event)->reason();
        const bool salida = razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::MouseFocusReason;
        // The check is queued so this focus change finishes first; it is skipped when leaving to
        // Cancelar, while hidden, or when the text already passes.
        if (salida && isVisible() && QApplication::focusWidget() != ui->Cancelar
            && !reports::errorDiasMinimo(ui->DiasStock->text()).isEmpty())
            QTimer::singleShot(0, this, [this] { validarDias(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPar::aceptar()
{
    if (m_analizando || !validarFecha(ui->FechaDesde) || !validarFecha(ui->FechaHasta) || !validarDias())
        return;
    const QDate desde = reports::leerFecha(ui->FechaDesde->text());
    const QDate hasta = reports::leerFecha(ui->FechaHasta->text());
    // The dates are written back in dd/MM/yyyy as they were read, so the fields show the form that
    // was used.
    ui->FechaDesde->setText(textoDia(desde));
    ui->FechaHasta->setText(textoDia(hasta));
    m_parametros = {desde, hasta, ui->DiasStock->text().trimmed().toInt(), ui->Familia->currentText()};
    if (analizar())
        accept();
}

// Runs the analysis with the progress bar up, attending to the screen between blocks of products.
bool TFormPar::analizar()
{
    enAnalisis(true);
    m_detener = false;
    bool completo = false;
    reports::informarFallas(m_ctx.prompter, [this, &completo] {
        // The callback gets products done and the total; processEvents lets Cancelar be clicked
        // mid-run, and returning false once m_detener is set asks generar to stop.
        completo = reports::AnalisisStock(m_ctx.db).generar(m_parametros, [this](int hechos, int total) {
            ui->Progreso->setMaximum(total);
            ui->Progreso->setValue(hechos);
            QApplication::processEvents();
            return !m_detener;
        });
    });
    enAnalisis(false);
    // An incomplete or failed run leaves the dialog open, with the focus on OK to try again.
    if (!completo)
        ui->OK->setFocus();
    return completo;
}

void TFormPar::enAnalisis(bool si)
{
    m_analizando = si;
    ui->Progreso->setValue(0);
    ui->Progreso->setVisible(si);
    for (QWidget* w : {static_cast<QWidget*>(ui->FechaDesde), static_cast<QWidget*>(ui->FechaHasta),
                       static_cast<QWidget*>(ui->DiasStock), static_cast<QWidget*>(ui->Familia),
                       static_cast<QWidget*>(ui->OK)})
        w->setEnabled(!si);
    // Cancelar is the only control left enabled, so it takes the focus and stops the analysis.
    if (si)
        ui->Cancelar->setFocus();
}

void TFormPar::reject()
{
    // During the analysis, Cancelar or Escape only sets m_detener; the progress callback hands it
    // to generar on its next call, and the dialog stays open.
    if (m_analizando) {
        m_detener = true;
        return;
    }
    QDialog::reject();
}

}  // namespace abarrix
