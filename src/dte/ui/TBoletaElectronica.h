#pragma once

#include "dte/BoletaElectronica.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TBoletaElectronica;
}

namespace abarrix {

struct AppContext;

// "Boleta Electrónica": the switch, the issuer data, and loading the CAF and the certificate;
// the sending queue opens from here. Made for each opening.
class TBoletaElectronica : public QDialog {
    Q_OBJECT
public:
    // Chooses the file to load, given the dialog's caption and file filter; empty when none.
    using ElegirArchivo = std::function<QString(const QString& titulo, const QString& filtro)>;

    explicit TBoletaElectronica(AppContext& ctx, QWidget* parent = nullptr);
    ~TBoletaElectronica() override;

    void setElegirArchivo(ElegirArchivo elegir) { m_elegir = std::move(elegir); }

private:
    void mostrar(const dte::EmisorDte& e);
    dte::EmisorDte leer() const;
    void cargarCaf();
    void cargarCertificado();
    void grabar();
    void actualizarEstado();
    void abrirCola();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TBoletaElectronica> ui;
    dte::BoletaElectronica m_boleta;
    ElegirArchivo m_elegir;
};

}  // namespace abarrix
