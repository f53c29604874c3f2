#pragma once

#include "reports/SalidaInforme.h"

#include <QPointer>
#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

namespace abarrix {
class Prompter;
}

namespace abarrix::reports {

// The filled report as a QTextDocument (rich text; table header rows repeat on every page).
std::unique_ptr<QTextDocument> crearDocumento(const Documento& documento);

// Paper, orientation and margins of the template on `printer`; then every page painted, numbered
// "Página n de m" at the foot when there is more than one.
void pintarDocumento(const Documento& documento, QPrinter& printer);

// The report saved as a PDF file. False when the file cannot be written.
bool guardarPdf(const Documento& documento, const QString& archivo);

// Reports on screen and paper: a maximised print preview (print, or save as PDF, XLSX or CSV), the
// default printer, and the wait cursor.
class SalidaQt : public SalidaInforme {
public:
    explicit SalidaQt(Prompter& prompter, QWidget* padre = nullptr);

    // The options dialog to close before a report appears.
    void setOpciones(QWidget* opciones) { m_opciones = opciones; }

    void esperaInicio() override;
    void esperaFin() override;
    void cerrarOpciones() override;
    void vistaPrevia(const Documento& documento) override;
    void imprimir(const Documento& documento, int copias) override;

private:
    Prompter& m_prompter;
    QPointer<QWidget> m_padre;
    QPointer<QWidget> m_opciones;
};

}  // namespace abarrix::reports
