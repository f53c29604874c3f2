// Promotions at the till, headless: the name filter, repeated application and its refusals,
// the discount on the sale's lines, units counted per open sale, and the automatic mode.
#include "VentaFixture.h"

#include "foundation/AppContext.h"
#include "sales/Promociones.h"
#include "sales/VentaTemporal.h"

#include <QTest>

using namespace abarrix;
using test::VentaFixture;

namespace {

// The exact refusal and success texts that the prompter must have recorded.
const QString kNoCantidades = "Esta promoción no es aplicable a esta venta, las cantidades no coinciden";
const QString kNoProductos = "Esta promoción no es aplicable a esta venta, los productos no coinciden";
const QString kAplicada = "Promoción Aplicada...";

struct Fixture {
    VentaFixture f;
    test::ScriptedPrompter prompter;
    // Declared after the fixture and the prompter, so both exist when the context is built from
    // them.
    AppContext ctx{f.root.root(), f.db(), prompter};

    // Each test starts with product 0600 at 600 and promotion P2X500, which sells 2 units at 500
    // each, so each application takes 200 off.
    Fixture()
    {
        ctx.CajaActual = VentaFixture::kNombreCaja;
        test::agregarProducto(f.db(), {"0600", "Queso", 600, 0, 50});
        promocion("P2X500", "2 x 500", {{"0600", 2, 500}});
    }

    struct Detalle {
        QString codigo;
        double cantidad;
        double precioPromo;
    };
    // Writes the header and then one detail row per product, with the regular PRECIO stored as 0;
    // an empty list gives a promotion with no products.
    void promocion(const QString& codigo, const QString& nombre, const QList<Detalle>& detalle)
    {
        f.db().exec("insert into PROMOCION (CODIGO, NOMBRE) values (:c, :n)", {{"c", codigo}, {"n", nombre}});
        for (const Detalle& d : detalle) {
            f.db().exec("insert into DETPROMOCION (CODIGO, CODIDBASICO, CANTIDAD, PRECIO, PRECIOPROMO)"
                        " values (:c, :p, :q, 0, :pp)",
                        {{"c", codigo}, {"p", d.codigo}, {"q", d.cantidad}, {"pp", d.precioPromo}});
        }
    }
    // A line of the cheese at 600, as the entry screen writes it (quantities add up on one line).
    void vender(double cantidad, int venta = 1)
    {
        // Each sale number maps to its own table, which keeps the open sales' lines apart.
        const QString tabla = tablaVenta(venta);
        // Inserts the line the first time and afterwards adds to it, so there is one cheese line
        // per sale.
        if (f.contar(QString("select count(*) from %1 where CODIDBASICO = '0600'").arg(tabla)) == 0) {
            f.db().exec(QString("insert into %1 (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL,"
                                " DESCUENTO, TOTAL) values (:caja, '0600', 'Queso', 600, :q, :s, 0, :s)")
                            .arg(tabla),
                        {{"caja", ctx.CajaActual}, {"q", cantidad}, {"s", 600 * cantidad}});
        } else {
            f.db().exec(QString("update %1 set CANTIDAD = CANTIDAD + :q, SUBTOTAL = SUBTOTAL + :s,"
                                " TOTAL = TOTAL + :s where CODIDBASICO = '0600'")
                            .arg(tabla),
                        {{"q", cantidad}, {"s", 600 * cantidad}});
        }
    }
    // Reads the lines back through VentaTemporal; returns a default line when the sale has no
    // cheese.
    VentaTemporal::Linea linea(int venta = 1)
    {
        for (const VentaTemporal::Linea& l : VentaTemporal(f.db(), ctx.CajaActual, venta).lineas()) {
            if (l.CODIDBASICO == "0600")
                return l;
        }
        return {};
    }
    bool aceptar(const QString& codigo = "P2X500", int venta = 1)
    {
        // The sale to act on comes from the context, so it is set before each call.
        ctx.Till.VentaActual = venta;
        return AceptarPromocion(ctx, codigo);
    }
};

// Keeps the returned order, so the comparisons below also check order.
QStringList nombres(const QList<Promocion>& lista)
{
    QStringList n;
    for (const Promocion& p : lista)
        n << p.NOMBRE;
    return n;
}

}  // namespace

