#pragma once

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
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
// In the layout every parameter is a tag by its name; each data set is a section of its rows
// ({{#name}}...{{/name}}) whose columns are tags by their (upper-case) names; numbers also come
// as NAME_miles (thousands grouped, "12.345"); {{hoy}} and {{ahora}} are the date and time of
// the run. <thead> rows of a table repeat on every page.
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

// The :Name placeholders of a statement, outside quoted literals, in order of appearance.
QStringList marcadoresSql(const QString& sql);

}  // namespace abarrix::reports
