#pragma once

#include "reports/CatalogoInformes.h"

#include <QByteArray>
#include <QStringList>

namespace abarrix::reports {

// A report asked for on the command line:
//   abarrix informe <plantilla> [--desde D] [--hasta D] [--caja C] [--familia F] [--codigo X] -o ARCHIVO
// (.pdf, .csv or .xlsx)
// Dates dd/mm/yyyy as the options dialog takes them (today when not given); the file's ending
// says the format.
struct PedidoLinea {
    enum class Formato { Pdf, Csv, Xlsx };
    InformeCatalogo informe = InformeCatalogo::MovimientosCaja;
    EleccionInforme eleccion;
    QString desde;
    QString hasta;
    QString caja;    // empty: this PC's register
    QString codigo;
    QString salida;
    Formato formato = Formato::Pdf;
};

// The arguments after "informe". Throws ErrorInforme with what is wrong.
PedidoLinea leerPedidoLinea(const QStringList& argumentos);

// The report options of `ctx` as the options dialog would leave them for this request.
void opcionesDeLinea(AppContext& ctx, const PedidoLinea& pedido);

// The report as CSV (";" between fields, UTF-8, "." for decimals, dates dd/mm/yyyy): each data
// set as a block headed by its name and columns; a report without data sets gives its
// parameters as name;value lines.
QByteArray csvInforme(const Documento& documento);

// csvInforme() saved to `archivo`, which appears only once whole. False when it cannot be written.
bool guardarCsv(const Documento& documento, const QString& archivo);

inline constexpr auto kUsoInforme =
    "Uso: abarrix informe <plantilla> [--desde dd/mm/aaaa] [--hasta dd/mm/aaaa] [--caja CAJA] "
    "[--familia FAMILIA] [--codigo CODIGO] -o ARCHIVO.pdf|.csv|.xlsx";

}  // namespace abarrix::reports
