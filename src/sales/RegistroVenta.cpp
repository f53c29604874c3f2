/*
 * Registers a till sale through the REGISTRAVENTA procedure in one transaction, and retries it
 * when another register clashes on the same rows. RegistraVenta checks the sale number, then loops
 * over registrarUnaVez. That function runs the caller's antes hook, reads the temporary lines
 * before the procedure consumes them, calls the procedure, issues the electronic receipt and runs
 * despues, all before committing. A conflict error sleeps for a growing random pause until the
 * time limit. Any other error is rethrown with the procedure's own reason, which motivo extracts.
 */
#include "sales/RegistroVenta.h"

#include "data/Database.h"
#include "dte/EmisionBoleta.h"
#include "sales/IngresoVenta.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <thread>

namespace abarrix {

namespace {

// Two registers registering at the same moment may clash on a shared row (the receipt counter,
// a product's stock): the one refused rolls back whole and tries again after a pause. The pause
// grows and varies, so registers that clashed do not meet again at the same instant.
std::chrono::milliseconds pausa(int intento)
{
    // The cap doubles from 10 ms and stops growing at 250: attempts 1 to 5 give 10, 20, 40, 80 and
    // 160 ms, and attempt 6 onwards gives 320 clamped to 250.
    const int tope = std::min(10 << std::min(intento - 1, 5), 250);
    // bounded excludes its upper end, so tope + 1 lets the pause fall anywhere from half the cap
    // to the cap itself, e.g. 20 to 40 ms on attempt 3.
    return std::chrono::milliseconds(QRandomGenerator::global()->bounded(tope / 2, tope + 1));
}

QList<LineaVentaRegistrada> leerLineas(Database& db, int temporal, int caja)
{
    // The temporary table stores the register by name while the caller passes its CAJA_ID, hence
    // the join to CAJAS.
    QSqlQuery q = db.exec(
        QStringLiteral("select t.CODIDBASICO, t.DESCRIPCION, t.PRECIO, t.CANTIDAD, t.SUBTOTAL, t.DESCUENTO,"
                       " t.TOTAL from %1 t join CAJAS c on c.NOMBRE = t.CAJA where c.CAJA_ID = :caja")
            .arg(tablaVenta(temporal)),
        {{QStringLiteral("caja"), caja}});
    QList<LineaVentaRegistrada> lineas;
    while (q.next()) {
        lineas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                       q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                       q.value(6).toDouble()});
    }
    return lineas;
}

QVariantMap parametros(const DatosRegistroVenta& d)
{
    return {
        {QStringLiteral("TEMPORAL"), d.TEMPORAL},
        {QStringLiteral("TIPOVENTA"), d.TIPOVENTA},
        {QStringLiteral("SUBTOTALVENTA"), d.SUBTOTALVENTA},
        {QStringLiteral("DESCUENTOVENTA"), d.DESCUENTOVENTA},
        {QStringLiteral("TOTALVENTA"), d.TOTALVENTA},
        {QStringLiteral("VENDEDOR"), d.VENDEDOR},
        {QStringLiteral("USUARIO"), d.USUARIO},
        {QStringLiteral("TIPOCREDITO"), d.TIPOCREDITO},
        {QStringLiteral("IDAUX"), d.IDAUX},
        {QStringLiteral("CAUSAAUX"), d.CAUSAAUX},
        {QStringLiteral("OPERCONBOL"), d.OPERCONBOL},
        {QStringLiteral("TIPOCREDITOAUX"), d.TIPOCREDITOAUX},
        {QStringLiteral("TOTALCONBOL"), d.TOTALCONBOL},
        {QStringLiteral("CAJA"), d.CAJA},
        {QStringLiteral("CODEVENTO"), d.CODEVENTO},
        {QStringLiteral("CODVENDEDOR"), d.CODVENDEDOR},
        {QStringLiteral("AFECTO"), d.AFECTO},
        {QStringLiteral("DOCUMENTO"), d.DOCUMENTO},
        {QStringLiteral("FORMAPAGO"), d.FORMAPAGO},
    };
}

