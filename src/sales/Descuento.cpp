/*
 * Spreads a sale's discount over its lines and stores the result. AplicarDescuento reads the
 * register's lines of the sale table, with each product's tax code, and passes them to
 * RepartirDescuento, which does no database work. It then writes each line's new DESCUENTO and
 * TOTAL back, all inside one transaction. Within RepartirDescuento, lineaDeAjuste picks the line
 * that absorbs what rounding leaves.
 */
#include "sales/Descuento.h"

#include "data/Database.h"
#include "foundation/Money.h"
#include "sales/IngresoVenta.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

double entero(double valor)
{
    return money::round(valor);
}

// The line that takes what rounding left: the last taxable one, else the first.
qsizetype lineaDeAjuste(const QList<LineaParaDescuento>& lineas)
{
    for (qsizetype i = lineas.size() - 1; i >= 0; --i) {
        if (!lineas[i].exento)
            return i;
    }
    // Also returned for an empty list, so callers must check for lines before indexing with it.
    return 0;
}

}  // namespace

QList<DescuentoDeLinea> RepartirDescuento(const QList<LineaParaDescuento>& lineas, double subtotal,
                                          double descuento)
{
    QList<DescuentoDeLinea> resultado;
    double exento = 0;
    for (const LineaParaDescuento& l : lineas) {
        // Every line starts from its current values, so exempt lines come out unchanged.
        resultado.append({l.DESCUENTO, l.TOTAL});
        if (l.exento)
            exento += entero(l.SUBTOTAL);
    }
    const double base = subtotal - exento;
    double repartido = 0;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const LineaParaDescuento& l = lineas[i];
        if (l.exento)
            continue;
        // A zero subtotal or zero base gives every line a zero share instead of dividing by zero.
        // Example: taxable subtotals 3000 and 7000 plus an exempt 2000, with subtotal 12000, give
        // a base of 10000 and shares of 30 and 70.
        const double parte = (subtotal == 0 || base == 0) ? 0 : entero(l.SUBTOTAL) * 100 / base;
        const double d = descuento * parte / 100;
        resultado[i] = {entero(d), money::round(l.CANTIDAD * l.PRECIO - d, 2)};
        repartido += resultado[i].DESCUENTO;
    }
    // Example: three taxable lines of 1000 with a discount of 100 each get 33.33, rounded to 33,
    // so 99 is spread; the missing 1 goes to the last line, which gets 34. The empty check keeps
    // index 0 from being used on no lines.
    if (repartido != descuento && !lineas.isEmpty()) {
        const qsizetype i = lineaDeAjuste(lineas);
        const double diferencia = entero(std::abs(descuento - repartido));
        DescuentoDeLinea& ajuste = resultado[i];
        ajuste.DESCUENTO += descuento > repartido ? diferencia : -diferencia;
        ajuste.TOTAL = lineas[i].PRECIO * lineas[i].CANTIDAD - ajuste.DESCUENTO;
    }
    return resultado;
}

void AplicarDescuento(Database& db, const QString& caja, int venta, double subtotal, double descuento)
{
    const QString tabla = tablaVenta(venta);
    Transaction tr(db);
    // A line whose product is missing counts as taxable.
    QSqlQuery q = db.exec(
        QStringLiteral("select t.CODIDBASICO, t.PRECIO, t.CANTIDAD, t.SUBTOTAL, t.DESCUENTO, t.TOTAL,"
                       " coalesce(p.IMPUESTO, -1) from %1 t left join MAESPRDT p"
                       " on p.CODIDBASICO = t.CODIDBASICO where t.CAJA = :caja")
            .arg(tabla),
        {{QStringLiteral("caja"), caja}});
    QList<LineaParaDescuento> lineas;
    while (q.next()) {
        lineas.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                       q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                       q.value(6).toInt() == 2});
    }
    const QList<DescuentoDeLinea> nuevos = RepartirDescuento(lineas, subtotal, descuento);
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        // Exempt lines that kept their values are not written. An exempt line that took the
        // rounding adjustment (when all lines are exempt) is still written.
        if (lineas[i].exento && nuevos[i] == DescuentoDeLinea{lineas[i].DESCUENTO, lineas[i].TOTAL})
            continue;
        db.exec(QStringLiteral("update %1 set DESCUENTO = :descuento, TOTAL = :total"
                               " where CODIDBASICO = :codigo and CAJA = :caja")
                    .arg(tabla),
                {{QStringLiteral("descuento"), nuevos[i].DESCUENTO},
                 {QStringLiteral("total"), nuevos[i].TOTAL},
                 {QStringLiteral("codigo"), lineas[i].CODIDBASICO},
                 {QStringLiteral("caja"), caja}});
    }
    tr.commit();
}

}  // namespace abarrix
