/*
 * Checks, allocates and records a customer's debt payment. RechazoPago and SaldoDeuda judge an
 * amount against the debts on screen before anything is stored. RegistrarPagoDeuda then locks the
 * customer's totals, checks that the notebook debt still matches what was shown, lets AsignarPago
 * split the payment, and writes totals, notebook lines, a receipt-debt movement, cash and an
 * OPDEUDA row inside one transaction. ConfirmacionPago words the result from the Asignacion that
 * RegistrarPagoDeuda returned. deudaDe is the one place that decides which debt each kind of
 * payment is measured against.
 */
#include "credit/CancelaCredito.h"

#include "credit/VentaCredito.h"
#include "data/Database.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

namespace abarrix {

namespace {

// Cash-movement codes for AjustarCajaEnCurso: 16 is used only for a notebook-only payment, and
// both receipt and combined payments use 15.
constexpr int kPagoBoleta = 15;
constexpr int kPagoLibreta = 16;

// For BolLib the measure is the sum, so b 50 and l 80 give 130. The final zero is reached only by
// a value outside the three enumerators.
double deudaDe(TipoDeuda tipo, double b, double l)
{
    switch (tipo) {
    case TipoDeuda::Boleta: return b;
    case TipoDeuda::Libreta: return l;
    case TipoDeuda::BolLib: return b + l;
    }
    return 0;
}

}  // namespace

QString RechazoPago(TipoDeuda tipo, double a, double b, double l, MomentoPago momento)
{
    const double deuda = deudaDe(tipo, b, l);
    // An amount passes only when there is some debt and 0 < a <= debt. With b 100, an amount of
    // 100 passes while 150 or 0 is refused, and any amount is refused when the debt is 0.
    if (deuda != 0 && a > 0 && a <= deuda)
        return {};
    switch (tipo) {
    case TipoDeuda::Boleta:
        return QStringLiteral("Debe ingresar un monto mayor a 0 y menor o igual a la Deuda Boleta.");
    case TipoDeuda::Libreta:
        return momento == MomentoPago::PagarCambiado
                   ? QStringLiteral("De ingresar un monto mayor a 0 y menor o igual a la Deuda Libreta.")
                   : QStringLiteral("Debe ingresar un monto mayor a 0 y menor o igual a la Deuda Libreta.");
    case TipoDeuda::BolLib:
        switch (momento) {
        case MomentoPago::Enter:
            return QStringLiteral("Debe ingresar un monto mayor a 0 y menor a la Deuda Bol./Lib.");
        case MomentoPago::PagarSinAceptar:
            return QStringLiteral("Debe ingresar un monto mayor a 0 y menor o igual a la Deuda Bol./Lib.");
        case MomentoPago::PagarCambiado:
            return QStringLiteral("De ingresar un monto mayor a 0 y menor o igual a la Deuda Bol./Lib.");
        }
    }
    return {};
}

// The result is not clamped: BolLib with b 50, l 80 and a 100 leaves 30, and only amounts
// RechazoPago accepts keep it at zero or above.
double SaldoDeuda(TipoDeuda tipo, double a, double b, double l) { return deudaDe(tipo, b, l) - a; }

// parcial is measured against the stored receipt debt plus the shown notebook debt l, not the
// stored notebook total. For Boleta with deudaBoleta 100 and a 30 the result is {70, deudaLibreta,
// false}. For Libreta with deudaBoleta 50, l 80 and a 30 the result is {100, 0, true}, because the
// unpaid 50 joins the receipt debt.
Asignacion AsignarPago(TipoDeuda tipo, double a, double deudaBoleta, double deudaLibreta, double l)
{
    const bool parcial = a < deudaDe(tipo, deudaBoleta, l);
    // A closed notebook owes nothing more: with debts at today's prices the stored notebook
    // total may differ from what was paid, and its lines are gone.
    switch (tipo) {
    case TipoDeuda::Boleta:
        return {money::round(parcial ? deudaBoleta - a : 0), deudaLibreta, false};
    case TipoDeuda::Libreta:
        return {money::round(parcial ? deudaBoleta + (l - a) : deudaBoleta), 0, true};
    case TipoDeuda::BolLib:
        // With deudaBoleta 50, l 80 and a 100 the result is {30, 0, true}. Paying the full 130
        // gives {0, 0, true}. When l is 0 the stored notebook total is kept and nothing closes.
        if (parcial)
            return {money::round(deudaBoleta + l - a), 0, l != 0};
        return {0, l != 0 ? 0 : deudaLibreta, l != 0};
    }
    return {deudaBoleta, deudaLibreta, false};
}

Asignacion RegistrarPagoDeuda(AppContext& ctx, const QString& rut, TipoDeuda tipo, double a, double l)
{
    Database& db = ctx.db;
    // The cash balance is read before the transaction opens; the new balance is passed further
    // down as antes + a.
    const double antes = SaldoCaja(db, ctx.NumeroCajaActual);
    const QDateTime ahora = QDateTime::currentDateTime();
    Transaction trx(db);
    if (!BloquearTotalesDeuda(db, rut))
        throw DbError(QStringLiteral("Cliente No se registra en totales. Contacte su distribuidor."));
    // Paying the notebook removes all its lines: they must be the ones whose debt was shown.
    if (std::abs(RecalcularDeudaLibreta(db, rut, ctx.DeudaPrecioActual) - l) > 0.005)
        throw DbError(QStringLiteral("La deuda libreta del cliente cambió en otra caja. Consulte nuevamente al cliente."));
    // The totals are read after the notebook check, so the allocation works from the row as this
    // transaction sees it.
    QSqlQuery q = db.exec(QStringLiteral("select coalesce(DEUDABOLETA, 0), coalesce(DEUDALIBRETA, 0) from TOTDEUDA "
                                         "where RUT = :r"),
                          {{"r", rut}});
    q.next();
    const double boleta = q.value(0).toDouble();
    const double libreta = q.value(1).toDouble();
    q.finish();
    const Asignacion nueva = AsignarPago(tipo, a, boleta, libreta, l);
    // AUXDDLIB is zeroed only when the notebook closes; otherwise it keeps its value.
    db.exec(QStringLiteral("update TOTDEUDA set DEUDABOLETA = :b, DEUDALIBRETA = :l, "
                           "AUXDDLIB = iif(:cierra = 1, 0, AUXDDLIB) where RUT = :r"),
            {{"b", nueva.deudaBoleta}, {"l", nueva.deudaLibreta}, {"cierra", nueva.cierraLibreta ? 1 : 0}, {"r", rut}});
    if (nueva.cierraLibreta)
        db.exec(QStringLiteral("delete from TRXDDLIB where RUT = :r"), {{"r", rut}});
    // The receipt debt moves only through TRXDDBOL rows, so its total can always be re-added.
    if (nueva.deudaBoleta != boleta)
        db.exec(QStringLiteral("insert into TRXDDBOL (RUT, NROOPERVTA, FECHA, HORA, TIPOOPERACION, MONTO) "
                               "values (:r, 0, :f, :f, 1, :m)"),
                {{"r", rut}, {"f", ahora}, {"m", nueva.deudaBoleta - boleta}});
    AjustarCajaEnCurso(db, ahora.date().toString(QStringLiteral("dd/MM/yyyy")),
                       ahora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                       tipo == TipoDeuda::Libreta ? kPagoLibreta : kPagoBoleta, ctx.NumeroCajaActual, antes + a,
                       antes, ctx.UsuarioAutoriza, QString(), QString(), a);
    // MONTOINI is the receipt debt plus the shown notebook debt; MONTOFIN drops l once the
    // notebook closed. For example, boleta 50, l 80 and a Libreta payment of 30 give 130 and 100.
    db.exec(QStringLiteral("insert into OPDEUDA (NROOPERDEUDA, NROOPERVTA, RUT, FECHA, HORA, TIPOOPERACION, "
                           "TIPOCREDITO, MONTO, MONTOINI, MONTOFIN) values (next value for GEN_NROOPERDEUDA, 0, "
                           ":r, :d, :f, 1, 0, :m, :ini, :fin)"),
            {{"r", rut},
             {"d", QDateTime(ahora.date(), QTime(0, 0))},
             {"f", ahora},
             {"m", a},
             {"ini", boleta + l},
             {"fin", nueva.deudaBoleta + (nueva.cierraLibreta ? 0 : l)}});
    // Every write above comes before this commit, so a throw anywhere earlier leaves it uncalled.
    trx.commit();
    return nueva;
}

QString ConfirmacionPago(TipoDeuda tipo, double a, double l, const Asignacion& quedan)
{
    QString texto = QStringLiteral("Pago registrado: %1.\nQueda Deuda Boleta: %2, Deuda Libreta: %3.")
                        .arg(money::formatPesos(a), money::formatPesos(quedan.deudaBoleta),
                             money::formatPesos(quedan.deudaLibreta));
    // A Libreta payment of 30 against l 80 reports a rest of 50. The combined case states no
    // amount, because the rest is already part of quedan.deudaBoleta.
    if (tipo == TipoDeuda::Libreta && a < l)
        texto += QStringLiteral("\nLa libreta quedó cerrada: su saldo de %1 pasó a la Deuda Boleta.")
                     .arg(money::formatPesos(l - a));
    else if (tipo == TipoDeuda::BolLib && quedan.cierraLibreta && quedan.deudaBoleta > 0)
        texto += QStringLiteral("\nLa libreta quedó cerrada: lo que queda se suma a la Deuda Boleta.");
    return texto;
}

}  // namespace abarrix
