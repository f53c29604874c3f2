#pragma once

#include "reports/Informe.h"

#include <QList>
#include <QString>
#include <optional>

namespace abarrix {
struct AppContext;
}

namespace abarrix::reports {

// Every report of the reports menu, its further reports, the receipts menu and the warehouse menu.
enum class InformeCatalogo {
    MovimientosCaja,
    MovimientosStock,
    AjustesStock,
    Descuentos,
    AjustesCaja,
    CuadroMercaderia,
    ProductosVendidos,
    ListadoProveedores,
    ComprasRealizar,
    ComprasTotalizadas,
    ListadoCompras,
    DetalleOperacion,
    CartolaCliente,
    VariosDeudores,
    UtilidadesPeriodo,
    VentasBrutas,
    Inventario,
    Codificacion,
    UtilidadesProducto,
    Ranking,
    VentasFamilia,
    VentasPorBoleta,
    DetallePorBoleta,
    DetalleVentas,
    ResumenVentasFamilia,
    InventarioTotalizado,  // the warehouse menu's: one family, or every family totalled
    ListaCompras,
};

// How a report is asked for: the options dialog's mode (none: no dialog) and title, the
// template(s) it fills and the message of a cancelled dialog.
struct DefInforme {
    InformeCatalogo id;
    std::optional<int> modo;
    QString titulo;
    QStringList plantillas;  // CompNeg.rpt / CompSala.rpt by the choice; otherwise one
    QString anulado;
};

const DefInforme& definicion(InformeCatalogo id);
const QList<DefInforme>& catalogoInformes();
// The report that fills template `plantilla` (any letter case, with or without ".rpt"), and
// the choice that selects it.
std::optional<QPair<InformeCatalogo, int>> informePorPlantilla(const QString& plantilla);

// What the options dialog gave beyond the report options of the context.
struct EleccionInforme {
    int indice = 0;      // the choice list ("Tipo de Cuadro:", "Rango Boleta:" ...)
    QString familia;     // "TODAS" or a family
};

// A report ready to run, a message instead of it, or both (a message, then the report).
struct InformePreparado {
    std::optional<PedidoInforme> pedido;
    QString mensaje;
};

// Work the menu does before it opens the dialog: the merchandise table and the sales by
// family start empty. Throws DbError.
void antesDelDialogo(AppContext& ctx, InformeCatalogo id);

// The report's data prepared (work tables, procedures, totals) and its template request built
// from the report options of `ctx` and the dialog's choices. Throws DbError or ErrorInforme.
InformePreparado prepararInforme(AppContext& ctx, InformeCatalogo id, const EleccionInforme& eleccion);

// The ranking's data for the period and family of the options. Throws DbError.
void generarRanking(AppContext& ctx, const QString& familia);

inline constexpr auto kSinCaja = "Debe eliger un nombre de Caja";
inline constexpr auto kSinInfoCaja = "No existe información para el periodo consultado";
inline constexpr auto kSinInfoPeriodo = "No existe información para el período consultado.";
inline constexpr auto kProductoIncorrecto = "Código de producto incorrecto.";
inline constexpr auto kSinInfoStock = "No se registra información para el período y producto consultado.";
inline constexpr auto kOperacionNoExiste = "El Número de operación no existe, no puede mostrar reporte.";
inline constexpr auto kClienteNoExiste = "El Código de Vendedor no existe, no puede mostrar reporte.";
inline constexpr auto kFamiliaSinProductos = "No Existen productos para la Familia Seleccionada.";
inline constexpr auto kTodos = "-4000";

}  // namespace abarrix::reports
