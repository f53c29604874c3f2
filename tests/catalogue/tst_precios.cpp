/*
 * Tests the pricing rules without touching a database. Calcula_CostoNeto turns gross cost and
 * price into net values for each tax class. The confirm methods of MantProductos for cost, margin,
 * price and recipe recompute the dependent field, choose the next focus, and refuse bad input with
 * a prompter message. Form sets up a MantProductos whose ficha holds the given texts, and each
 * slot checks the resulting ficha text, focus and messages.
 */
#include "TestSupport.h"

#include "catalogue/MantProductos.h"
#include "catalogue/Precios.h"
#include "foundation/AppContext.h"

#include <QTest>
#include <cmath>

using namespace abarrix;

namespace {

// These exact texts are compared in refusals, so any wording change must be made here too.
const QString kCostoNegativo = QStringLiteral("Debe ingresar un valor de Costo mayor o igual a 0.");
const QString kMargenNegativo = QStringLiteral("Margen debe ser mayor que 0%.");

// The price rules need no database: a product form on a closed connection.
struct Form {
    test::ScriptedPrompter prompter;
    // This named connection is never opened, so the tested rules must not query it.
    Database db{QStringLiteral("precios")};
    AppContext ctx{platform::DataRoot(QStringLiteral("/nonexistent")), db, prompter};
    MantProductos mant{ctx};

    Form(const QString& costo, const QString& margen, const QString& precio = {})
    {
        mant.ficha().costo = costo;
        mant.ficha().margen = margen;
        mant.ficha().precioVenta = precio;
    }
};

using Campo = MantProductos::Campo;

}  // namespace

class TestPrecios : public QObject {
    Q_OBJECT

private slots:
    void netos_data()
    {
        QTest::addColumn<int>("impuesto");
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("costoNeto");
        QTest::addColumn<double>("precioNeto");
        // VAT 0.19; additional rates: Bebida 0.10, Cerveza 0.205, Licor 0.315.
        QTest::newRow("cerveza") << int(kCerveza) << 1394.0 << 1990.0 << 1394 / 1.395 * 1.205 << 1672.27;
        // For the VAT class, 1190 / 1.19 = 1000 and 2380 / 1.19 = 2000. In the other rows the net
        // price is rounded to cents, e.g. cerveza 1990 / 1.19 = 1672.268 becomes 1672.27.
        QTest::newRow("iva") << int(kIVA) << 1190.0 << 2380.0 << 1000.0 << 2000.0;
        // Exento leaves both values exactly as given, half cent included.
        QTest::newRow("exento keeps both") << int(kExento) << 1000.5 << 1500.0 << 1000.5 << 1500.0;
        // Bebida: 1290 / (1 + 0.19 + 0.10) * 1.10 = 1100 for the cost; for the price, 1500 / 1.19
        // = 1260.504 rounds to 1260.5.
        QTest::newRow("bebida") << int(kBebida) << 1290.0 << 1500.0 << 1290 / 1.29 * 1.10 << 1260.5;
        // Licor: 1505 / 1.505 * 1.315 = 1315 for the cost; for the price, 3000 / 1.19 = 2521.008
        // rounds to 2521.01.
        QTest::newRow("licor") << int(kLicor) << 1505.0 << 3000.0 << 1505 / 1.505 * 1.315 << 2521.01;
        // kVino has no additional rate in Tasas, so only VAT is removed: 1190 / 1.19 = 1000 for
        // both values.
        QTest::newRow("class without rate") << int(kVino) << 1190.0 << 1190.0 << 1000.0 << 1000.0;
        // 0.02975 / 1.19 = 0.025 is exactly half a cent, and rounding it to even gives 0.02 rather
        // than 0.03.
        QTest::newRow("net price half cent to even") << int(kIVA) << 0.0 << 0.02975 << 0.0 << 0.02;
    }

    void netos()
    {
        QFETCH(int, impuesto);
        QFETCH(double, costo);
        QFETCH(double, precio);
        QFETCH(double, costoNeto);
        QFETCH(double, precioNeto);
        // Only the rates assigned here are set; any other Tasas field keeps its default.
        Tasas tasas;
        tasas.iva = 0.19;
        tasas.bebida = 0.10;
        tasas.cerveza = 0.205;
        tasas.licor = 0.315;
        const ValoresNetos netos = Calcula_CostoNeto(impuesto, costo, precio, tasas);
        QCOMPARE(netos.costoNeto, costoNeto);  // unrounded
        QCOMPARE(netos.precioNeto, precioNeto);
    }

