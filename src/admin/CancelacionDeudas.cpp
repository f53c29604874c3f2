/*
 * Writes off every customer's due debt in one transaction. CancelarDeudas asks first. leerDeudas
 * then reads and locks every TOTDEUDA row, and cancelar settles each customer in turn. For each
 * customer, the notebook lines due by today are summed and deleted, and the receipt debt is offset
 * by a negative TRXDDBOL row. One OPDEUDA operation records the total, and TOTDEUDA keeps only the
 * later notebook instalments. A DbError on any customer stops before the commit and is told.
 */
#include "admin/CancelacionDeudas.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>

namespace abarrix {

namespace {

// One customer's TOTDEUDA totals; null columns are read as 0.
struct Deuda {
    QString rut;
    double boleta = 0;
    double libreta = 0;
};

// Every customer's totals, locked until the transaction ends so no register changes them
// meanwhile.
QList<Deuda> leerDeudas(Database& db)
{
    QList<Deuda> deudas;
    QSqlQuery q = db.exec(QStringLiteral("select RUT, coalesce(DEUDABOLETA, 0), coalesce(DEUDALIBRETA, 0) "
                                         "from TOTDEUDA with lock"));
    while (q.next())
        deudas.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
    return deudas;
}

void cancelar(Database& db, const Deuda& d, const QDateTime& ahora)
{
    // Lines dated up to the end of today are due (an undated one too); later ones are future
    // instalments.
    const QVariantMap vencidas{{"r", d.rut}, {"limite", QDateTime(ahora.date().addDays(1), QTime(0, 0))}};
    // One shared tail, so the sum and the delete cover exactly the same rows.
    const QString cuales = QStringLiteral(" from TRXDDLIB where RUT = :r and (FECHA is null or FECHA < :limite)");
    // The notebook lines are only summed when the customer owes on the notebook; otherwise pagado
    // stays 0 and nothing is deleted.
    const double pagado =
        d.libreta > 0 ? db.scalar(QStringLiteral("select coalesce(sum(SUBTOTAL), 0)") + cuales, vencidas).toDouble() : 0;
    // Nothing due is left untouched: a receipt debt of 0 with no due lines writes no zero
    // operation.
    if (pagado + d.boleta <= 0)
        return;
    if (d.libreta > 0)
        db.exec(QStringLiteral("delete") + cuales, vencidas);
    db.exec(QStringLiteral("insert into OPDEUDA (NROOPERDEUDA, NROOPERVTA, RUT, FECHA, HORA, TIPOOPERACION, "
                           "TIPOCREDITO, MONTO) values (next value for GEN_NROOPERDEUDA, 0, :r, :d, :h, 1, 0, :m)"),
            {{"r", d.rut}, {"d", QDateTime(ahora.date(), QTime(0, 0))}, {"h", ahora}, {"m", pagado + d.boleta}});
    // The receipt debt moves only through TRXDDBOL rows, so its total can always be re-added.
    if (d.boleta != 0)
        db.exec(QStringLiteral("insert into TRXDDBOL (RUT, NROOPERVTA, FECHA, HORA, TIPOOPERACION, MONTO) "
                               "values (:r, 0, :d, :h, 1, :m)"),
                {{"r", d.rut}, {"d", QDateTime(ahora.date(), QTime(0, 0))}, {"h", ahora}, {"m", -d.boleta}});
    // Keeps only the notebook part not written off: libreta 300 with 120 due leaves 180.
    db.exec(QStringLiteral("update TOTDEUDA set DEUDABOLETA = 0, DEUDALIBRETA = :l where RUT = :r"),
            {{"r", d.rut}, {"l", d.libreta - pagado}});
}

}  // namespace

bool CancelarDeudas(AppContext& ctx, const QDate& hoy)
{
    if (!ctx.prompter.warningQuestion(
            QStringLiteral("ADVERTENCIA:\nA continuación cancelará las deudas de todos los tripulantes hasta el día "
                           "de hoy. Con este procedimiento no se borrarán las cuotas futuras. Desea continuar?")))
        return false;
    // Today's date with the current clock time, so one instant stamps every customer's rows.
    const QDateTime ahora(hoy, QTime::currentTime());
    try {
        // The commit is reached only after every customer was settled.
        Transaction trx(ctx.db);
        for (const Deuda& d : leerDeudas(ctx.db))
            cancelar(ctx.db, d, ahora);
        trx.commit();
    } catch (const DbError& e) {
        ctx.prompter.error(QStringLiteral("No se cancelaron las deudas.\n") + e.message());
        return false;
    }
    ctx.prompter.information(QStringLiteral("Deuda de Tripulantes Actualizadas a 0."));
    return true;
}

}  // namespace abarrix
