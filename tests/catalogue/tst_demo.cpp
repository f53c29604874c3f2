/*
 * Tests the demo mode: where its data root sits beside the real one, how the command line turns it
 * on, what filling a sample shop writes, and how the config file is prepared for it. Each test
 * makes its own temporary data root and database, so no state carries from one test to the next.
 * The two shop tests fill the database first and only then build an AppContext and call
 * ActualizaVarios, because the settings loader reads back what the filler wrote.
 */
#include "TestSupport.h"

#include "catalogue/Demo.h"
#include "data/IniFile.h"
#include "foundation/AppContext.h"
#include "foundation/Settings.h"
#include "foundation/ValoresIniciales.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace abarrix;

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    // The demo root is the real root's parent folder plus the real folder's name with "-demo"
    // added. The rows show that a trailing slash is dropped and that ".." segments are resolved
    // first, so "/srv/shop/../tienda" becomes "/srv/tienda-demo".
    void dataRootBesideTheRealOne_data()
    {
        QTest::addColumn<QString>("real");
        QTest::addColumn<QString>("demo");
        QTest::newRow("plain") << "/home/ana/Vendalia" << "/home/ana/Vendalia-demo";
        QTest::newRow("trailing slash") << "/home/ana/Vendalia/" << "/home/ana/Vendalia-demo";
        QTest::newRow("dots") << "/srv/shop/../tienda" << "/srv/tienda-demo";
    }

    void dataRootBesideTheRealOne()
    {
        QFETCH(QString, real);
        QFETCH(QString, demo);
        QCOMPARE(demo::raiz(real), demo);
    }

    // Only the exact "--demo" flag after the first argument turns the demo on; a list holding just
    // the program's name never does.
    void switchOnTheCommandLine()
    {
        QVERIFY(demo::pedido({"abarrix", "--demo"}));
        QVERIFY(!demo::pedido({"abarrix"}));
        QVERIFY(!demo::pedido({"--demo"}));  // the program's own name is not an argument
    }

    void sampleShop()
    {
        test::TempDataRoot root;
        test::TestDatabase database(root.path() + QStringLiteral("/abarrix.fdb"));
        Database& db = database.db();
        // A hash that only prefixes "hash:" keeps the stored passwords readable, so the users
        // check below can compare them as plain text.
        const auto hash = [](const QString& clave) { return QStringLiteral("hash:") + clave; };
        QVERIFY(demo::llenarTienda(db, hash));

        // Every later count in this test is compared against this product total rather than
        // against a literal.
        const int products = db.scalar(QStringLiteral("select count(*) from MAESPRDT")).toInt();
        QCOMPARE(products, 225);  // as the README tells
        // Concatenating both columns lets one scalar query check the description and the measure
        // of a single product together.
        QCOMPARE(db.scalar(QStringLiteral("select DESCRIPCION || '/' || MEDIDA from MAESPRDT where CODIDBASICO = '0205'"))
                     .toString(),
                 QStringLiteral("TOMATE GRANEL/Kilo"));
        // Nine different tax codes are in use, and the lowest of them is 0.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct IMPUESTO) from MAESPRDT")).toInt(), 9);
        QCOMPARE(db.scalar(QStringLiteral("select min(IMPUESTO) from MAESPRDT")).toInt(), 0);
        for (const char* medida : {"Kilo", "Litro", "Unidad"})
            QVERIFY(db.scalar(QStringLiteral("select count(*) from MAESPRDT where MEDIDA = :m"), {{"m", medida}}).toInt() > 0);
        // VARIOS rows of TIPOITEM 2 are the families, and at least ten must exist.
        QVERIFY(db.scalar(QStringLiteral("select count(*) from VARIOS where TIPOITEM = 2")).toInt() >= 10);
        QCOMPARE(db.scalar(QStringLiteral("select VALOR from VARIOS where TIPOITEM = :t"), {{"t", kTipoRedondeoEfectivo}})
                     .toDouble(),
                 1.0);
        // A count of 0 means no product names a family that has no VARIOS row.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from MAESPRDT p where not exists "
                                          "(select 1 from VARIOS v where v.TIPOITEM = 2 and v.ITEM = p.FAMILIA)"))
                     .toInt(),
                 0);
        // Every product with its stock row, limits set; its code taken in the pool.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from MAESTOCK where MINNEGOCIO > 0 and MAXSALA > 0 "
                                          "and ACTUALNEGOCIO = ACTUALSALA + ACTUALBOD")).toInt(),
                 products);
        // The join matches on code and description both, so a count equal to the product total
        // means each product's pool row carries exactly its own description.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from NUEVOPRD n join MAESPRDT p on p.CODIDBASICO = "
                                          "n.CODIDBASICO where n.DESCRIPCION = p.DESCRIPCION")).toInt(),
                 products);
        // A distinct count equal to the product total means no two products share a bar code.
        QCOMPARE(db.scalar(QStringLiteral("select count(distinct CODBARRA) from MAESPRDT")).toInt(), products);
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from MAESPRDT where PRECIOVENTA < COSTO")).toInt(), 0);

        // Ordering by PRIVILEGIO fixes the list order, so the expected privileges run 0, 1, 3.
        QSqlQuery users = db.exec(QStringLiteral("select USUARIO, PASSWORD, PRIVILEGIO from USUARIOS order by PRIVILEGIO"));
        QStringList seen;
        while (users.next())
            seen << users.value(0).toString() + QLatin1Char('/') + users.value(1).toString() + QLatin1Char('/')
                    + users.value(2).toString();
        QCOMPARE(seen, (QStringList{"cajero/hash:1111/0", "supervisor/hash:2222/1", "dueño/hash:12345/3"}));

        // The settings loader finds the tax rates and the scale-label prefix.
        test::ScriptedPrompter prompter;
        AppContext ctx(root.root(), db, prompter);
        // ActualizaVarios copies the settings rows of VARIOS into the context fields checked
        // below.
        ActualizaVarios(ctx);
        QCOMPARE(ctx.TasaIVA, 0.19);
        QCOMPARE(ctx.TasaCerveza, 0.205);
        QCOMPARE(ctx.TasaBebidas2, 0.18);
        QCOMPARE(ctx.PrefijoBalanza, QStringLiteral("20"));
        QCOMPARE(ctx.NombreLocal, QStringLiteral("MINIMARKET LA ESQUINA"));

        // A shop in use is never filled again.
        db.exec(QStringLiteral("delete from MAESPRDT where CODIDBASICO = '0001'"));
        // After one product is deleted the filler refuses and returns false; the count stays at
        // 225 - 1 = 224, showing nothing was added back.
        QVERIFY(!demo::llenarTienda(db, hash));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from MAESPRDT")).toInt(), products - 1);
    }

    // Without an [Imagen] section, Titulo and Imp get the demo's values; a shop's own Titulo and
    // Imp are kept as they are. GrabaBol becomes "S" in both rows.
    void configSwitches_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("imprimir");
        QTest::newRow("none yet") << QByteArray("[ConexionDB]\nServidor=\n") << "El Abarrix - MINIMARKET LA ESQUINA"
                                  << "S";
        QTest::newRow("the shop's own kept") << QByteArray("[Imagen]\nTitulo=Mi Caja\nImp=N\n") << "Mi Caja" << "N";
    }

    void configSwitches()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, titulo);
        QFETCH(QString, imprimir);
        test::TempDataRoot root;
        // The config file is written with raw bytes before prepararConfig runs, so each row starts
        // from a known file.
        QFile file(root.root().configIni());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        file.close();
        QVERIFY(demo::prepararConfig(root.root().configIni()));
        IniFile config(root.root().configIni());
        QVERIFY(config.load());
        QCOMPARE(config.value("Imagen", "Titulo"), titulo);
        QCOMPARE(config.value("Imagen", "Imp"), imprimir);
        QCOMPARE(config.value("Imagen", "GrabaBol"), QString("S"));
        // Servidor exists afterwards exactly when the starting file had it, so keys of other
        // sections are kept and none is added.
        QCOMPARE(config.contains("ConexionDB", "Servidor"), ini.contains("Servidor"));
    }

    // The demo's data root is laid out as any new shop's, settings included: the demo's own
    // values take their place, one row each, and its receipts go to a file of its root.
    void sampleShopOverNewShopSettings()
    {
        test::TempDataRoot root;
        test::TestDatabase database(root.path() + QStringLiteral("/abarrix.fdb"));
        Database& db = database.db();
        // The settings any new shop starts with are seeded first, so the checks below can show the
        // filler replaces those rows rather than adding second copies.
        SembrarValoresIniciales(db);
        QVERIFY(demo::llenarTienda(db, [](const QString& clave) { return clave; }));

        // No ITEM may appear twice among the rows of types below 5.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from (select ITEM from VARIOS where TIPOITEM < 5 "
                                          "group by ITEM having count(*) > 1)")).toInt(), 0);
        // Each type above 2 may hold at most one row.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from (select TIPOITEM from VARIOS where TIPOITEM > 2 "
                                          "group by TIPOITEM having count(*) > 1)")).toInt(), 0);
        // Only the demo's families, each with its products.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from VARIOS v where v.TIPOITEM = 2 and not exists "
                                          "(select 1 from MAESPRDT p where p.FAMILIA = v.ITEM)")).toInt(), 0);

        test::ScriptedPrompter prompter;
        AppContext ctx(root.root(), db, prompter);
        ActualizaVarios(ctx);
        QCOMPARE(ctx.TasaIVA, 0.19);
        QCOMPARE(ctx.MinimoBoleta, 180.0);
        QCOMPARE(ctx.NombreLocal, QStringLiteral("MINIMARKET LA ESQUINA"));
        QCOMPARE(ctx.TipoBoleta, QStringLiteral("1"));
        QCOMPARE(ctx.PuertoBoleta, demo::kArchivoBoletas);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