    void cerveza_net_cost_is_not_rounded()
    {
        Tasas tasas;
        tasas.iva = 0.19;
        tasas.cerveza = 0.205;
        const double neto = Calcula_CostoNeto(kCerveza, 1394, 1990, tasas).costoNeto;
        // 1394 / 1.395 * 1.205 ≈ 1204.1362. The 1e-9 tolerance makes any rounding to cents fail.
        QVERIFY(std::fabs(neto - 1204.13620071685) < 1e-9);
    }

    void precioDesdeMargen_data()
    {
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<QString>("precio");
        // The margin path truncates the price to whole units: 999.5 * 1.10 = 1099.45 shows as
        // "1.099", with a dot as the thousands separator.
        QTest::newRow("1000 at 30") << "1000" << "30" << "1.300";
        QTest::newRow("truncated") << "999.5" << "10" << "1.099";
        // The cost text accepts a comma as the decimal separator.
        QTest::newRow("decimal comma") << "999,5" << "10" << "1.099";
        // Truncation must not turn 100 * 1.15 into 114 through floating-point error.
        QTest::newRow("whole percent stays whole") << "100" << "15" << "115";
        QTest::newRow("margin 0") << "850" << "0" << "850";
        QTest::newRow("cost 0") << "0" << "40" << "0";
    }

    void precioDesdeMargen()
    {
        QFETCH(QString, costo);
        QFETCH(QString, margen);
        QFETCH(QString, precio);
        Form f(costo, margen);
        // Confirming a changed margin expects focus on PrecioVenta with the flag set, and no
        // message at all.
        QCOMPARE(f.mant.margenConfirmado(true), (MantProductos::Foco{Campo::PrecioVenta, true}));
        QCOMPARE(f.mant.ficha().precioVenta, precio);
        QVERIFY(f.prompter.texts().isEmpty());
    }

    void precioDesdeCosto_data()
    {
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<QString>("precio");
        // The cost path keeps the decimals, 999.5 * 1.10 giving "1.099,45", whereas the margin
        // path truncates.
        QTest::newRow("not truncated") << "999.5" << "10" << "1.099,45";
        QTest::newRow("1000 at 30") << "1000" << "30" << "1.300";
        // With a margin of 0 the price equals the cost, decimals kept as "1.234,5".
        QTest::newRow("margin 0") << "1234.5" << "0" << "1.234,5";
    }

    void precioDesdeCosto()
    {
        QFETCH(QString, costo);
        QFETCH(QString, margen);
        QFETCH(QString, precio);
        Form f(costo, margen);
        QCOMPARE(f.mant.costoConfirmado(true).campo, Campo::Margen);
        QCOMPARE(f.mant.ficha().precioVenta, precio);
    }

    void unchangedFieldsOnlyMoveOn()
    {
        Form f(QStringLiteral("1000"), QStringLiteral("30"), QStringLiteral("5"));
        // When false is passed, only the focus moves and the price "5" stays untouched.
        QCOMPARE(f.mant.costoConfirmado(false).campo, Campo::Margen);
        QCOMPARE(f.mant.margenConfirmado(false).campo, Campo::PrecioVenta);
        QCOMPARE(f.mant.ficha().precioVenta, QStringLiteral("5"));
    }

    void costoWithoutMargenWaitsForIt()
    {
        // With no margin, confirming the cost moves to Margen and leaves the price empty.
        Form f(QStringLiteral("1000"), QString());
        QCOMPARE(f.mant.costoConfirmado(true).campo, Campo::Margen);
        QVERIFY(f.mant.ficha().precioVenta.isEmpty());
        // The cost read stays for the margin.
        f.mant.ficha().costo = QStringLiteral("garbage");
        f.mant.ficha().margen = QStringLiteral("50");
        f.mant.margenConfirmado(true);
        // The price comes from the 1000 read earlier, not from the "garbage" text: 1000 * 1.50 =
        // "1.500".
        QCOMPARE(f.mant.ficha().precioVenta, QStringLiteral("1.500"));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("viaCosto");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("margen");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("campo");
        // Each refusal keeps the price at "777" and sends focus to the field at fault. A negative
        // cost and an unreadable cost share one message.
        QTest::newRow("negative cost on cost") << true << "-1" << "10" << kCostoNegativo << int(Campo::Costo);
        QTest::newRow("unreadable cost on cost") << true << "abc" << "10" << kCostoNegativo << int(Campo::Costo);
        QTest::newRow("negative margin on cost") << true << "100" << "-5" << kMargenNegativo << int(Campo::Margen);
        QTest::newRow("negative margin") << false << "100" << "-5" << kMargenNegativo << int(Campo::Margen);
        QTest::newRow("unreadable margin") << false << "100" << "x" << kMargenNegativo << int(Campo::Margen);
        // Confirming the margin also rechecks the cost, so an empty cost is refused with the cost
        // message.
        QTest::newRow("empty cost on margin") << false << "" << "10" << kCostoNegativo << int(Campo::Costo);
    }