VentaRegistrada registrarUnaVez(Database& db, const DatosRegistroVenta& datos, const TrabajoDeVenta& trabajo)
{
    Transaction tr(db);
    if (trabajo.antes)
        trabajo.antes(db);
    VentaRegistrada venta;
    // The lines are read before the procedure runs because it removes them from the temporary
    // table.
    venta.lineas = leerLineas(db, datos.TEMPORAL, datos.CAJA);
    QSqlQuery q = db.exec(
        QStringLiteral("execute procedure REGISTRAVENTA(:TEMPORAL, :TIPOVENTA, :SUBTOTALVENTA, :DESCUENTOVENTA,"
                       " :TOTALVENTA, :VENDEDOR, :USUARIO, :TIPOCREDITO, :IDAUX, :CAUSAAUX, :OPERCONBOL,"
                       " :TIPOCREDITOAUX, :TOTALCONBOL, :CAJA, :CODEVENTO, :CODVENDEDOR, :AFECTO,"
                       " :DOCUMENTO, :FORMAPAGO)"),
        parametros(datos));
    // The procedure answers with one row holding the receipt number and then the operation number;
    // no row means neither was reported.
    if (!q.next())
        throw DbError(QStringLiteral("La base de datos no devolvió el número de boleta."));
    venta.BOLETA = q.value(0).toInt();
    venta.NROOPERACION = q.value(1).toInt();
    // finish tells the driver no more rows will be fetched, before further statements run in the
    // same transaction.
    q.finish();
    // The electronic receipt takes its folio in this same transaction (nothing when switched off).
    dte::EmitirBoletaElectronica(db, venta.NROOPERACION);
    if (trabajo.despues)
        trabajo.despues(db, venta);
    // Commit comes only after the receipt and both hooks, so an exception from any of them leaves
    // nothing of the sale recorded.
    tr.commit();
    return venta;
}

// The procedure's own reason ("exception ... E_VENTA <reason>"), without the engine's wrapping.
QString motivo(const DbError& e)
{
    const QString m = e.message();
    static const QRegularExpression excepcion(QStringLiteral("E_VENTA|E_CREDITO"));
    const QRegularExpressionMatch hallada = excepcion.match(m);
    // A message without either exception name is passed on unchanged.
    if (!hallada.hasMatch())
        return m;
    // The reason is whatever follows the exception name, cut before the engine's procedure trace.
    // For example, " - Sin stock - At procedure ..." is truncated to " - Sin stock - " and then
    // trimmed to "Sin stock".
    QString resto = m.mid(hallada.capturedEnd());
    const qsizetype fin = resto.indexOf(QLatin1String("At procedure"));
    if (fin >= 0)
        resto.truncate(fin);
    // The engine sets each part of its message on a line of its own, after a dash.
    static const QRegularExpression bordes(QStringLiteral("^[\\s-]+|[\\s-]+$"));
    // simplified also folds the engine's line breaks inside the reason into single spaces.
    return resto.remove(bordes).simplified();
}

}  // namespace

VentaRegistrada RegistraVenta(Database& db, const DatosRegistroVenta& datos)
{
    // No extra work: both hooks stay empty, so registrarUnaVez skips them, and the default wait
    // applies.
    return RegistraVenta(db, datos, {});
}

VentaRegistrada RegistraVenta(Database& db, const DatosRegistroVenta& datos, const TrabajoDeVenta& trabajo,
                              std::chrono::milliseconds esperaMaxima)
{
    // Only the three temporary tables exist, so any other sale number is refused before a
    // transaction starts.
    if (datos.TEMPORAL < 1 || datos.TEMPORAL > 3)
        throw DbError(QStringLiteral("No existe la venta %1.").arg(datos.TEMPORAL));
    // The deadline is fixed once, so esperaMaxima bounds the total time spent retrying, not each
    // pause.
    const auto limite = std::chrono::steady_clock::now() + esperaMaxima;
    for (int intento = 1;; ++intento) {
        try {
            return registrarUnaVez(db, datos, trabajo);
        } catch (const DbError& e) {
            // Errors other than a clash are not retried; they surface at once with the procedure's
            // reason and the failing statement.
            if (!esConflicto(e))
                throw DbError(motivo(e), e.statement());
            const std::chrono::milliseconds espera = pausa(intento);
            // The sale is given up before a pause that would overrun the deadline, so the caller
            // never waits past it; the engine's text follows kVentaEnConflicto.
            if (std::chrono::steady_clock::now() + espera > limite)
                throw DbError(kVentaEnConflicto + QLatin1Char('\n') + e.message(), e.statement());
            std::this_thread::sleep_for(espera);
        }
    }
}

}  // namespace abarrix
