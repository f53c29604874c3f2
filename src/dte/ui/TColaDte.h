#pragma once

#include "dte/ColaDte.h"

#include <QDialog>
#include <memory>

class QStandardItemModel;

namespace Ui {
class TColaDte;
}

namespace abarrix {
struct AppContext;
namespace reports {
class SalidaInforme;
}
}  // namespace abarrix

namespace abarrix::dte {

// "Cola de Boletas Electrónicas": the envelopes sent or waiting for the SII with their state,
// the documents of the chosen one and the service's answer; an envelope is resent and a
// document's receipt printed again from here. Contents reload at every showing.
class TColaDte : public QDialog {
    Q_OBJECT
public:
    // `salida`: where a report receipt goes; null: the program's preview and printer.
    explicit TColaDte(AppContext& ctx, reports::SalidaInforme* salida = nullptr, QWidget* parent = nullptr);
    ~TColaDte() override;

    void cargar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostrarEnvio();
    void reenviar();
    void imprimir();
    int envioElegido() const;

    AppContext& m_ctx;
    std::unique_ptr<Ui::TColaDte> ui;
    std::unique_ptr<reports::SalidaInforme> m_salidaPropia;
    reports::SalidaInforme* m_salida;
    QStandardItemModel* m_envios;
    QStandardItemModel* m_documentos;
    QList<FilaEnvio> m_cola;
    QList<DocumentoEnvio> m_docs;
};

}  // namespace abarrix::dte