class TestPromociones : public QObject {
    Q_OBJECT

private slots:
    void filterMatchesAnyPartOfTheNameIgnoringCase_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("esperados");
        // Empty and null filters both list every promotion.
        QTest::newRow("empty") << "" << QStringList{"2 x 500", "Oferta D'Angelo", "Pack QUESO"};
        QTest::newRow("null") << QString() << QStringList{"2 x 500", "Oferta D'Angelo", "Pack QUESO"};
        QTest::newRow("case ignored") << "queso" << QStringList{"Pack QUESO"};
        QTest::newRow("quote") << "d'ang" << QStringList{"Oferta D'Angelo"};
        // Quotes in the filter are matched as text, so this finds nothing instead of widening the
        // search.
        QTest::newRow("quote that would close the text") << "' or '1'='1" << QStringList{};
        // A percent sign is a literal character here, not a wildcard.
        QTest::newRow("wildcards are letters") << "%" << QStringList{};
        QTest::newRow("middle") << "x 5" << QStringList{"2 x 500"};
    }
    void filterMatchesAnyPartOfTheNameIgnoringCase()
    {
        QFETCH(QString, filtro);
        QFETCH(QStringList, esperados);
        Fixture x;
        x.promocion("DANG", "Oferta D'Angelo", {});
        x.promocion("PACK", "Pack QUESO", {});
        QCOMPARE(nombres(PromocionesPorNombre(x.f.db(), filtro)), esperados);
    }

    void appliedAsOftenAsItFitsThenEndsSilently()
    {
        Fixture x;
        // 5 units fit the 2-unit pack twice: 2 × 2 × (600 − 500) = 400 off, 3000 − 400 = 2600, and
        // 4 units recorded in VENTAPROMO at 500.
        x.vender(5);
        QVERIFY(x.aceptar());
        // One success message covers both applications; the pass that finds one unit left adds no
        // refusal.
        QCOMPARE(x.prompter.texts(), QStringList{kAplicada});
        const VentaTemporal::Linea l = x.linea();
        QCOMPARE(l.DESCUENTO, 400.0);
        QCOMPARE(l.TOTAL, 2600.0);
        QCOMPARE(x.ctx.Till.DescuentoPromociones, 400.0);
        QVERIFY(x.ctx.Till.PromocionAplicada);
        QCOMPARE(x.f.valor("select sum(CANTIDAD) from VENTAPROMO"), 4.0);
        QCOMPARE(x.f.valor("select max(PRECIO) from VENTAPROMO"), 500.0);
    }

    void refusedFirstApplicationLeavesTheSaleUnchanged_data()
    {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<bool>("otroProducto");
        QTest::addColumn<QString>("mensaje");
        // 1 unit is fewer than the 2 the pack needs.
        QTest::newRow("quantities do not match") << 1.0 << false << kNoCantidades;
        // COMBO also asks for 0002, which the sale does not have.
        QTest::newRow("products do not match") << 5.0 << true << kNoProductos;
    }
    void refusedFirstApplicationLeavesTheSaleUnchanged()
    {
        QFETCH(double, cantidad);
        QFETCH(bool, otroProducto);
        QFETCH(QString, mensaje);
        Fixture x;
        if (otroProducto)
            x.promocion("COMBO", "Combo", {{"0600", 2, 500}, {"0002", 1, 50}});
        x.vender(cantidad);
        QVERIFY(!x.aceptar(otroProducto ? "COMBO" : "P2X500"));
        QCOMPARE(x.prompter.texts(), QStringList{mensaje});
        QCOMPARE(x.linea().DESCUENTO, 0.0);
        QCOMPARE(x.linea().TOTAL, 600 * cantidad);
        QCOMPARE(x.f.contar("select count(*) from VENTAPROMO"), 0);
        QVERIFY(!x.ctx.Till.PromocionAplicada);
        QCOMPARE(x.ctx.Till.DescuentoPromociones, 0.0);
    }

    void secondAcceptanceUsesOnlyUnitsNotYetUsed()
    {
        Fixture x;
        x.vender(5);
        x.aceptar();
        x.prompter.clear();
        // 4 of the 5 units are already used, and 1 unit is not enough.
        QVERIFY(!x.aceptar());  // one unit left
        QCOMPARE(x.prompter.texts(), QStringList{kNoCantidades});
        x.prompter.clear();
        // 6 units with 4 used leave 2, enough for one more application, so the line's discount
        // becomes 400 + 200 = 600.
        x.vender(1);
        QVERIFY(x.aceptar());
        QCOMPARE(x.prompter.texts(), QStringList{kAplicada});
        QCOMPARE(x.linea().DESCUENTO, 600.0);
        QCOMPARE(x.linea().TOTAL, 3600.0 - 600);
        QCOMPARE(x.ctx.Till.DescuentoPromociones, 600.0);
    }

    void unitsAreCountedPerOpenSale()
    {
        Fixture x;
        x.vender(5, 1);
        x.vender(2, 2);
        QVERIFY(x.aceptar("P2X500", 1));
        QVERIFY(x.aceptar("P2X500", 2));
        QCOMPARE(x.linea(1).DESCUENTO, 400.0);
        // Sale 2's 2 units allow one application: 200 off, 1200 − 200 = 1000.
        QCOMPARE(x.linea(2).DESCUENTO, 200.0);
        QCOMPARE(x.linea(2).TOTAL, 1000.0);

        // Registering sale 2 frees its units only.
        BorrarPromocionesDeVenta(x.f.db(), x.ctx.CajaActual, 2);
        // Sale 1 keeps its 4 units in two rows.
        QCOMPARE(x.f.valor("select sum(CANTIDAD) from VENTAPROMO"), 4.0);
        QCOMPARE(x.f.contar("select count(*) from VENTAPROMO where VENTA = 1"), 2);
    }

    void automaticModeAppliesTheMostFavourableFirst()
    {
        Fixture x;
        x.promocion("P3X450", "3 x 450", {{"0600", 3, 450}});  // 450 off per application
        // NADA asks for 0002, which is not in the sale, so it is passed over without a refusal.
        x.promocion("NADA", "Sin venta", {{"0002", 1, 50}});
        x.vender(5);
        x.ctx.Till.VentaActual = 1;

        QVERIFY(!AplicarPromocionesAutomaticas(x.ctx));  // off by default
        QCOMPARE(x.linea().DESCUENTO, 0.0);

        // Turns the automatic setting on in the database.
        GuardarPromocionesAutomaticas(x.f.db(), true);
        QVERIFY(AplicarPromocionesAutomaticas(x.ctx));
        // 3 × 450 goes first and uses 3 units for 450 off; the 2 units left fit P2X500 once for
        // 200, giving 650. Starting with P2X500 would fit twice for 400 and leave 1 unit over.
        QCOMPARE(x.linea().DESCUENTO, 450.0 + 200.0);
        QCOMPARE(x.linea().TOTAL, 3000.0 - 650);
        QCOMPARE(x.ctx.Till.DescuentoPromociones, 650.0);
        QVERIFY(x.ctx.Till.PromocionAplicada);
        QVERIFY(x.prompter.texts().isEmpty());  // nothing to refuse, nothing to ask

        // Totalizing again finds no unused units.
        QVERIFY(!AplicarPromocionesAutomaticas(x.ctx));
        // The empty pass leaves the accumulated promotion discount unchanged.
        QCOMPARE(x.ctx.Till.DescuentoPromociones, 650.0);
    }
};

// Runs without widgets, since everything here goes through the database and the context.
QTEST_GUILESS_MAIN(TestPromociones)
#include "tst_promociones.moc"
