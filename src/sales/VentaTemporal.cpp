/*
 * Reads and clears the rows one register keeps in the temporary sale tables. Each query is
 * filtered by the register's name and aimed at the table tablaVenta picks for the sale number. The
 * free functions cover all three sales of a register at once: one statement reports which sales
 * hold lines, and the bulk delete runs the three per-sale deletes in one transaction. Promotion
 * units in VENTAPROMO are deleted by separate calls, either by register or by register and sale.
 */
#include "sales/VentaTemporal.h"

#include "data/Database.h"
#include "foundation/Money.h"
#include "sales/IngresoVenta.h"

#include <QSqlQuery>

namespace abarrix {

VentaTemporal::VentaTemporal(Database& db, QString caja, int venta)
    : m_db(db), m_caja(std::move(caja)), m_venta(venta)
{
}

QString VentaTemporal::tabla() const
{
    // The table name is spliced into each SQL text because it cannot be bound; the register name
    // always stays a bound parameter.
    return tablaVenta(m_venta);
}

QList<VentaTemporal::Linea> VentaTemporal::lineas() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL,"
                                           " DESCUENTO, TOTAL from %1 where CAJA = :caja")
                                .arg(tabla()),
                            {{QStringLiteral("caja"), m_caja}});
    QList<Linea> lineas;
    while (q.next()) {
        lineas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                       q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                       q.value(6).toDouble()});
    }
    return lineas;
}

VentaTemporal::Sumas VentaTemporal::sumas() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select coalesce(sum(TOTAL), 0), coalesce(sum(SUBTOTAL), 0),"
                                           " coalesce(sum(DESCUENTO), 0) from %1 where CAJA = :caja")
                                .arg(tabla()),
                            {{QStringLiteral("caja"), m_caja}});
    // Aggregates without grouping return one row even for an empty sale, and coalesce makes those
    // sums 0 instead of null.
    q.next();
    return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
}

VentaTemporal::AfectoExento VentaTemporal::afectoExento() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select t.TOTAL, p.IMPUESTO from %1 t join MAESPRDT p"
                                           " on p.CODIDBASICO = t.CODIDBASICO where t.CAJA = :caja")
                                .arg(tabla()),
                            {{QStringLiteral("caja"), m_caja}});
    AfectoExento montos;
    while (q.next()) {
        // Each line's TOTAL is rounded to a whole number before it is added, so both amounts are
        // sums of rounded lines, e.g. lines of 1000.4 and 499.6 add up to 1000 + 500.
        const double total = money::round(q.value(0).toDouble());
        (q.value(1).toInt() == 2 ? montos.exento : montos.afecto) += total;
    }
    return montos;
}

std::optional<VentaTemporal::Exceso> VentaTemporal::excesoStock() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select t.DESCRIPCION, t.CANTIDAD - s.ACTUALNEGOCIO from %1 t"
                                           " join MAESTOCK s on s.CODIDBASICO = t.CODIDBASICO"
                                           " where t.CAJA = :caja and t.CANTIDAD > s.ACTUALNEGOCIO")
                                .arg(tabla()),
                            {{QStringLiteral("caja"), m_caja}});
    // Only the first offending row returned is reported; no row means every checked line fits its
    // stock.
    if (!q.next())
        return std::nullopt;
    // The excess is what was asked minus what is held, e.g. 5 units asked against 3 in stock gives
    // 2.
    return Exceso{q.value(0).toString(), q.value(1).toDouble()};
}

void VentaTemporal::borrar()
{
    m_db.exec(QStringLiteral("delete from %1 where CAJA = :caja").arg(tabla()), {{QStringLiteral("caja"), m_caja}});
}

std::array<bool, 3> VentasConLineas(Database& db, const QString& caja)
{
    QString columnas;
    for (int venta = 1; venta <= 3; ++venta) {
        // Builds "select iif(...), iif(...), iif(...)" with one column per sale, all three reusing
        // the same :caja parameter.
        columnas += QStringLiteral("%1 iif(exists(select 1 from %2 where CAJA = :caja), 1, 0)")
                        .arg(venta == 1 ? QStringLiteral("select") : QStringLiteral(","), tablaVenta(venta));
    }
    // RDB$DATABASE has a single row, so the statement yields exactly one row with the three flags
    // in sale order.
    QSqlQuery q = db.exec(columnas + QStringLiteral(" from RDB$DATABASE"), {{QStringLiteral("caja"), caja}});
    if (!q.next())
        throw DbError(QStringLiteral("No se pudieron contar las líneas de las ventas."));
    return {q.value(0).toInt() == 1, q.value(1).toInt() == 1, q.value(2).toInt() == 1};
}

void BorrarVentasDeCaja(Database& db, const QString& caja)
{
    // The three deletes are kept together: all three sales are cleared, or none is.
    Transaction tr(db);
    for (int venta = 1; venta <= 3; ++venta)
        VentaTemporal(db, caja, venta).borrar();
    tr.commit();
}

void BorrarPromocionesDeCaja(Database& db, const QString& caja)
{
    db.exec(QStringLiteral("delete from VENTAPROMO where CAJA = :caja"), {{QStringLiteral("caja"), caja}});
}

void BorrarPromocionesDeVenta(Database& db, const QString& caja, int venta)
{
    db.exec(QStringLiteral("delete from VENTAPROMO where CAJA = :caja and VENTA = :venta"),
            {{QStringLiteral("caja"), caja}, {QStringLiteral("venta"), venta}});
}

}  // namespace abarrix
