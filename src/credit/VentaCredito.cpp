/*
 * Reads credit customers, keeps their notebook debt up to date and decides whether a credit sale,
 * or its credit part, may go ahead. It then records a credit sale together with its debt. Lookups
 * read the customer master joined to the debt totals row, and the notebook debt is recomputed from
 * its lines and written back into that row. RegistraVentaCredito hooks into the sale registration.
 * Before the sale it locks the customer's totals row and repeats the limit checks on the current
 * debt. After the sale it records the debt with the new operation number and runs the caller's
 * extra step.
 */
#include "credit/VentaCredito.h"

#include "data/Database.h"
#include "foundation/Money.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

// One sale may take a customer this much over the limit, never start over it.
constexpr double kTolerancia = 2000;
// DatosCredito::TIPO of a credit return.
constexpr int kDevolucionCredito = 7;

QString sobregiro(double deuda, double monto, double maximo)
{
    // The text gives the amount over the limit. For example, a debt of 9000, a sale of 6000 and a
    // limit of 12000 give 3000.
    return QStringLiteral("Cliente se sobregira en  $ ") + money::format(deuda + monto - maximo) +
           QStringLiteral(" .");
}

}  // namespace

std::optional<ClienteCredito> ClienteConDeudaLibreta(Database& db, const QString& codigo, bool precioActual,
                                                     bool* sinTotales)
{
    // The lookup and the recompute share one transaction, so the stored notebook debt and the
    // returned customer come from the same reading.
    Transaction trx(db);
    std::optional<ClienteCredito> c = BuscarClienteCredito(db, codigo, sinTotales);
    // The recompute updates the totals row, so it is skipped when that row is missing. Because
    // this line reads sinTotales, it must not be null.
    if (c && !*sinTotales)
        c->deudaLibreta = RecalcularDeudaLibreta(db, c->rut, precioActual);
    trx.commit();
    return c;
}

bool BloquearTotalesDeuda(Database& db, const QString& rut)
{
    // The row stays locked until the transaction ends. A null result means the customer has no
    // totals row.
    return !db.scalar(QStringLiteral("select RUT from TOTDEUDA where RUT = :r with lock"), {{"r", rut}}).isNull();
}

double RecalcularDeudaLibreta(Database& db, const QString& rut, bool precioActual)
{
    const double subtotales =
        db.scalar(QStringLiteral("select coalesce(sum(SUBTOTAL), 0) from TRXDDLIB where RUT = :r"), {{"r", rut}})
            .toDouble();
    // Each line is valued at its quantity times today's sale price.
    const double actual =
        db.scalar(QStringLiteral("select coalesce(sum(l.CANTIDAD * p.PRECIOVENTA), 0) from TRXDDLIB l "
                                 "join MAESPRDT p on p.CODIDBASICO = l.CODIDPROD where l.RUT = :r"),
                  {{"r", rut}})
            .toDouble();
    // With precioActual, only AUXDDLIB is written and today's value is returned, so DEUDALIBRETA
    // stays as it was stored.
    if (precioActual) {
        db.exec(QStringLiteral("update TOTDEUDA set AUXDDLIB = :a where RUT = :r"), {{"a", actual}, {"r", rut}});
        return actual;
    }
    // Subtotals that sum to -500 are stored and returned as 0.
    const double deuda = std::max(0.0, subtotales);
    db.exec(QStringLiteral("update TOTDEUDA set DEUDALIBRETA = :d, AUXDDLIB = :a where RUT = :r"),
            {{"d", deuda}, {"a", actual}, {"r", rut}});
    return deuda;
}

std::optional<ClienteCredito> BuscarClienteCredito(Database& db, const QString& codigo, bool* sinTotales)
{
    const QString sql = QStringLiteral(
        "select first 1 m.RUT, m.NOMBRE, m.DIRECCION, m.FONO, m.CODINTDEUDOR, m.TIPOCREDITO, m.ESTADOCREDITO, "
        "coalesce(m.DEUDAMAXBOLETA, 0), coalesce(m.DEUDAMAXLIBRETA, 0), t.RUT, coalesce(t.DEUDABOLETA, 0), "
        "coalesce(t.DEUDALIBRETA, 0) from MAESDEUR m left join TOTDEUDA t on t.RUT = m.RUT where m.%1 = :c");
    // Each column is tried in turn, stopping at the first match. A code that equals one customer's
    // RUT and another's internal code gives the RUT's customer.
    for (const char* columna : {"RUT", "CODINTDEUDOR", "CODBARRA"}) {
        // The column name goes into the SQL text, but only from this fixed list. The code itself
        // is bound as a parameter, after trimming.
        QSqlQuery q = db.exec(sql.arg(QLatin1String(columna)), {{"c", codigo.trimmed()}});
        if (!q.next())
            continue;
        // Column 9, the totals row's RUT, is read only to tell whether the join found a row. Debt
        // columns come back as 0 through coalesce when that row is missing.
        ClienteCredito c{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toInt(),
                         q.value(6).toInt(),    q.value(7).toDouble(), q.value(8).toDouble(),
                         q.value(10).toDouble(), q.value(11).toDouble()};
        if (sinTotales)
            *sinTotales = q.value(9).isNull();
        return c;
    }
    return std::nullopt;
}

