#pragma once

#include "reports/SalidaInforme.h"
#include "reports/ui/ProgresoQt.h"

#include <QPointer>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QTextDocument;
class QWidget;

namespace abarrix {
class Prompter;
}

namespace abarrix::reports {

// The filled report as a QTextDocument (rich text; table header rows repeat on every page).
std::unique_ptr<QTextDocument> crearDocumento(const Documento& documento);

// Paper, orientation and margins of the template on `destino`; then every page laid out
// (reports/ui/Maqueta.h) and painted, numbered "Página n de m" at the foot when there is more than
// one, telling `progreso` how far it got. Throws InformeCancelado when it answers stop.
void pintarDocumento(const Documento& documento, QPagedPaintDevice& destino, Progreso* progreso = nullptr);

// The report saved as a PDF file, which appears only once whole: an existing file of that name
// stays as it was when writing fails or `progreso` answers stop (InformeCancelado is thrown
// then). False when the file cannot be written.
bool guardarPdf(const Documento& documento, const QString& archivo, Progreso* progreso = nullptr);

// The folder a report is saved in unless the user chooses another: the user's documents.
QString carpetaInformes();

// The preview's "Guardar" for one format: the save dialog opened in carpetaInformes() with the
// report's title as the file name, the file written by `guardar` with the progress shown, and the
// user told where it was saved (or that it could not be). False when nothing was saved.
using Guardar = std::function<bool(const Documento&, const QString&, Progreso*)>;
bool guardarComo(const Documento& documento, const QString& formato, const QString& extension,
                 const Guardar& guardar, Prompter& prompter, QWidget* padre);

// Reports on screen and paper: a maximised print preview (print, or save as PDF, XLSX or CSV), the
// default printer, and the wait cursor.
class SalidaQt : public SalidaInforme {
public:
    explicit SalidaQt(Prompter& prompter, QWidget* padre = nullptr);

    // The options dialog to close before a report appears.
    void setOpciones(QWidget* opciones) { m_opciones = opciones; }

    void esperaInicio() override;
    void esperaFin() override;
    Progreso* progreso() override { return &m_progreso; }
    void cerrarOpciones() override;
    void vistaPrevia(const Documento& documento) override;
    void imprimir(const Documento& documento, int copias) override;

private:
    Prompter& m_prompter;
    QPointer<QWidget> m_padre;
    QPointer<QWidget> m_opciones;
    ProgresoQt m_progreso;
};

}  // namespace abarrix::reports
