/*
 * Tests ActualizaVarios, which fills an AppContext from the rows of the VARIOS table. Each row is
 * matched by its ITEM name or, when the name is not a known item, by its TIPOITEM kind, and its
 * VALOR or ITEM becomes a typed setting. Each test builds a fresh Fixture, inserts rows, runs the
 * load and reads the result back through field(). The ScriptedPrompter records any message the
 * load shows, so tests can demand silence or exactly one warning.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "foundation/Settings.h"

#include <QFile>
#include <QTest>

using namespace abarrix;

namespace {

// Mirrors one VARIOS row: item goes to ITEM, tipo to TIPOITEM and valor to VALOR.
struct Row {
    QString item;
    int tipo;
    double valor;
};

// Lets data rows name the setting they check. The hash lists only the members those rows use. An
// unknown name trips the assert in debug builds instead of quietly comparing against an invalid
// QVariant.
QVariant field(const AppContext& c, const QString& name)
{
    const QHash<QString, QVariant> fields = {
        {"TasaIVA", c.TasaIVA},           {"CopiasBoleta", c.CopiasBoleta},
        {"PrefijoBalanza", c.PrefijoBalanza}, {"NombreLocal", c.NombreLocal},
        {"TipoBoleta", c.TipoBoleta},     {"PuntosActivos", c.PuntosActivos},
        {"MostrarListaCom", c.MostrarListaCom}, {"DescuentoMaximo", c.DescuentoMaximo},
        {"FamiliasEditables", c.FamiliasEditables}, {"MediosDePago", c.MediosDePago},
        {"ValidarSaldo", c.ValidarSaldo}, {"ColorEtiquetas", c.ColorEtiquetas},
        {"PorcentajePermisoDescuento", c.PorcentajePermisoDescuento},
        {"ClavePermisoDescuento", c.ClavePermisoDescuento}, {"MinimoBoleta", c.MinimoBoleta},
        {"LargoBoleta", c.LargoBoleta},   {"TasaBebidas2", c.TasaBebidas2},
    };
    Q_ASSERT(fields.contains(name));
    return fields.value(name);
}

class Fixture {
public:
    // A new database carries default settings; these tests read only the rows they insert.
    Fixture() : t(root.path() + "/db.fdb"), ctx(root.root(), t.db(), prompter) { t.db().exec("delete from VARIOS"); }

    void insert(const Row& r)
    {
        t.db().exec("insert into VARIOS (ITEM, TIPOITEM, VALOR) values (:i, :t, :v)",
                    {{"i", r.item}, {"t", r.tipo}, {"v", r.valor}});
    }

    // Declared in this order because the constructor uses root's path to place the database file
    // and hands t's database to ctx. Reordering these members would use them before they are
    // built.
    test::TempDataRoot root;
    test::TestDatabase t;
    test::ScriptedPrompter prompter;
    AppContext ctx;
};

}  // namespace

Q_DECLARE_METATYPE(QList<Row>)

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void loadsRows_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("expected");

        // Named rows such as IVA, COPIAS, CodigoBalanza and MAXDESC take priority over their kind,
        // but the name matching differs in case rules between items. Rounding is half to even: 2.5
        // gives 2 copies, 3.5 gives 4, and a maximum discount of 10.5 gives 10.
        QTest::newRow("IVA by name") << QList<Row>{{"IVA", 0, 0.19}} << "TasaIVA" << QVariant(0.19);
        QTest::newRow("IVA with kind 5 is never the shop name")
            << QList<Row>{{"IVA", 5, 0.19}} << "NombreLocal" << QVariant(QString());
        QTest::newRow("lower-case iva is not the rate")
            << QList<Row>{{"iva", 0, 0.19}} << "TasaIVA" << QVariant(0.0);
        QTest::newRow("lower-case iva falls to its kind")
            << QList<Row>{{"iva", 5, 0.19}} << "NombreLocal" << QVariant(QString("iva"));
        QTest::newRow("COPIAS any case") << QList<Row>{{"cOpIaS", 0, 2.5}} << "CopiasBoleta" << QVariant(2);
        QTest::newRow("COPIAS rounds halves to even")
            << QList<Row>{{"COPIAS", 0, 3.5}} << "CopiasBoleta" << QVariant(4);
        QTest::newRow("scale prefix 0.25") << QList<Row>{{"CodigoBalanza", 0, 0.25}} << "PrefijoBalanza"
                                           << QVariant(QString("25"));
        QTest::newRow("scale prefix 0.2") << QList<Row>{{"CodigoBalanza", 0, 0.2}} << "PrefijoBalanza"
                                          << QVariant(QString("20"));
        QTest::newRow("scale prefix 12") << QList<Row>{{"CodigoBalanza", 0, 12}} << "PrefijoBalanza"
                                         << QVariant(QString(".0"));
        QTest::newRow("receipt type 1") << QList<Row>{{"Tipo", 17, 1}} << "TipoBoleta" << QVariant(QString("1"));
        QTest::newRow("receipt type 2") << QList<Row>{{"Tipo", 17, 2}} << "TipoBoleta" << QVariant(QString("2"));
        QTest::newRow("receipt type 3 is 0") << QList<Row>{{"Tipo", 17, 3}} << "TipoBoleta"
                                             << QVariant(QString("0"));
        // Kinds 15 and 16 still apply when the name matches a known item, whereas kind 8 does not
        // on the Bebida row below. Kinds 15 and 16 are true only for a value of exactly 1, while
        // kind 26 is true for any non-zero value.
        QTest::newRow("points flag on a named row")
            << QList<Row>{{"IVA", 15, 1}} << "PuntosActivos" << QVariant(true);
        QTest::newRow("list flag on a named row")
            << QList<Row>{{"Puntos", 16, 1}} << "MostrarListaCom" << QVariant(true);
        QTest::newRow("flag needs exactly 1") << QList<Row>{{"x", 15, 2}} << "PuntosActivos" << QVariant(false);
        QTest::newRow("payment methods any non-zero")
            << QList<Row>{{"x", 26, 2}} << "MediosDePago" << QVariant(true);
        QTest::newRow("kind ignored on a named row")
            << QList<Row>{{"Bebida", 8, 30}} << "DescuentoMaximo" << QVariant(0.0);
        QTest::newRow("max discount rounds") << QList<Row>{{"MAXDESC", 8, 10.5}} << "DescuentoMaximo"
                                             << QVariant(10.0);
        // Kind 14 needs an upper-case S, so a lower-case s leaves the flag off.
        QTest::newRow("editable families only with S")
            << QList<Row>{{"s", 14, 0}} << "FamiliasEditables" << QVariant(false);
        // With two rows of the same kind, the row inserted later sets the value.
        QTest::newRow("last row of a kind wins")
            << QList<Row>{{"Uno", 5, 0}, {"Dos", 5, 0}} << "NombreLocal" << QVariant(QString("Dos"));
        // Kind 28 takes its key from ITEM and its percentage from VALOR, rounded, so 15.4 gives
        // 15.
        QTest::newRow("discount permission")
            << QList<Row>{{"1234", 28, 15.4}} << "ClavePermisoDescuento" << QVariant(QString("1234"));
        QTest::newRow("discount permission percent")
            << QList<Row>{{"1234", 28, 15.4}} << "PorcentajePermisoDescuento" << QVariant(15.0);
        // Colours come either from a name or from a $-prefixed hex number stored blue-green-red,
        // so $000000FF becomes 0xFF0000 in the context.
        QTest::newRow("colour by name") << QList<Row>{{"clNavy", 18, 0}} << "ColorEtiquetas"
                                        << QVariant(quint32(0x000080));
        QTest::newRow("colour by number is blue-green-red")
            << QList<Row>{{"$000000FF", 18, 0}} << "ColorEtiquetas" << QVariant(quint32(0xFF0000));
    }
    void loadsRows()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, setting);
        QFETCH(QVariant, expected);
        Fixture f;
        for (const Row& r : rows)
            f.insert(r);
        ActualizaVarios(f.ctx);
        QCOMPARE(field(f.ctx, setting), expected);
        // Valid rows must load without showing any message.
        QVERIFY(f.prompter.entries().isEmpty());
    }

    // After the table is emptied, a second load puts TasaIVA and MinimoBoleta back to zero but
    // keeps the earlier TasaBebidas2 and NombreLocal. So the load resets only some settings before
    // reading rows.
    void reloadResetsOnlyMarkedSettings()
    {
        Fixture f;
        f.insert({"IVA", 0, 0.19});
        f.insert({"Bebidas 2", 0, 0.1});
        f.insert({"MinBoleta", 0, 180});
        f.insert({"Local", 5, 0});
        ActualizaVarios(f.ctx);
        f.t.db().exec("delete from VARIOS");
        ActualizaVarios(f.ctx);
        QCOMPARE(f.ctx.TasaIVA, 0.0);
        QCOMPARE(f.ctx.MinimoBoleta, 0.0);
        QCOMPARE(f.ctx.TasaBebidas2, 0.1);
        QCOMPARE(f.ctx.NombreLocal, QString("Local"));
    }

    // Rows written after others were deleted may land in the freed space ahead of older rows;
    // the one written last still wins.
    void lastWrittenWinsAfterDeletes()
    {
        Fixture f;
        // Filler rows of kind 3 take up space that the delete below frees, giving the later insert
        // room to land ahead of Primera.
        for (int i = 0; i < 300; ++i)
            f.insert({QStringLiteral("relleno %1").arg(i), 3, 0});
        f.insert({"Primera", 5, 0});
        f.t.db().exec("delete from VARIOS where TIPOITEM = 3");
        f.t.db().scalar("select count(*) from VARIOS");  // collects the deleted rows' space
        f.insert({"Segunda", 5, 0});
        ActualizaVarios(f.ctx);
        QCOMPARE(f.ctx.NombreLocal, QString("Segunda"));
    }

    // An unknown colour name sets ColorEtiquetas to 0 instead of keeping the previous value. The
    // warning naming it appears once, even though the load runs twice.
    void badColourFallsBackAndSaysSoOnce()
    {
        Fixture f;
        f.ctx.ColorEtiquetas = 0x123456;
        f.insert({"AzulMarino", 18, 0});
        ActualizaVarios(f.ctx);
        ActualizaVarios(f.ctx);
        QCOMPARE(f.ctx.ColorEtiquetas, quint32(0));
        QCOMPARE(f.prompter.entries().size(), 1);
        QVERIFY(f.prompter.texts().first().contains("AzulMarino"));
    }

    // Kinds 100 and 101 name a font file in the utilitarios folder, whose face fills
    // FuenteEtiquetas and FuenteEdiciones. Kind 110 sets FuenteBotones to its text as given. The
    // font file is created empty here.
    void fontFileInUtilitiesBecomesItsFace()
    {
        Fixture f;
        QDir().mkpath(f.root.path() + "/utilitarios");
        QFile font(f.root.path() + "/utilitarios/GLASGOW.TTF");
        QVERIFY(font.open(QIODevice::WriteOnly));
        font.close();
        f.insert({"glasgow.ttf", 100, 0});  // found whatever its letter case
        f.insert({"DejaVu Sans", 110, 0});
        f.insert({"glasgow.ttf", 101, 0});
        ActualizaVarios(f.ctx);
        QCOMPARE(f.ctx.FuenteEtiquetas, QString("GlasgowRR Medium"));
        QCOMPARE(f.ctx.FuenteEdiciones, QString("GlasgowRR Medium"));
        QCOMPARE(f.ctx.FuenteBotones, QString("DejaVu Sans"));
        const QStringList files = ArchivosFuentes(f.ctx);
        QCOMPARE(files.size(), 2);  // each font file once
        QVERIFY(files.contains(f.root.path() + "/utilitarios/GLASGOW.TTF"));
    }

    // Only VARIOSCORRE rows of the current register count, and among them only ITEM 1 sets
    // ImpresoraCorrelativo. Until such a row exists, the value set beforehand stays.
    void receiptCounterOfThisRegisterOnly()
    {
        Fixture f;
        f.t.db().exec("insert into VARIOSCORRE (ITEM, VALORTEXTO, CAJA) values (1, 'IMPRESORA2', 'CAJA2')");
        f.t.db().exec("insert into VARIOSCORRE (ITEM, VALORTEXTO, CAJA) values (2, 'OTRA', 'CAJA1')");
        f.ctx.CajaActual = "CAJA1";
        f.ctx.ImpresoraCorrelativo = "IMPRESORA1";
        ActualizaVarios(f.ctx);
        QCOMPARE(f.ctx.ImpresoraCorrelativo, QString("IMPRESORA1"));
        f.t.db().exec("insert into VARIOSCORRE (ITEM, VALORTEXTO, CAJA) values (1, 'IMPRESORA3', 'CAJA1')");
        ActualizaVarios(f.ctx);
        QCOMPARE(f.ctx.ImpresoraCorrelativo, QString("IMPRESORA3"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
