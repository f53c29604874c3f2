#pragma once

#include <QString>

namespace abarrix {

struct AppContext;

// Which debt a customer pays: the receipt debt, the notebook, or both.
enum class TipoDeuda { Boleta = 0, Libreta = 1, BolLib = 2 };

// When an amount is checked: at Enter, at PAGAR before it was accepted, or at PAGAR after it
// was accepted and then changed.
enum class MomentoPago { Enter, PagarSinAceptar, PagarCambiado };

// The refusal for amount `a` against receipt debt `b` and notebook debt `l`; empty when valid.
QString RechazoPago(TipoDeuda tipo, double a, double b, double l, MomentoPago momento = MomentoPago::Enter);
// The debt left after paying `a`.
double SaldoDeuda(TipoDeuda tipo, double a, double b, double l);

// The customer's debt totals after a payment.
struct Asignacion {
    double deudaBoleta = 0;
    double deudaLibreta = 0;
    bool cierraLibreta = false;  // the notebook lines are removed
};
// Allocates payment `a`: `deudaBoleta`/`deudaLibreta` as stored, `l` the notebook debt shown.
// A notebook payment closes the notebook (nothing more owed on it); its unpaid rest becomes
// receipt debt.
Asignacion AsignarPago(TipoDeuda tipo, double a, double deudaBoleta, double deudaLibreta, double l);

// Records a payment whole, in one transaction: the debt totals, the closed notebook, the cash
// received (code 16 for the notebook, 15 otherwise), a receipt-debt movement and the OPDEUDA row.
// Returns the debt totals it left. Throws DbError and changes nothing when any part fails.
Asignacion RegistrarPagoDeuda(AppContext& ctx, const QString& rut, TipoDeuda tipo, double a, double l);

// What the cashier is told once a payment is recorded: what was paid, what is left of each debt
// and, when a notebook was closed before it was paid in full, that its rest moved to the
// receipt debt. `l` is the notebook debt shown before the payment.
QString ConfirmacionPago(TipoDeuda tipo, double a, double l, const Asignacion& quedan);

}  // namespace abarrix
