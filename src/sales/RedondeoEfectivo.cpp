/*
 * Implements the cash rounding setting: it stores the switch, tells cash apart from other means of
 * payment, works out what a cash payment is rounded by and posts that difference to the register.
 * RedondeoDelPago gives the amount the change screen adds to the total, and RegistrarRedondeo
 * records it in the caller's transaction.
 */
#include "sales/RedondeoEfectivo.h"

#include "data/Database.h"
#include "foundation/Money.h"
#include "foundation/ValoresIniciales.h"

namespace abarrix {

void GuardarRedondeoEfectivo(Database& db, bool activo)
{
    Transaction t(db);
    GrabarValorVarios(db, {kTipoRedondeoEfectivo, QStringLiteral("RedondeoEfectivo"), activo ? 1.0 : 0.0});
    t.commit();
}

bool EsPagoEnEfectivo(const QString& medio)
{
    const QString m = medio.trimmed();
    return m.isEmpty() || m == QLatin1String("EFECTIVO");
}

double RedondeoDelPago(bool activo, const QString& medio, double total)
{
    if (!activo || !EsPagoEnEfectivo(medio))
        return 0;
    // Adding 0.0 turns a negative zero from the subtraction into plain zero, so an already round
    // total reports 0 rather than -0.
    return money::roundCash(total) - total + 0.0;
}

void RegistrarRedondeo(Database& db, int nroOperacion, int caja, double montoCaja, const QString& usuario)
{
    // A zero rounding posts no movement, so exact totals leave the register's balance untouched.
    if (montoCaja == 0)
        return;
    db.exec(QStringLiteral("execute procedure REDONDEOCAJA(:n, :caja, :monto, :usuario)"),
            {{QStringLiteral("n"), nroOperacion},
             {QStringLiteral("caja"), caja},
             {QStringLiteral("monto"), montoCaja},
             {QStringLiteral("usuario"), usuario}});
}

}  // namespace abarrix
