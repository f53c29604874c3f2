#pragma once

#include "sales/RegistroVenta.h"

#include <QString>
#include <optional>

namespace abarrix {

class Database;

// A customer as the credit sale and the debt payment see them: data, limits and both debts.
struct ClienteCredito {
    QString rut;
    QString nombre;
    QString direccion;
    QString fono;
    QString codInterno;
    int tipoCredito = 3;
    int estadoCredito = 3;
    double maxBoleta = 0;
    double maxLibreta = 0;
    double deudaBoleta = 0;
    double deudaLibreta = 0;
};

// The customer whose RUT, internal code or bar code is `codigo`, in that order. No value when
// there is none; `sinTotales` is set when the customer has no debt totals row.
std::optional<ClienteCredito> BuscarClienteCredito(Database& db, const QString& codigo, bool* sinTotales = nullptr);

// Takes the customer's debt totals row until the transaction ends, so a payment or credit at
// another register waits for it. False when the customer has no totals row. Throws DbError.
bool BloquearTotalesDeuda(Database& db, const QString& rut);

// Recomputes and stores a customer's notebook debt from its lines: DEUDALIBRETA the sum of the
// subtotals (0 when negative) unless `precioActual`, AUXDDLIB the lines at today's prices
// (lines of products no longer sold count nothing). Returns the debt to show and use.
double RecalcularDeudaLibreta(Database& db, const QString& rut, bool precioActual = false);

// The customer looked up and, when it has its totals row, its notebook debt recomputed, both in
// one transaction. Throws DbError.
std::optional<ClienteCredito> ClienteConDeudaLibreta(Database& db, const QString& codigo, bool precioActual,
                                                     bool* sinTotales);

// Credit of the operation: 0 receipt, 1 notebook, 2 mixed (part cash, part receipt credit).
// The refusal for a customer asked for credit of this kind on a sale of `total`; empty when
// the customer may buy. The mixed kind's amount is checked with its credit part.
QString RechazoCredito(const ClienteCredito& c, int tipoCreditoVenta, double total);
// The refusal for the credit part typed for a mixed payment; empty and `parte` set when valid.
QString RechazoParteCredito(const ClienteCredito& c, const QString& texto, double total, double* parte);

// What the credit registration needs, beside the sale itself.
struct DatosCredito {
    double DESCUENTOTOT = 0;  // the sale discount with its sign changed
    QString RUT;
    int CAJA = 0;
    double TOTAL = 0;
    QString REPRES;
    int TEMPORAL = 1;
    int TIPO = 0;          // operation kind: 0 sale, 7 credit return
    int TIPOCREDITO = 0;   // TipoCreditoVenta
    int TIPOPAGO = 2;      // 0 Mesa, 1 Contado, 2 Crédito, 3 Ctdo/Crdto
    double PARTE = 0;      // credit part of a mixed payment
};

// Records the debt of a sale already recorded in the current transaction. Throws DbError.
void RegistraCredito(Database& db, const DatosCredito& credito, int nroOperVta);
// Records the sale and its debt in one transaction: both or neither. The customer's kind, state
// and limits are checked again inside it, on the debt as it stands once their totals row is
// taken; a refusal throws DbError with the same text the credit screen gives. `ademas` runs in
// the same transaction after the debt is recorded. Throws DbError.
VentaRegistrada RegistraVentaCredito(Database& db, const DatosRegistroVenta& venta, const DatosCredito& credito,
                                     const std::function<void(Database&, const VentaRegistrada&)>& ademas = {});

}  // namespace abarrix
