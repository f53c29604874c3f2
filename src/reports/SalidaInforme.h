#pragma once

#include <QSizeF>
#include <QString>

namespace abarrix::reports {

// A filled report, ready to be shown or printed: rich text (HTML) for QTextDocument, with the
// page the template asks for.
struct Documento {
    QString archivo;        // the template it was filled from
    QString titulo;         // window caption and print job name
    QString html;
    QSizeF papelMm;         // paper size in millimetres; empty: the printer's own
    bool horizontal = false;
    double margenMm = 10;
};

// Where the report runner sends a report. The program's implementation shows a maximised print
// preview or prints through Qt (reports/ui/SalidaQt.h); tests record what they are given.
class SalidaInforme {
public:
    virtual ~SalidaInforme() = default;

    // The wait cursor, on while data is read and the report is filled.
    virtual void esperaInicio() = 0;
    virtual void esperaFin() = 0;
    // Closes the report options dialog if it is still open, just before the report appears.
    virtual void cerrarOpciones() {}
    // A maximised preview from which the user may print or save a PDF.
    virtual void vistaPrevia(const Documento& documento) = 0;
    // Straight to the default printer. Throws ErrorInforme when it cannot print.
    virtual void imprimir(const Documento& documento, int copias) = 0;
};

}  // namespace abarrix::reports