    void refusals()
    {
        QFETCH(bool, viaCosto);
        QFETCH(QString, costo);
        QFETCH(QString, margen);
        QFETCH(QString, mensaje);
        QFETCH(int, campo);
        Form f(costo, margen, QStringLiteral("777"));
        // viaCosto selects which confirm runs. Both calls pass true, as for a changed field.
        const MantProductos::Foco foco = viaCosto ? f.mant.costoConfirmado(true) : f.mant.margenConfirmado(true);
        QCOMPARE(int(foco.campo), campo);
        QCOMPARE(f.prompter.texts(), QStringList{mensaje});
        QCOMPARE(f.mant.ficha().precioVenta, QStringLiteral("777"));
    }

    void margenDesdePrecio_data()
    {
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("margen");
        // The margin from the price is (2000 - 1000) / 1000 * 100 = 100.00, written with two
        // decimals.
        QTest::newRow("double") << "1000" << "2000" << "100.00";
        // 500000 against 1000 would give 49900%, which is capped at 32000.00.
        QTest::newRow("capped") << "1000" << "500000" << "32000.00";
        // (400 - 300) / 300 * 100 = 33.33.
        QTest::newRow("fraction") << "300" << "400" << "33.33";
        // A zero or negative cost, or a zero price, leaves the margin text "25" as it was, not
        // reformatted.
        QTest::newRow("cost 0 keeps the margin") << "0" << "500" << "25";
        QTest::newRow("price 0 keeps the margin") << "100" << "0" << "25";
        QTest::newRow("negative cost keeps the margin") << "-1" << "500" << "25";
    }

    void margenDesdePrecio()
    {
        QFETCH(QString, costo);
        QFETCH(QString, precio);
        QFETCH(QString, margen);
        Form f(costo, QStringLiteral("25"), precio);
        // A price that is read successfully moves focus to IngreStock.
        QCOMPARE(f.mant.precioConfirmado().campo, Campo::IngreStock);
        QCOMPARE(f.mant.ficha().margen, margen);
    }

    void precioUnreadableOrEmpty()
    {
        // "12a" is refused with one message, focus stays on PrecioVenta and the margin is kept.
        Form f(QStringLiteral("100"), QStringLiteral("25"), QStringLiteral("12a"));
        QCOMPARE(f.mant.precioConfirmado().campo, Campo::PrecioVenta);
        QCOMPARE(f.prompter.texts().size(), 1);
        QCOMPARE(f.mant.ficha().margen, QStringLiteral("25"));
        f.mant.ficha().precioVenta.clear();
        // An empty price yields Ninguno as the focus.
        QCOMPARE(f.mant.precioConfirmado().campo, Campo::Ninguno);
    }

    void recetaSinCosto()
    {
        Form f(QStringLiteral("100"), QStringLiteral("25"), QStringLiteral("125"));
        // A recipe cost of 0 sets the cost to "0", keeps the margin, and moves to Grabar.
        QCOMPARE(f.mant.recetaCalculada(0).campo, Campo::Grabar);
        QCOMPARE(f.mant.ficha().costo, QStringLiteral("0"));
        QCOMPARE(f.mant.ficha().margen, QStringLiteral("25"));
        // A recipe cost of 50 against the price 125 gives (125 - 50) / 50 * 100 = 150.
        f.mant.recetaCalculada(50);
        QCOMPARE(f.mant.ficha().margen, QStringLiteral("150"));
    }
};

QTEST_GUILESS_MAIN(TestPrecios)
#include "tst_precios.moc"
