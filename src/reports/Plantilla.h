#pragma once

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace abarrix::reports {

// A report template <root>/rpt/<Name>.rpt: a UTF-8 text file in sections.
//
//   # comment lines (outside the SQL and the layout)
//   [informe]                  titulo = ..., papel = A4 | Carta | Oficio | <ancho>x<alto> (mm),
//                              orientacion = vertical | horizontal, margen = <mm>
//   [parametros]               one "Name kind" per line, in the order callers give them;
//                              kinds: texto, numero, fecha, fechahora, hora
//   [datos <name>]             a select; parameters as :Name, always bound, never spliced;
//                              {filtro} marks where a filter goes
//   [filtro]                   the template's own filter (used unless the caller says otherwise)
//   [filtro <name>]            a further filter a caller may ask for by name
//   [diseño]                   the layout to the end of the file: HTML with Mustache tags
//
//   [formatos]                 one "NAME format" per line for columns and parameters of that name:
//                              dinero ("$ 10.000"), cantidad (its decimals, up to three), entero,
//                              fecha (dd/mm/yyyy), fechahora, hora
//   [totales <name>]           por = COLUMN (optional: rows grouped while it keeps its value)
//                              sumar = COLUMN, COLUMN ... (subtotals per group and grand totals)
//   [grafico <name>]           datos = <data set>, categoria = COLUMN, valor = COLUMN (summed per
//                              category), tipo = barras | torta | lineas, por = dia | hora
//                              (optional: a date-time category taken by day or by hour of day),
//                              titulo = ..., alto = <mm> (default 70)
//
// Data sets only read: a statement is a single select (or with ... select) that names no
// writing statement, generator or lock; the runner reads all of them in one snapshot that is
// never committed.
//
// In the layout every parameter is a tag by its name; each data set is a section of its rows
// ({{#name}}...{{/name}}) whose columns are tags by their (upper-case) names; numbers also come
// as NAME_miles (thousands grouped, "12.345"); {{hoy}} and {{ahora}} are the date and time of
// the run. A data set with [totales] also gives {{#name_grupos}} (each group: the grouping
// column, the sums, CUENTA and {{#filas}}) and {{#name_total}} (the sums and CUENTA of all rows).
// {{{grafico_<name>}}} places a chart (three braces: it is a picture, not text); the chart is
// drawn by the screens, and a run without them leaves its place empty.
// <thead> rows of a table repeat on every page.
enum class TipoParametro { Texto, Numero, Fecha, FechaHora, Hora };

QString nombreTipo(TipoParametro tipo);

struct DefParametro {
    QString nombre;
    TipoParametro tipo = TipoParametro::Texto;
};

struct Consulta {
    QString nombre;
    QString sql;
};

enum class Formato { Ninguno, Dinero, Cantidad, Entero, Fecha, FechaHora, Hora };

// Subtotals and grand totals of one data set.
struct Totales {
    QString por;  // empty: grand totals only
    QStringList sumar;
};

enum class TipoGrafico { Barras, Torta, Lineas };
enum class PorGrafico { Valor, Dia, Hora };

// A chart of one data set: the sum of a column for each value of another.
struct DefGrafico {
    QString nombre;
    QString datos;
    QString categoria;  // upper case
    QString valor;      // upper case
    TipoGrafico tipo = TipoGrafico::Barras;
    PorGrafico por = PorGrafico::Valor;
    QString titulo;
    double altoMm = 70;
};

struct Plantilla {
    QString archivo;
    QString titulo;
    QSizeF papelMm;  // empty: the printer's paper
    bool horizontal = false;
    double margenMm = 10;
    QList<DefParametro> parametros;
    QList<Consulta> datos;
    bool tieneFiltroPropio = false;
    QString filtroPropio;
    QMap<QString, QString> filtros;  // by lower-case name
    QMap<QString, Formato> formatos;  // by upper-case column or parameter name
    QMap<QString, Totales> totales;   // by lower-case data set name
    QList<DefGrafico> graficos;
    QString diseno;
};

// A template that cannot be used, or a report that cannot be run; the text names the file.
class ErrorInforme : public std::runtime_error {
public:
    explicit ErrorInforme(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje)
    {
    }
    QString mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

// Reads and checks a template file. Throws ErrorInforme naming the file.
Plantilla leerPlantilla(const QString& archivo);
// The same from its text; `archivo` only names it in messages.
Plantilla analizarPlantilla(const QString& texto, const QString& archivo);

// Why `sql` (a data set, or a filter when `filtro`) is not a plain read; empty when it is.
QString faltaLectura(const QString& sql, bool filtro);

// The :Name placeholders of a statement, outside quoted literals, in order of appearance.
QStringList marcadoresSql(const QString& sql);

}  // namespace abarrix::reports
