// Promotions and recipes maintenance, headless: codes, product rows stored at once, saving,
// abandoning, closing, and the recipe's rows and cost.
#include "TestSupport.h"

#include "catalogue/MantPromocion.h"
#include "data/Database.h"
#include "foundation/AppContext.h"

#include <QTest>

using namespace abarrix;
using Modo = MantPromocion::Modo;

namespace {

// Each test builds its own Fixture, so every test gets a fresh temporary data root, database file
// and scripted prompter, with no state shared between tests.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/promo.fdb"};
    test::ScriptedPrompter prompter;
    // The context is built on the same database and prompter the tests inspect, so each message
    // MantPromocion shows can be read back through prompter.texts().
    AppContext ctx{root.root(), base.db(), prompter};
    Database& db() { return base.db(); }

    Fixture()
    {
        // Two products are seeded, each with a sale price and a net cost. Recipe cost reads
        // COSTONETO, so Bebida gives 300 per unit there, not its 1000 sale price.
        producto("0001", "Bebida", 1000, 300);
        producto("0002", "Galletas", 500, 50);
    }
    void producto(const QString& codigo, const QString& descripcion, double precio, double costoNeto)
    {
        db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, PRECIOVENTA, COSTONETO, ESTADO)"
                  " values (:c, :d, :p, :cn, 'ACTIVO')",
                  {{"c", codigo}, {"d", descripcion}, {"p", precio}, {"cn", costoNeto}});
    }
    int contar(const QString& sql) { return db().scalar(sql).toInt(); }
    // The product dialog: Enter on the code, then Aceptar.
    MantPromocion::Rechazo agregar(MantPromocion& m, const QString& codigo, const QString& promo, const QString& cantidad)
    {
        // When the code is not found, aceptarProducto is never called and Precio is returned. The
        // return value alone cannot tell this apart from a price rejection; the prompter text can.
        const std::optional<MantPromocion::ProductoHallado> p = m.buscarProducto(codigo);
        if (!p)
            return MantPromocion::Rechazo::Precio;
        return m.aceptarProducto(codigo, *p, promo, cantidad);
    }
};

}  // namespace

class TestMantPromocion : public QObject {
    Q_OBJECT

private slots:
    void newCodeIsChecked()
    {
        Fixture x;
        // P1 is inserted directly so that confirming it as a new code hits the duplicate branch.
        x.db().exec("insert into PROMOCION (CODIGO, NOMBRE) values ('P1', 'Uno')");
        MantPromocion m(x.ctx, Modo::Promocion);
        // Blank, duplicate and fresh codes are tried in order, and each adds exactly one prompter
        // message, in the order checked below.
        QVERIFY(!m.confirmarCodigoNuevo("  "));
        QVERIFY(!m.confirmarCodigoNuevo("P1"));
        QVERIFY(m.confirmarCodigoNuevo("P2"));
        QCOMPARE(x.prompter.texts(),
                 (QStringList{"Debe ingresar un código de promoción. Escriba cualquier expresión de letras y números",
                              "Identificación de Promoción ya ingresada. Ingrese Otra.",
                              "Identificación de Promoción Aceptada."}));
        // Of the three codes tried, only the accepted one is kept as the current code.
        QCOMPARE(m.codigo(), QString("P2"));
    }

    void productsAreStoredAtOnceAndSavedWithTheName()
    {
        Fixture x;
        MantPromocion m(x.ctx, Modo::Promocion);
        m.confirmarCodigoNuevo("P1");
        x.prompter.clear();
        // Saving with no product rows is refused before the name is even checked.
        QCOMPARE(m.grabar("Pack"), MantPromocion::Falta::Productos);
        // Validation order traced here: an empty price gives Precio, then an empty quantity gives
        // Cantidad, then a non-numeric price gives Precio with "Valor inválido".
        QCOMPARE(x.agregar(m, "0001", "", "2"), MantPromocion::Rechazo::Precio);
        QCOMPARE(x.agregar(m, "0001", "800", ""), MantPromocion::Rechazo::Cantidad);
        QCOMPARE(x.agregar(m, "0001", "ocho", "2"), MantPromocion::Rechazo::Precio);
        QCOMPARE(x.agregar(m, "0001", "800", "2"), MantPromocion::Rechazo::Ninguno);
        // Adding a code already in the list through the dialog path is refused, and Precio is the
        // result.
        QCOMPARE(x.agregar(m, "0001", "700", "2"), MantPromocion::Rechazo::Precio);  // already there
        QVERIFY(!m.buscarProducto("9999"));
        QCOMPARE(x.prompter.texts(),
                 (QStringList{"Debe ingresar a lo menos 1 producto", "Debe ingresar un precio de promoción",
                              "Debe ingresar una cantidad de productos", "Valor inválido",
                              "Producto agregado a la promoción", "Producto ya existe",
                              "Código de Producto no existe"}));

        // Through the grid the row is replaced.
        x.prompter.clear();
        // The row keeps the product's sale price of 1000 in PRECIO, separate from the promotion
        // price.
        const MantPromocion::Fila fila = m.filas().at(0);
        QCOMPARE(fila.PRECIO, 1000.0);
        // Calling aceptarProducto with a code already in the grid replaces that row instead of
        // adding one, so the size stays 1.
        QCOMPARE(m.aceptarProducto(fila.CODIDBASICO, {fila.DESCRIPCION, fila.PRECIO}, "750", "3"),
                 MantPromocion::Rechazo::Ninguno);
        QCOMPARE(x.prompter.texts(), QStringList{"Producto de la promoción modificado"});
        QCOMPARE(m.filas().size(), 1);
        QCOMPARE(m.filas().at(0).PRECIOPROMO, 750.0);
        QCOMPARE(m.filas().at(0).CANTIDAD, 3.0);

        x.prompter.clear();
        // Once products exist, an empty name is the remaining failure.
        QCOMPARE(m.grabar(""), MantPromocion::Falta::Nombre);
        QCOMPARE(m.grabar("Pack"), MantPromocion::Falta::Nada);
        QCOMPARE(x.prompter.texts(), (QStringList{"Debe Ingresar el nombre de promoción.", "Grabación Exitosa."}));
        QCOMPARE(x.db().scalar("select NOMBRE from PROMOCION where CODIGO = 'P1'").toString(), QString("Pack"));
    }