QString RechazoCredito(const ClienteCredito& c, int tipoCreditoVenta, double total)
{
    // Notebook credit (1) needs a kind of 1 or 2 and a state of 1 or 2. Receipt and mixed credit
    // need a kind and a state of 0 or 2.
    if (tipoCreditoVenta == 1) {
        if (c.tipoCredito != 1 && c.tipoCredito != 2)
            return QStringLiteral("Cliente no está habilitado para crédito libreta.");
        if (c.estadoCredito != 1 && c.estadoCredito != 2)
            return QStringLiteral("Cliente tiene crédito libreta cerrado.");
        if (c.deudaLibreta >= c.maxLibreta)
            return QStringLiteral("Crédito Libreta no permitido.Cliente ya se encuentra endeudado sobre el Máximo "
                                  "permitido");
        // With a limit of 10000 and a debt of 9000, a sale of up to 3000 passes and 3001 is
        // refused.
        if (c.deudaLibreta + total > c.maxLibreta + kTolerancia)
            return QStringLiteral("Crédito Libreta no permitido.Cliente se pasaría del Máximo permitido.");
        return {};
    }
    if (c.tipoCredito != 0 && c.tipoCredito != 2)
        return QStringLiteral("Cliente no está habilitado para crédito boleta.");
    if (c.estadoCredito != 0 && c.estadoCredito != 2)
        return QStringLiteral("Cliente tiene crédito boleta cerrado.");
    if (c.deudaBoleta >= c.maxBoleta)
        return QStringLiteral("Crédito Boleta no permitido.Cliente ya se encuentra endeudado sobre el Máximo "
                              "permitido.");
    // For mixed sales (2) the total is not checked here; only the credit part is checked against
    // the limit.
    if (tipoCreditoVenta == 0 && c.deudaBoleta + total > c.maxBoleta + kTolerancia)
        return sobregiro(c.deudaBoleta, total, c.maxBoleta);
    return {};
}

QString RechazoParteCredito(const ClienteCredito& c, const QString& texto, double total, double* parte)
{
    const std::optional<double> leido = money::parseWhole(texto);
    if (!leido)
        return QStringLiteral("Debe ingresar una cantidad válida.");
    const double valor = *leido;
    if (valor <= 0)
        return QStringLiteral("Debe ingresar una cantidad válida mayor a 0.");
    // The credit part may equal the sale total but not exceed it.
    if (valor > total)
        return QStringLiteral("Debe ingresar una cantidad menor al total de la venta");
    // The part gets the same tolerance as a receipt sale, applied to the part alone.
    if (c.deudaBoleta + valor > c.maxBoleta + kTolerancia)
        return sobregiro(c.deudaBoleta, valor, c.maxBoleta);
    *parte = valor;
    return {};
}

void RegistraCredito(Database& db, const DatosCredito& d, int nroOperVta)
{
    // REPRES is cut to its first 30 characters before it is sent to the procedure.
    db.exec(QStringLiteral("execute procedure REGISTRACREDITO(:DESCUENTOTOT, :RUT, :CAJA, :TOTAL, :REPRES, "
                           ":TEMPORAL, :TIPO, :TIPOCREDITO, :TIPOPAGO, :PARTE, :NROOPERVTA)"),
            {{"DESCUENTOTOT", d.DESCUENTOTOT},
             {"RUT", d.RUT},
             {"CAJA", d.CAJA},
             {"TOTAL", d.TOTAL},
             {"REPRES", d.REPRES.left(30)},
             {"TEMPORAL", d.TEMPORAL},
             {"TIPO", d.TIPO},
             {"TIPOCREDITO", d.TIPOCREDITO},
             {"TIPOPAGO", d.TIPOPAGO},
             {"PARTE", d.PARTE},
             {"NROOPERVTA", nroOperVta}});
}

namespace {

// The credit screen accepted the customer on the debt of that moment; another register may have
// credited them since. Once their totals row is taken, the same checks run again on the debt as
// it is now, so two registers never credit past a limit together. Returns are not limited.
void VerificarLimitesAlRegistrar(Database& db, const DatosCredito& credito)
{
    // Credit returns skip every check, so a limit never refuses them.
    if (credito.TIPO == kDevolucionCredito)
        return;
    std::optional<ClienteCredito> c = BuscarClienteCredito(db, credito.RUT);
    if (!c)
        throw DbError(QStringLiteral("Cliente no registrado."));
    // The notebook debt is recomputed and stored again inside the registering transaction, at
    // stored subtotals (precioActual false).
    c->deudaLibreta = RecalcularDeudaLibreta(db, c->rut);
    QString rechazo = RechazoCredito(*c, credito.TIPOCREDITO, credito.TOTAL);
    // RechazoCredito does not check the amount of a mixed sale, so the credit part is checked here
    // with the same tolerance.
    if (rechazo.isEmpty() && credito.TIPOCREDITO == 2 && c->deudaBoleta + credito.PARTE > c->maxBoleta + kTolerancia)
        rechazo = sobregiro(c->deudaBoleta, credito.PARTE, c->maxBoleta);
    if (!rechazo.isEmpty())
        throw DbError(rechazo);
}

}  // namespace

VentaRegistrada RegistraVentaCredito(Database& db, const DatosRegistroVenta& venta, const DatosCredito& credito,
                                     const std::function<void(Database&, const VentaRegistrada&)>& ademas)
{
    TrabajoDeVenta deuda;
    deuda.antes = [&credito](Database& base) {
        // The lock comes first, so the checks read a debt that no other register can change before
        // this transaction ends.
        BloquearTotalesDeuda(base, credito.RUT);
        VerificarLimitesAlRegistrar(base, credito);
    };
    // credito and ademas are captured by reference, so these lambdas must not outlive this call.
    deuda.despues = [&credito, &ademas](Database& base, const VentaRegistrada& registrada) {
        // The debt needs the sale's operation number, so it can only be recorded after the sale.
        RegistraCredito(base, credito, registrada.NROOPERACION);
        if (ademas)
            ademas(base, registrada);
    };
    return RegistraVenta(db, venta, deuda);
}

}  // namespace abarrix
