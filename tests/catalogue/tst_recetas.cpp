// A composed product's cost is its recipe's: the ingredients' quantities times their net
// costs, kept up to date when an ingredient's cost is saved.
#include "TestSupport.h"

#include "catalogue/Precios.h"
#include "catalogue/Recetas.h"
#include "data/Database.h"

#include <QTest>

using namespace abarrix;

namespace {

struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/recetas.fdb"};
    Database& db() { return base.db(); }

    // Recipe "0003" uses 0.5 of Harina at net cost 300 and 2 of Levadura at 50, for a recipe cost
    // of 150 + 100 = 250.
    Fixture()
    {
        producto("0001", "Harina", 300, 0, "Mercadería");
        producto("0002", "Levadura", 50, 0, "Mercadería");
        producto("0003", "Pan amasado", 0, 1000, "Elaborado");
        ingrediente("0003", "0001", 0.5);
        ingrediente("0003", "0002", 2);
    }
    void producto(const QString& codigo, const QString& descripcion, double costoNeto, double precio,
                  const QString& tipo)
    {
        // COSTO and COSTONETO both receive the given net cost, and the margin starts at 0.
        db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, COSTO, COSTONETO, PRECIOVENTA, MARGEN,"
                  " TIPOACTIVO, ESTADO) values (:c, :d, :cn, :cn, :p, 0, :t, 'ACTIVO')",
                  {{"c", codigo}, {"d", descripcion}, {"cn", costoNeto}, {"p", precio}, {"t", tipo}});
    }
    void ingrediente(const QString& compuesto, const QString& codigo, double cantidad)
    {
        db().exec("insert into RECETA (CODIGO, CODIDBASICO, CANTIDAD) values (:c, :i, :q)",
                  {{"c", compuesto}, {"i", codigo}, {"q", cantidad}});
    }
    double campo(const QString& columna, const QString& codigo)
    {
        // The column name is spliced into the text, while the product code is bound as a
        // parameter.
        return db().scalar(QString("select %1 from MAESPRDT where CODIDBASICO = :c").arg(columna), {{"c", codigo}})
            .toDouble();
    }
};

}  // namespace

class TestRecetas : public QObject {
    Q_OBJECT

private slots:
    void recipeCostIsTheSumOfItsIngredients()
    {
        Fixture x;
        const QList<Ingrediente> lista = IngredientesDeReceta(x.db(), "0003");
        // The test expects Harina first. costo() is the quantity times the ingredient's net cost,
        // so 0.5 * 300 = 150 and 2 * 50 = 100.
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista.at(0).DESCRIPCION, QString("Harina"));
        QCOMPARE(lista.at(0).costo(), 150.0);
        QCOMPARE(lista.at(1).costo(), 100.0);
        QCOMPARE(CostoReceta(x.db(), "0003"), 250.0);
        // A product with no recipe rows has a recipe cost of 0.
        QCOMPARE(CostoReceta(x.db(), "0001"), 0.0);  // no recipe
    }

    void anIngredientsNewCostReachesTheComposedProducts()
    {
        Fixture x;
        x.producto("0004", "Pizza", 0, 0, "Preparado");  // no price: the margin stays
        x.ingrediente("0004", "0001", 1);
        x.db().exec("update MAESPRDT set COSTONETO = 400 where CODIDBASICO = '0001'");
        // The return value counts the composed products updated; 0003 and 0004 both use 0001, so
        // it is 2.
        QCOMPARE(RecalcularCostosConIngrediente(x.db(), "0001"), 2);
        QCOMPARE(x.campo("COSTO", "0003"), 300.0);             // 0.5 x 400 + 2 x 50
        // With price 1000, the margin of 0003 is recomputed from its new cost of 300 through
        // precio::margen.
        QCOMPARE(x.campo("MARGEN", "0003"), *precio::margen(300, 1000));
        QCOMPARE(x.campo("COSTO", "0004"), 400.0);
        QCOMPARE(x.campo("COSTO", "0001"), 300.0);  // the ingredient itself is left alone
        // 0003 is an ingredient of no recipe, so nothing is updated.
        QCOMPARE(RecalcularCostosConIngrediente(x.db(), "0003"), 0);
    }
};

QTEST_GUILESS_MAIN(TestRecetas)
#include "tst_recetas.moc"
