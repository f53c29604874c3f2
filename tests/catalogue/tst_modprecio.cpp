/*
 * Tests ModPrecio against a temporary database holding one product "0001" of class kCerveza.
 * Saving a product stores its net cost and net price unrounded, along with its stock limits.
 * Changing the status flips "ACTIVO" and "------". Each slot builds its own Shop, so no state
 * carries between tests.
 */
#include "CompraFixture.h"
#include "TestSupport.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/ModPrecio.h"
#include "foundation/AppContext.h"

#include <QTest>

using namespace abarrix;

namespace {

// Members are built in declaration order: the data root comes before the database path, the
// database and prompter before the context, and the context before mod, so reordering them breaks
// construction.
struct Shop {
    test::TempDataRoot root;
    test::TestDatabase database{root.path() + QStringLiteral("/databasefb/abarrix.fdb")};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), database.db(), prompter};
    ModPrecio mod{ctx};

    Shop()
    {
        ctx.TasaIVA = test::kIva;
        // These rates drive the expected values below: the beer-class cost is divided by 1 + 0.19
        // + 0.205 and multiplied back by 1.205.
        ctx.TasaCerveza = 0.205;
        test::agregarProductoCompra(database.db(), {"0001", kCerveza, 100, 50, 0, 0});
    }
    QVariant campo(const char* columna)
    {
        // The column name is spliced into the SQL text, so only fixed column identifiers from the
        // tests belong here.
        return database.db().scalar(QStringLiteral("select %1 from MAESPRDT where CODIDBASICO = '0001'").arg(columna));
    }
};

}  // namespace

class TestModPrecio : public QObject {
    Q_OBJECT

private slots:
    // Net values by the product rule, not rounded; the limits go with them.
    void grabarGuardaNetosSinRedondear()
    {
        Shop s;
        Producto p = *CatalogoProductos(s.database.db()).porCodigoBasico("0001");
        p.costo = 1000;
        p.margen = 33.3;
        p.precioVenta = 1333;
        // Of the four limits, only the fourth is checked, as MAXSALA.
        QVERIFY(s.mod.grabar(p, LimitesStock{1, 2, 3, 4}));
        QCOMPARE(s.prompter.texts(), QStringList{"Grabación Exitosa."});
        // The net cost is 1000 / 1.395 * 1.205 ≈ 863.79 and the net price is 1333 / 1.19 ≈
        // 1120.17, both compared without rounding.
        QCOMPARE(s.campo("COSTONETO").toDouble(), 1000 / (1 + 0.19 + 0.205) * (1 + 0.205));
        QCOMPARE(s.campo("PRECIONETO").toDouble(), 1333 / 1.19);
        QCOMPARE(s.campo("MARGEN").toDouble(), 33.3);
        QCOMPARE(s.database.db().scalar("select MAXSALA from MAESTOCK where CODIDBASICO = '0001'").toDouble(), 4.0);
    }

    void estado_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        // "ACTIVO" becomes "------", and any other value, "OTRO" included, becomes "ACTIVO".
        QTest::newRow("activo") << "ACTIVO" << "------";
        QTest::newRow("inactivo") << "------" << "ACTIVO";
        QTest::newRow("otro") << "OTRO" << "ACTIVO";
    }
    void estado()
    {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        Shop s;
        // The update has no where clause because the fixture holds only one product.
        s.database.db().exec("update MAESPRDT set ESTADO = :e", {{"e", antes}});
        QCOMPARE(s.mod.cambiarEstado("0001").value_or(QString()), despues);
        QCOMPARE(s.campo("ESTADO").toString(), despues);
    }

    void productoInexistente()
    {
        Shop s;
        // An unknown code gives an empty optional and exactly one message.
        QVERIFY(!s.mod.cambiarEstado("0099"));
        QCOMPARE(s.prompter.texts().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestModPrecio)
#include "tst_modprecio.moc"
