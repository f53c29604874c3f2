/*
 * Builds and runs the two credit reports of the register: the detail of an open sale, sent to the
 * printer, and the customer's notebook lines, shown through the given output. Both fill a report
 * request with a template path under the application root and positional parameters, then pass it
 * to the report runner with the context's database. The printed one also takes its copy count from
 * the settings table.
 */
#include "credit/InformesCredito.h"

#include "credit/VentaCredito.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "reports/Informe.h"

#include <cmath>

namespace abarrix {

using reports::ValorParametro;

namespace {

QString plantillaDetalle(int venta)
{
    // Sales 2 and 3 have their own templates; 1 and any other number use DetalVta.rpt.
    return venta == 2 ? QStringLiteral("DetalVta2.rpt")
         : venta == 3 ? QStringLiteral("DetalVta3.rpt")
                      : QStringLiteral("DetalVta.rpt");
}

}  // namespace

int CopiasInforme(AppContext& ctx)
{
    const QVariant copias =
        ctx.db.scalar(QStringLiteral("select first 1 VALOR from VARIOS where ITEM = 'Copias'"));
    // The setting may be stored with decimals, and it is rounded to the nearest whole copy: 2.6
    // gives 3 copies.
    return copias.isNull() ? 1 : static_cast<int>(std::lround(copias.toDouble()));
}

void ImprimirDetalleVenta(AppContext& ctx, int venta, const ClienteCredito* cliente, const QString& total,
                          reports::SalidaInforme& salida)
{
    reports::PedidoInforme pedido;
    pedido.archivo = reports::rutaPlantilla(ctx.root, plantillaDetalle(venta));
    pedido.destino = reports::Destino::Impresora;
    pedido.copias = CopiasInforme(ctx);
    // The parameters are positional, so their order must match the template. With no customer, the
    // three customer fields go empty.
    pedido.parametros = {
        ValorParametro::texto(ctx.NombreLocal),
        ValorParametro::texto(cliente ? cliente->fono : QString()),
        ValorParametro::texto(cliente ? cliente->codInterno : QString()),
        ValorParametro::texto(cliente ? cliente->nombre : QString()),
        ValorParametro::numero(money::parse(total).value_or(0)),  // as the screen shows it: "3.000"
        ValorParametro::texto(ctx.CajaActual),
    };
    reports::ejecutarInforme(ctx.db, pedido, salida);
}

void MostrarInformeLibreta(AppContext& ctx, const QString& rut, const QString& nombre, const QString& deudaLibreta,
                           reports::SalidaInforme& salida)
{
    reports::PedidoInforme pedido;
    pedido.archivo = reports::rutaPlantilla(ctx.root, QStringLiteral("DetLibre.rpt"));
    pedido.parametros = {ValorParametro::texto(rut), ValorParametro::texto(nombre),
                         ValorParametro::texto(deudaLibreta)};
    reports::ejecutarInforme(ctx.db, pedido, salida);
}

}  // namespace abarrix