    void abandonedNewPromotionLeavesNoRows()
    {
        Fixture x;
        MantPromocion m(x.ctx, Modo::Promocion);
        m.confirmarCodigoNuevo("P9");
        x.agregar(m, "0001", "800", "2");
        x.prompter.expectQuestion(false);
        QVERIFY(!m.cancelar());
        // Rows go to DETPROMOCION as soon as they are accepted, before any grabar. Declining the
        // question keeps them.
        QCOMPARE(x.contar("select count(*) from DETPROMOCION"), 1);
        x.prompter.expectQuestion(true);
        QVERIFY(m.cancelar());
        // Confirming the abandon removes the detail rows of the unsaved promotion.
        QCOMPARE(x.contar("select count(*) from DETPROMOCION"), 0);
    }

    void closingRefusesASavedPromotionWithoutProducts()
    {
        Fixture x;
        x.db().exec("insert into PROMOCION (CODIGO, NOMBRE) values ('P1', 'Uno')");
        MantPromocion m(x.ctx, Modo::Promocion);
        // setCodigo points at an already saved promotion that has no detail rows.
        m.setCodigo("P1");
        x.prompter.expectQuestion(true);
        // Even when the question is answered yes, closing fails because the promotion has no
        // product.
        QVERIFY(!m.salir());
        QCOMPARE(x.prompter.texts().last(), QString("La promoción debe tener a lo menos 1 producto"));
        QCOMPARE(x.prompter.entries().first().caption, QString("SALIR"));
    }

    void deletingAsksFirst()
    {
        Fixture x;
        x.db().exec("insert into PROMOCION (CODIGO, NOMBRE) values ('P1', 'Uno')");
        // The third constructor argument opens the existing promotion P1.
        MantPromocion m(x.ctx, Modo::Promocion, "P1");
        x.agregar(m, "0001", "800", "2");
        x.prompter.clear();
        x.prompter.expectQuestion(false);
        QVERIFY(!m.eliminar("P1"));
        x.prompter.expectQuestion(true);
        QVERIFY(m.eliminar("P1"));
        QCOMPARE(x.prompter.texts(), (QStringList{"Desea Borrar la Promoción?", "Promoción se mantiene en la Base.",
                                                  "Desea Borrar la Promoción?", "Promoción Eliminada de la Base."}));
        QCOMPARE(x.contar("select count(*) from PROMOCION"), 0);
        // A confirmed delete empties both the header and the detail table.
        QCOMPARE(x.contar("select count(*) from DETPROMOCION"), 0);
        QVERIFY(!m.hayPromociones("No existen Promociones Ingresadas en la Base."));
    }

    void recipeRowsAndCost()
    {
        Fixture x;
        x.producto("0003", "Torta", 5000, 0);
        // In recipe mode the code is the finished product, and an empty promotion price is
        // accepted.
        MantPromocion m(x.ctx, Modo::Receta, "0003");
        QCOMPARE(x.agregar(m, "0001", "", "0.5"), MantPromocion::Rechazo::Ninguno);
        QCOMPARE(x.agregar(m, "0002", "", "2"), MantPromocion::Rechazo::Ninguno);
        // Cost is the sum of quantity times COSTONETO: 0.5 x 300 + 2 x 50 = 150 + 100 = 250.
        QCOMPARE(m.costoReceta(), 250.0);  // 0.5 x 300 + 2 x 50
        QCOMPARE(m.filas().at(0).PRECIO, 300.0);
        // Replacing 0002 with quantity 4 gives 0.5 x 300 + 4 x 50 = 350.
        QCOMPARE(m.aceptarProducto("0002", {"Galletas", 50}, "", "4"), MantPromocion::Rechazo::Ninguno);
        QCOMPARE(m.costoReceta(), 350.0);
        m.quitar("0001");
        // Removing 0001 leaves 4 x 50 = 200. quitar adds no prompter message, so only three texts
        // follow.
        QCOMPARE(m.costoReceta(), 200.0);
        QCOMPARE(x.prompter.texts(), (QStringList{"Producto agregado a la receta", "Producto agregado a la receta",
                                                  "Producto de la receta modificado"}));
        x.prompter.expectQuestion(true);
        QVERIFY(m.salir());
    }
};

// No GUI application object is created, so MantPromocion runs headless against the scripted
// prompter.
QTEST_GUILESS_MAIN(TestMantPromocion)
#include "tst_mantpromocion.moc"
