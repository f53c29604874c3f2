#pragma once

#include "reports/OpcionesInforme.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <memory>

namespace Ui {
class TDatosInforme;
}

namespace abarrix {

struct AppContext;
class TBusquedaGral;

// The report options dialog shared by every report. The caller sets ctx.Aceptado = true,
// ctx.TipoInforme = mode and the title, shows it modally, then reads ctx.Aceptado and the report
// options (ctx.FechaDesde ... ctx.Caja) and, for some modes, the selections below. pedir() does
// all of that in one call. Each field must be confirmed with Enter; leaving one unconfirmed
// brings a reminder and the focus back, unless Shift was pressed in it.
class TDatosInforme : public QDialog {
    Q_OBJECT
public:
    explicit TDatosInforme(AppContext& ctx, QWidget* parent = nullptr);
    ~TDatosInforme() override;

    // The caller protocol in one call; true when accepted.
    bool pedir(int modo, const QString& titulo);
    void setTitulo(const QString& titulo);

    // The selections a caller reads after the dialog closed.
    int indiceEleccion() const;
    QString eleccion() const;
    int indiceFamilia() const;
    QString familia() const;
    QString caja() const;

    // Fills the register list again (it is filled once at creation).
    void cargarCajas();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* widget(reports::CampoOpciones campo) const;
    std::optional<reports::CampoOpciones> campoDe(const QObject* widget) const;
    static bool requiereEnter(reports::CampoOpciones campo);
    void preparar();
    void mostrarDiseno();
    void enter(reports::CampoOpciones campo);
    bool validar(reports::CampoOpciones campo);
    void irA(std::optional<reports::CampoOpciones> campo);
    void alSalir(reports::CampoOpciones campo, Qt::FocusReason razon);
    void recordar();
    void buscarCodigo();
    void aceptar();
    void cancelar();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TDatosInforme> m_ui;
    reports::DisenoOpciones m_diseno;
    QMap<reports::CampoOpciones, bool> m_confirmado;
    QMap<reports::CampoOpciones, bool> m_atras;  // Shift pressed in the field since it was entered
    QPointer<QWidget> m_pendiente;               // left unconfirmed; the reminder is on its way
    bool m_llenando = false;                     // the dialog itself is filling fields
    TBusquedaGral* m_busqueda = nullptr;         // created on first use
};

}  // namespace abarrix
