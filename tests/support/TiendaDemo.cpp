/*
 * Fills the database with the sample shop, registers "PCDEMO", stores its number in ctx, seeds its
 * counters and loads its settings.
 */
#include "TiendaDemo.h"

#include "catalogue/Demo.h"
#include "foundation/APICaja.h"
#include "foundation/Settings.h"
#include "foundation/Startup.h"

namespace abarrix::test {

TiendaDemo::TiendaDemo()
{
    Database& db = base.db();
    demo::llenarTienda(db, [](const QString& clave) { return clave; });
    ctx.CajaActual = RegistrarCaja(db, QStringLiteral("PCDEMO"));
    ctx.NumeroCajaActual = CajaPorNombre(db, ctx.CajaActual)->numero;
    SembrarCorrelativos(db, ctx.CajaActual);
    ActualizaVarios(ctx);
}

}  // namespace abarrix::test
