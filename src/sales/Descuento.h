#pragma once

#include <QList>
#include <QString>

namespace abarrix {

class Database;

// A line as the discount spreading sees it.
struct LineaParaDescuento {
    QString CODIDBASICO;
    double PRECIO = 0;
    double CANTIDAD = 0;
    double SUBTOTAL = 0;
    double DESCUENTO = 0;  // as it stands
    double TOTAL = 0;      // as it stands
    bool exento = false;   // the product has tax code 2
};

// What a line carries after the spreading.
struct DescuentoDeLinea {
    double DESCUENTO = 0;
    double TOTAL = 0;
    bool operator==(const DescuentoDeLinea&) const = default;
};

// Spreads the sale's discount over its taxable lines in proportion to their subtotals against
// the sale's subtotal less the exempt lines (each subtotal taken as a whole number). Each line's
// discount is rounded to a whole number and its total (quantity × price less the unrounded
// share) to cents; what rounding leaves over or short goes to the last taxable line (the first
// line when all are exempt), whose total becomes quantity × price less its new discount.
// Exempt lines keep their discount and total. One result per line, in the same order.
QList<DescuentoDeLinea> RepartirDescuento(const QList<LineaParaDescuento>& lineas, double subtotal,
                                          double descuento);

// Spreads `descuento` over the register's lines of sale `venta` (1..3) and writes them, all in
// one transaction. Throws DbError.
void AplicarDescuento(Database& db, const QString& caja, int venta, double subtotal, double descuento);

}  // namespace abarrix
