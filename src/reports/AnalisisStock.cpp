/*
 * Prepares and runs the stock analysis and its report. Helpers check the days field and format the
 * report parameters, and filasGestion reads GESTIONSTOCK back. AnalisisStock::generar clears that
 * table, lists the products to analyse and runs procedure ANALISISSTOCK over them in blocks of
 * codes, reporting progress after each block.
 */
#include "reports/AnalisisStock.h"

#include "data/Database.h"
#include "reports/OpcionesInforme.h"

#include <QSqlQuery>

namespace abarrix::reports {

QString familiaAnalisis(const QString& familia)
{
    const QString f = familia.trimmed();
    // The all-families constant kFamiliaTodas maps to empty, which productos takes as no filter.
    return f == QString::fromLatin1(kFamiliaTodas) ? QString() : f;
}

QString fechaMesDia(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("MM/dd/yyyy"));
}

QString errorDiasMinimo(const QString& texto)
{
    bool entero = false;
    const int dias = texto.trimmed().toInt(&entero);
    // Blank or non-numeric text fails here. For example, "12" gives kExcedeDias and " 7 " gives an
    // empty string.
    if (!entero)
        return QString::fromLatin1(kValorIncorrecto);
    return dias > kMaximoDias ? QString::fromLatin1(kExcedeDias) : QString();
}

QList<FilaGestion> filasGestion(Database& db)
{
    QList<FilaGestion> filas;
    QSqlQuery q = db.exec(QStringLiteral("select CODIGO, DESCRIPCION, SALDO, VENTA, VTAPROM, DIASINV, VTAPERDIDA,"
                                         " CAPITALIN, STOCKMIN, STOCKMAX from GESTIONSTOCK order by CODIGO"));
    while (q.next())
        filas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                      q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble(),
                      q.value(8).toDouble(), q.value(9).toDouble()});
    return filas;
}

PedidoInforme pedidoAnalisis(const QString& archivo, const ParametrosAnalisis& p)
{
    PedidoInforme pedido;
    pedido.archivo = archivo;
    // The report takes its parameters by position, so this order matters.
    pedido.parametros = {ValorParametro::texto(fechaMesDia(p.desde)), ValorParametro::texto(fechaMesDia(p.hasta)),
                         ValorParametro::texto(QString::number(p.diasMinimo)), ValorParametro::texto(p.familia)};
    return pedido;
}

// The block size is raised to at least 1 so that the loop in generar always advances.
AnalisisStock::AnalisisStock(Database& db, int productosPorBloque)
    : m_db(db), m_porBloque(std::max(1, productosPorBloque))
{
}

// The codes analysed, in the order the procedure walks them: products of the family with a
// stock row (the others have no balance to analyse).
QStringList AnalisisStock::productos(const QString& familia)
{
    QStringList codigos;
    // :Todas is 1 for an empty family, which makes the family test true for every product.
    QSqlQuery q = m_db.exec(QStringLiteral("select P.CODIDBASICO from MAESPRDT P"
                                           " join MAESTOCK S on S.CODIDBASICO = P.CODIDBASICO"
                                           " where (:Todas = 1 or P.FAMILIA = :Fam)"
                                           " order by P.CODIDBASICO"),
                            {{QStringLiteral("Todas"), familia.isEmpty() ? 1 : 0}, {QStringLiteral("Fam"), familia}});
    while (q.next())
        codigos.append(q.value(0).toString());
    return codigos;
}

bool AnalisisStock::generar(const ParametrosAnalisis& p, const Avance& avance)
{
    const QString familia = familiaAnalisis(p.familia);
    {
        // The delete is committed on its own, so the table is already empty even if the analysis
        // below stops.
        Transaction vaciar(m_db);
        m_db.exec(QStringLiteral("delete from GESTIONSTOCK"));
        vaciar.commit();
    }
    Transaction t(m_db);
    const QStringList codigos = productos(familia);
    const int total = int(codigos.size());
    // With 600 codes and 250 per block, the procedure sees codes [0]–[249], [250]–[499] and
    // [500]–[599], and avance gets 250, 500, then 600 of 600. With no codes the loop is skipped
    // and the empty transaction commits.
    for (int i = 0; i < total; i += m_porBloque) {
        const int fin = std::min(i + m_porBloque, total);
        m_db.exec(QStringLiteral("execute procedure ANALISISSTOCK(:Desde, :Hasta, :Dias, :Fam, :CodDesde, :CodHasta)"),
                  {{QStringLiteral("Desde"), p.desde},
                   {QStringLiteral("Hasta"), p.hasta},
                   {QStringLiteral("Dias"), p.diasMinimo},
                   {QStringLiteral("Fam"), familia},
                   {QStringLiteral("CodDesde"), codigos[i]},
                   {QStringLiteral("CodHasta"), codigos[fin - 1]}});
        // Returning here leaves transaction t uncommitted.
        if (avance && !avance(fin, total))
            return false;
    }
    t.commit();
    return true;
}

}  // namespace abarrix::reports
