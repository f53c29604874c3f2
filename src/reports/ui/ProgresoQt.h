#pragma once

#include "reports/Progreso.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

class QProgressDialog;

namespace abarrix::reports {

// A report's progress in a window with its stage, a bar and "Cancelar", shown only when the
// work lasts more than a moment; the screens stay painted meanwhile.
class ProgresoQt : public Progreso {
public:
    explicit ProgresoQt(QWidget* padre = nullptr);
    ~ProgresoQt() override;

    bool avanzar(const QString& etapa, qint64 hecho, qint64 total) override;
    // The work ended: the window goes, and the next work starts its own clock.
    void terminar();

private:
    QPointer<QWidget> m_padre;
    std::unique_ptr<QProgressDialog> m_dialogo;
    QElapsedTimer m_inicio;     // since the work began
    QElapsedTimer m_repintado;  // since the window was last brought up to date
};

}  // namespace abarrix::reports
