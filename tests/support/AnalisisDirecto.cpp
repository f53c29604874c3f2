/*
 * Computes per-product stock analysis rows directly from MAESPRDT, MAESTOCK and TRXSTOCK, running
 * several small queries for each product. Products are read in full first, then filtered by the
 * family from reports::familiaAnalisis, and products without a MAESTOCK row are skipped. Each row
 * holds the sales over the period, the days with and without movement, the daily average, the
 * inventory days and amounts derived from them, with figures rounded and clamped at zero.
 */
#include "AnalisisDirecto.h"

#include "data/Database.h"
#include "foundation/Money.h"

#include <QSqlQuery>

namespace abarrix::test {

namespace {

double cifra(double v)
{
    // Rounds to two decimals and turns anything not above zero, including NaN, into 0.0.
    const double r = money::round(v, 2);
    return r > 0 ? r : 0.0;
}

double sumaTipos(Database& db, const QString& codigo, const reports::ParametrosAnalisis& p, const char* tipos)
{
    return money::round(db.scalar(QStringLiteral("select sum(CANTIDAD) from TRXSTOCK where CODIDBASICO = :c"
                                                 " and FECHA >= :d and FECHA <= :h and TIPOOPERACION in (%1)")
                                      .arg(QLatin1String(tipos)),
                                  {{"c", codigo}, {"d", p.desde.startOfDay()}, {"h", p.hasta.startOfDay()}})
                            .toDouble());
}

int diasSinMovimiento(Database& db, const QString& codigo, const reports::ParametrosAnalisis& p)
{
    int dias = 0;
    // The loop checks the days from desde up to but not including hasta, while periodo counts both
    // ends. From a Monday to a Wednesday, for example, periodo is 3 but only Monday and Tuesday
    // are checked.
    for (QDate d = p.desde; d < p.hasta; d = d.addDays(1))
        if (!db.exec(QStringLiteral("select * from TRXSTOCK where CODIDBASICO = :c and FECHA = :d"),
                     {{"c", codigo}, {"d", d.startOfDay()}})
                 .next())
            ++dias;
    return dias;
}

struct Producto {
    QString codigo, descripcion, familia;
    double costo = 0;
};

// Read whole first: the queries per product would end the transaction of an open cursor.
QList<Producto> productos(Database& db)
{
    QList<Producto> lista;
    QSqlQuery q =
        db.exec(QStringLiteral("select CODIDBASICO, DESCRIPCION, COSTO, FAMILIA from MAESPRDT order by CODIDBASICO"));
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toString(), q.value(3).toString(), q.value(2).toDouble()});
    return lista;
}

}  // namespace

QList<QVariantList> analisisDirecto(Database& db, const reports::ParametrosAnalisis& p)
{
    const QString familia = reports::familiaAnalisis(p.familia);
    QList<QVariantList> filas;
    for (const Producto& producto : productos(db)) {
        if (!familia.isEmpty() && producto.familia != familia)
            continue;
        const QString& codigo = producto.codigo;
        const QVariant existencia =
            db.scalar(QStringLiteral("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c"), {{"c", codigo}});
        if (!existencia.isValid())
            continue;
        const double saldo = money::round(existencia.toDouble());
        const double costo = money::round(producto.costo);
        // Quantities of types 0 and 1 minus those of types 3 and 25.
        const double venta = sumaTipos(db, codigo, p, "0, 1") - sumaTipos(db, codigo, p, "3, 25");
        const int periodo = int(p.desde.daysTo(p.hasta)) + 1;
        const int sinStock = diasSinMovimiento(db, codigo, p);
        const int conStock = periodo - sinStock;
        // The average is taken per day with stock and floored at 0. For example, 30 sold over 10
        // days gives 3 per day, and a stock of 60 then gives 20 inventory days.
        const double promedio = std::max(conStock > 0 ? venta / conStock : 0.0, 0.0);
        const double diasInv = promedio > 0 ? saldo / promedio : 0.0;
        // The column order is fixed, and callers compare rows by position.
        filas.append({codigo, producto.descripcion, std::max(venta, 0.0), double(std::max(conStock, 0)),
                      double(sinStock), cifra(promedio), cifra(diasInv), cifra(promedio * sinStock),
                      cifra((diasInv - 30) * promedio * costo), saldo, cifra(p.diasMinimo * promedio),
                      cifra(15 * promedio)});
    }
    return filas;
}

}  // namespace abarrix::test
