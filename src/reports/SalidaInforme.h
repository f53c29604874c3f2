#pragma once

#include "reports/FilasTabla.h"
#include "reports/Plantilla.h"
#include "reports/Progreso.h"

#include <QPair>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace abarrix::reports {

// The rows one data set of a report read, as the database gave them (for spreadsheets).
struct TablaInforme {
    QString nombre;
    QStringList columnas;
    FilasTabla filas;
};

// A chart of a filled report: its points in order, drawn by the screens where the layout has
// <img src="grafico:<nombre>">.
struct Grafico {
    QString nombre;
    QString titulo;
    TipoGrafico tipo = TipoGrafico::Barras;
    QList<QPair<QString, double>> puntos;
};

// A filled report, ready to be shown or printed: rich text (HTML) for QTextDocument, with the
// page the template asks for; and the values it was filled with, for exports.
struct Documento {
    QString archivo;        // the template it was filled from
    QString titulo;         // window caption and print job name
    QString html;
    QSizeF papelMm;         // paper size in millimetres; empty: the printer's own
    bool horizontal = false;
    double margenMm = 10;
    QList<QPair<QString, QVariant>> parametros;  // by position, converted to their kinds
    QList<TablaInforme> tablas;                  // in the template's order
    QMap<QString, Formato> formatos;             // the template's, by upper-case name
    QList<Grafico> graficos;
};

// Where the report runner sends a report. The program's implementation shows a maximised print
// preview or prints through Qt (reports/ui/SalidaQt.h); tests record what they are given.
class SalidaInforme {
public:
    virtual ~SalidaInforme() = default;

    // The wait cursor, on while data is read and the report is filled.
    virtual void esperaInicio() = 0;
    virtual void esperaFin() = 0;
    // Where long work says how far it got; none: nothing shown.
    virtual Progreso* progreso() { return nullptr; }
    // Closes the report options dialog if it is still open, just before the report appears.
    virtual void cerrarOpciones() {}
    // A maximised preview from which the user may print or save a PDF.
    virtual void vistaPrevia(const Documento& documento) = 0;
    // Straight to the default printer. Throws ErrorInforme when it cannot print.
    virtual void imprimir(const Documento& documento, int copias) = 0;
};

}  // namespace abarrix::reports
