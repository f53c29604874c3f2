/*
 * Reads the recipes of composed products from RECETA, with each ingredient's net cost taken from
 * MAESPRDT, and sums them into a recipe cost. When an ingredient's cost changes,
 * RecalcularCostosConIngrediente finds every composed product using it. It writes each one's new
 * recipe cost and, when one can be computed, the margin against its sale price.
 */
#include "catalogue/Recetas.h"

#include "catalogue/Precios.h"
#include "data/Database.h"

#include <QSqlQuery>

namespace abarrix {

QList<Ingrediente> IngredientesDeReceta(Database& db, const QString& codigo)
{
    // The left join keeps a recipe line whose ingredient has no MAESPRDT row. Its description
    // comes back empty and its net cost as 0, so it adds nothing to the cost.
    QSqlQuery q = db.exec(QStringLiteral("select r.CODIDBASICO, p.DESCRIPCION, r.CANTIDAD, p.COSTONETO"
                                         " from RECETA r left join MAESPRDT p on p.CODIDBASICO = r.CODIDBASICO"
                                         " where r.CODIGO = :codigo"),
                          {{QStringLiteral("codigo"), codigo}});
    QList<Ingrediente> lista;
    while (q.next())
        lista.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
    return lista;
}

double CostoReceta(Database& db, const QString& codigo)
{
    double costo = 0;
    // Example: 2 units of an ingredient at 150 and 0.5 units of one at 400 give 300 + 200 = 500.
    for (const Ingrediente& i : IngredientesDeReceta(db, codigo))
        costo += i.costo();
    return costo;
}

int RecalcularCostosConIngrediente(Database& db, const QString& ingrediente)
{
    // distinct lists a product once even if its recipe names the ingredient twice. The inner join
    // leaves out recipes whose product has no MAESPRDT row.
    QSqlQuery q = db.exec(QStringLiteral("select distinct r.CODIGO, p.PRECIOVENTA from RECETA r"
                                         " join MAESPRDT p on p.CODIDBASICO = r.CODIGO"
                                         " where r.CODIDBASICO = :ingrediente"),
                          {{QStringLiteral("ingrediente"), ingrediente}});
    QList<std::pair<QString, double>> compuestos;
    // Every product is read before any update runs, so no update is issued while this select is
    // still being stepped through.
    while (q.next())
        compuestos.append({q.value(0).toString(), q.value(1).toDouble()});
    for (const auto& [codigo, precioVenta] : compuestos) {
        const double costo = CostoReceta(db, codigo);
        const QVariantMap binds{{QStringLiteral("costo"), costo}, {QStringLiteral("codigo"), codigo}};
        db.exec(QStringLiteral("update MAESPRDT set COSTO = :costo where CODIDBASICO = :codigo"), binds);
        // A cost of 0 leaves every margin true; the one stored stays.
        if (const std::optional<double> margen = precio::margen(costo, precioVenta)) {
            db.exec(QStringLiteral("update MAESPRDT set MARGEN = :margen where CODIDBASICO = :codigo"),
                    {{QStringLiteral("margen"), *margen}, {QStringLiteral("codigo"), codigo}});
        }
    }
    // Counts every product whose COSTO was written, including those whose margin stayed as stored.
    return int(compuestos.size());
}

}  // namespace abarrix
