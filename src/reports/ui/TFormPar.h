#pragma once

#include "reports/AnalisisStock.h"

#include <QDialog>
#include <memory>

class QLineEdit;

namespace Ui {
class TFormPar;
}

namespace abarrix {

struct AppContext;

// The parameters of the stock analysis: the period, the days of sale the minimum stock covers and
// the family. "OK" runs the analysis into GESTIONSTOCK with a progress bar; "Cancelar" (Escape)
// stops a running analysis, and otherwise closes the dialog. Accepted once an analysis is
// complete; parametros() then gives what it was run for.
class TFormPar : public QDialog {
    Q_OBJECT
public:
    explicit TFormPar(AppContext& ctx, QWidget* parent = nullptr);
    ~TFormPar() override;

    reports::ParametrosAnalisis parametros() const { return m_parametros; }

    // While an analysis runs this stops it; otherwise the dialog closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validarFecha(QLineEdit* campo);
    bool validarDias();
    void aceptar();
    bool analizar();
    void enAnalisis(bool si);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TFormPar> ui;
    reports::ParametrosAnalisis m_parametros;
    bool m_analizando = false;
    bool m_detener = false;
};

}  // namespace abarrix
