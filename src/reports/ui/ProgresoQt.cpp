/*
 * Shows a report's progress in a modal QProgressDialog that is created only once the work has run
 * for a second, and is then refreshed at most every tenth of a second. Between refreshes,
 * avanzar() only reports whether Cancelar was pressed. terminar() closes the window and clears the
 * start clock, so the next piece of work waits its own second again.
 */
#include "reports/ui/ProgresoQt.h"

#include "foundation/Money.h"

#include <QApplication>
#include <QProgressDialog>

namespace abarrix::reports {

namespace {

// Work shorter than this shows no window.
constexpr qint64 kMomentoMs = 1000;
// The window is brought up to date at most this often.
constexpr qint64 kRepintadoMs = 100;

}  // namespace

ProgresoQt::ProgresoQt(QWidget* padre) : m_padre(padre) {}

ProgresoQt::~ProgresoQt() = default;

bool ProgresoQt::avanzar(const QString& etapa, qint64 hecho, qint64 total)
{
    // The first call of a piece of work starts both clocks; terminar() invalidates m_inicio so
    // this runs again next time.
    if (!m_inicio.isValid()) {
        m_inicio.start();
        m_repintado.start();
    }
    if (m_inicio.elapsed() < kMomentoMs || (m_dialogo && m_repintado.elapsed() < kRepintadoMs))
        return !(m_dialogo && m_dialogo->wasCanceled());
    if (!m_dialogo) {
        m_dialogo = std::make_unique<QProgressDialog>(m_padre);
        m_dialogo->setWindowTitle(QStringLiteral("Informe"));
        m_dialogo->setCancelButtonText(QStringLiteral("Cancelar"));
        m_dialogo->setWindowModality(Qt::ApplicationModal);
        m_dialogo->setMinimumDuration(0);
        m_dialogo->setAutoReset(false);
        m_dialogo->setAutoClose(false);
        m_dialogo->setMinimumWidth(360);
        m_dialogo->show();
    }
    const QString cuenta = total > 0 ? QStringLiteral("%1 de %2").arg(money::formatThousands(hecho), money::formatThousands(total))
                                     : money::formatThousands(hecho);
    m_dialogo->setLabelText(QStringLiteral("%1... %2").arg(etapa, cuenta));
    // With no total the range 0..0 makes a busy bar; otherwise the bar counts in tenths of a
    // percent, e.g. 30 of 120 gives 30*1000/120 = 250.
    m_dialogo->setRange(0, total > 0 ? 1000 : 0);
    if (total > 0)
        m_dialogo->setValue(static_cast<int>(std::clamp<qint64>(hecho * 1000 / total, 0, 1000)));
    QApplication::processEvents();
    m_repintado.restart();
    return !m_dialogo->wasCanceled();
}

void ProgresoQt::terminar()
{
    m_dialogo.reset();
    m_inicio.invalidate();
}

}  // namespace abarrix::reports
