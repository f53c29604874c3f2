#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace abarrix {
class Database;
}

namespace abarrix::reports {

// The entry fields of the report options dialog, in the order Enter walks them (hidden ones are
// skipped; after the last visible one comes "OK").
enum class CampoOpciones { FechaDesde, HoraDesde, FechaHasta, HoraHasta, Codigo, Eleccion, Familia, Caja };

enum class BusquedaCodigo { Ninguna, Productos, Clientes };

// What the dialog shows in one mode.
struct DisenoOpciones {
    bool fechas = false;
    bool horas = false;
    bool codigo = false;
    bool eleccion = false;
    bool familia = false;
    bool caja = false;
    bool cargarFamilias = false;  // modes that read the family list, shown or not
    QString horaDesde;            // the time fields' texts when shown
    QString horaHasta;
    QString etiquetaCodigo;
    bool codigoSoloLectura = false;
    bool ayudaVendedores = false;  // hint Expli1
    bool ayudaProducto = false;    // hint Expli2
    BusquedaCodigo busqueda = BusquedaCodigo::Ninguna;  // what "+" in the code field looks for
    QString etiquetaEleccion;
    QStringList elecciones;
    std::optional<CampoOpciones> foco;  // none: "OK"

    bool visible(CampoOpciones campo) const;
};

// The layout of mode `modo`. `mostrarHoras` and `ocultarCaja` are the callers' switches of mode
// 50; `ahora` gives mode 31 its times.
DisenoOpciones disenoOpciones(int modo, bool mostrarHoras, bool ocultarCaja, const QTime& ahora);

// The field Enter moves to from `campo`; none means "OK".
std::optional<CampoOpciones> siguienteCampo(const DisenoOpciones& diseno, CampoOpciones campo);

// Family list of the dialog: "TODAS", then every family (VARIOS rows of TIPOITEM 2) in table
// order. Throws DbError.
QStringList familiasInforme(Database& db);

inline constexpr auto kFamiliaTodas = "TODAS";
inline constexpr auto kMensajeFecha =
    "Formato de Fecha incorrecto. Debe ser fecha válida en formato dd/mm/aa (día/mes/año).";
inline constexpr auto kMensajeHora =
    "Formato de Hora incorrecto. Debe ser hora válida en formato hh/mm/ss (hora/minuto/segundo).";
inline constexpr auto kMensajeOperacion = "Debe ingresar un Número de Operación y presionar ENTER.";
inline constexpr auto kRecuerdeEnter = "Recuerde presionar ENTER para confirmar cada dato";
inline constexpr auto kInformeAnulado = "Emisión de Informe Anulada.";

}  // namespace abarrix::reports
