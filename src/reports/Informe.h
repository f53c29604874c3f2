#pragma once

#include "reports/Plantilla.h"
#include "reports/Progreso.h"
#include "reports/SalidaInforme.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QVariant>
#include <functional>
#include <mstch/mstch.hpp>
#include <optional>

namespace abarrix {
class Database;
class Prompter;
namespace platform {
class DataRoot;
}
}  // namespace abarrix

namespace abarrix::reports {

// One value handed to a template parameter by position, with its kind. A value of kind fecha,
// fechahora or hora may be a QDate/QDateTime/QTime or a text as typed in the options dialog
// (a date-time text is the date text, a blank and the time text; no time means midnight).
struct ValorParametro {
    TipoParametro tipo = TipoParametro::Texto;
    QVariant valor;

    static ValorParametro texto(const QString& v) { return {TipoParametro::Texto, v}; }
    static ValorParametro numero(double v) { return {TipoParametro::Numero, v}; }
    static ValorParametro fecha(const QVariant& v) { return {TipoParametro::Fecha, v}; }
    static ValorParametro fechaHora(const QVariant& v) { return {TipoParametro::FechaHora, v}; }
    static ValorParametro hora(const QVariant& v) { return {TipoParametro::Hora, v}; }
};

// A template opened, filled with its parameters and its data. Each generar() reads the data
// afresh.
class Informe {
public:
    explicit Informe(Database& db);

    // Opens a template file. Throws ErrorInforme naming the file when it is missing or broken.
    void abrir(const QString& archivo);
    const Plantilla& plantilla() const { return m_plantilla; }
    const QList<DefParametro>& parametros() const { return m_plantilla.parametros; }

    // The filter: unless told otherwise the template's own; cleared (none at all); or one the
    // template declares by name (throws ErrorInforme when it declares none such).
    void filtroPropio() { m_filtro.reset(); }
    void limpiarFiltro() { m_filtro = QString(); }
    void usarFiltro(const QString& nombre);

    // Parameter `indice` (0-based). Throws ErrorInforme when the index is outside the template's
    // list, the kind differs from the declared one, or the value cannot be read as that kind.
    void setParametro(int indice, const ValorParametro& valor);

    // The moment the report says it was made ({{hoy}}, {{ahora}}); unset: when generar() runs.
    void setMomento(const QDateTime& momento) { m_momento = momento; }

    // How many rows of a data set the layout is filled with at a time (whole groups, so a group
    // larger than that goes at once), where the layout shows its rows in a section standing on
    // lines of its own at the top level ({{#name}} or {{#name_grupos}}); other sections get all
    // rows at once. 0: every section all rows at once. The text is the same either way.
    void setFilasPorTrozo(int filas) { m_filasPorTrozo = filas; }
    // The most rows the last generar() held at once as values of the layout.
    qsizetype picoFilas() const { return m_picoFilas; }

    // Runs the queries with the parameters bound, all in one snapshot of the database that is
    // rolled back afterwards (or in the caller's transaction when one is open), and fills the
    // layout with the formats, groups and totals the template asks for. Throws ErrorInforme for
    // a parameter not set or a total of a column the data lacks, DbError for the database, and
    // InformeCancelado when `progreso` (told of the rows read) answers stop.
    Documento generar(Progreso* progreso = nullptr);

private:
    // A piece of the layout: text filled at once, or a section over the rows of data set
    // `datos` (its groups when `grupos`) filled a few rows at a time.
    struct Trozo {
        QString texto;
        QString datos;
        bool grupos = false;
    };

    QString sqlConFiltro(const QString& sql) const;
    TablaInforme leerDatos(const Consulta& consulta, bool porTrozos, mstch::map& contexto, Progreso* progreso);
    QList<int> mostradas(const TablaInforme& tabla) const;
    mstch::map mapaFila(const TablaInforme& tabla, const QVariantList& valores, const QList<int>& columnas) const;
    QVariant valorSql(const QString& nombre) const;
    QList<Trozo> trozos() const;
    void llenarTrozo(const Trozo& trozo, const QList<TablaInforme>& tablas, mstch::map& contexto, QString& html);
    void retener(qsizetype filas) { m_picoFilas = std::max(m_picoFilas, filas); }

    Database& m_db;
    Plantilla m_plantilla;
    QList<std::optional<QVariant>> m_valores;  // converted, by position
    std::optional<QString> m_filtro;           // unset: the template's own; empty: none
    // The names the layout's tags use, and those it opens as sections ({{#name}}): a row keeps
    // only the values its layout can show.
    QSet<QString> m_usadas;
    QSet<QString> m_secciones;
    QDateTime m_momento;
    int m_filasPorTrozo = 500;
    qsizetype m_picoFilas = 0;
};

// True for a value of any numeric type the database gives.
bool esNumero(const QVariant& v);

// A value as a report shows it in `formato`; Ninguno: numbers plain ("0" or "0.00"), dates
// dd/mm/yyyy (with hh:mm when not midnight), times hh:mm.
QString textoInforme(const QVariant& valor, Formato formato);

enum class Destino { Ventana, Impresora };

// A report run as every screen asks for one: the template, its parameters by position, the
// filter, and where it goes.
struct PedidoInforme {
    QString archivo;
    QList<ValorParametro> parametros;
    enum class Filtro { Propio, Ninguno, Nombrado } filtro = Filtro::Propio;
    QString nombreFiltro;
    Destino destino = Destino::Ventana;
    int copias = 1;
    QDateTime momento;  // unset: now
    QString pieHtml;    // HTML the caller adds at the end of the body (a receipt's stamp)
};

// The template opened, its parameters checked and set, the filter chosen, as `pedido` asks.
// Throws ErrorInforme.
void cargarPedido(Informe& informe, const PedidoInforme& pedido);

// The template opened, its parameters checked and set, the filter chosen, and the report filled,
// telling `progreso` of the rows read.
Documento llenarInforme(Database& db, const PedidoInforme& pedido, Progreso* progreso = nullptr);

// The report runner: wait cursor on (and off again whatever happens), the template opened, its
// parameter list checked against the values, the filter set, fresh data read, the options dialog
// closed, then a maximised preview or the printout with the copies asked for; the output's
// progress told of the work. Throws ErrorInforme, DbError or InformeCancelado; nothing is shown
// then.
void ejecutarInforme(Database& db, const PedidoInforme& pedido, SalidaInforme& salida);

// Runs `informe`, telling the user through `prompter` why a report could not be made; false then,
// and silently false when the user stopped it.
bool informarFallas(Prompter& prompter, const std::function<void()>& informe);

// <root>/rpt/<nombre>, found whatever the letter case of the file.
QString rutaPlantilla(const platform::DataRoot& root, const QString& nombre);

// Copies every template shipped with the program into <root>/rpt where the shop has none of
// that name (a shop's edited template is never replaced). Throws ErrorInforme when one cannot be
// copied.
void instalarPlantillas(const platform::DataRoot& root);

}  // namespace abarrix::reports
