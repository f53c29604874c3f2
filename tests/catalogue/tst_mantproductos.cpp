/*
 * Tests the product maintenance form in MantProductos: the new, modify and delete flows started
 * from a typed code, the field-by-field checks of a save, the stock-limits dialog, cancelling and
 * closing, the opening modes and search results, plus CatalogoProductos' import and IngresoStock's
 * rules. Each test builds a Shop on its own database. Its ScriptedPrompter collects the messages
 * shown and answers the questions queued with expectQuestion, so tests compare exact message lists
 * and clear them between steps. The form is driven in a fixed order: an action (nuevo, modificar,
 * eliminar or abrir) sets the state, the code is put in ficha().ingCodBox and codigoIngresado
 * runs, fields are edited, and grabar saves. Each call returns a Foco naming the field to focus
 * next.
 */
#include "TestSupport.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/MantProductos.h"
#include "data/SqlScript.h"
#include "foundation/AppContext.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using Campo = MantProductos::Campo;
using Estado = MantProductos::Estado;

namespace {

// Shown when a typed code matches no product, both while looking up for modifying and while
// looking up for deleting.
const QString kNoIngresado = QStringLiteral("Producto No Ingresado.");

// A shop with two products and the families, on its own database.
struct Shop {
    // Members are built in declaration order, which this order depends on: the root gives the
    // database its path, the database backs the context, and the context is handed to the form.
    test::TempDataRoot root;
    test::TestDatabase database{root.path() + QStringLiteral("/databasefb/abarrix.fdb")};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), database.db(), prompter};
    MantProductos mant{ctx};

    // The tax rates are set by hand because no settings loader runs here; saveNew's net amounts
    // depend on them. Product 0002 is given the extended code "0001", the same text as product
    // 0001's basic code, which lookupOrder uses to show that the basic code is tried first.
    Shop()
    {
        ctx.TasaIVA = 0.19;
        ctx.TasaCerveza = 0.205;
        for (const char* familia : {"LACTEOS", "ABARROTES", "BEBIDAS"})
            exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (2, :f, 0)", {{"f", familia}});
        producto("0001", "7801", "A1", "LECHE ENTERA", 3, 0);
        producto("0002", "7802", "0001", "ARROZ GRADO 1", 0, 0);
    }

    QSqlQuery exec(const char* sql, const QVariantMap& binds = {})
    {
        return database.db().exec(QString::fromUtf8(sql), binds);
    }
    QVariant scalar(const char* sql, const QVariantMap& binds = {})
    {
        return database.db().scalar(QString::fromUtf8(sql), binds);
    }

    void producto(const QString& codigo, const QString& barra, const QString& ampliado, const QString& desc,
                  double sala, double bodega)
    {
        // Each fixture product gets family LACTEOS, tax 0, cost 100, margin 50 and price 150; only
        // the codes and the description vary.
        exec("insert into MAESPRDT (CODIDBASICO, CODBARRA, CODIDAMPLIADO, DESCRIPCION, MEDIDA, FAMILIA, "
             "IMPUESTO, COSTO, MARGEN, PRECIOVENTA, TIPOACTIVO) "
             "values (:c, :b, :a, :d, 'Unidad', 'LACTEOS', 0, 100, 50, 150, 'Mercadería')",
             {{"c", codigo}, {"b", barra}, {"a", ampliado}, {"d", desc}});
        // The limits are always 1, 2, 3, 4, which is why modifyKeepsOrChangesLimits reads back
        // LimitesStock{1, 2, 3, 4}.
        exec("insert into MAESTOCK (CODIDBASICO, DESCRIPCION, ACTUALSALA, ACTUALBOD, MINNEGOCIO, MAXNEGOCIO, "
             "MINSALA, MAXSALA) values (:c, :d, :s, :b, 1, 2, 3, 4)",
             {{"c", codigo}, {"d", desc}, {"s", sala}, {"b", bodega}});
        // The pool already holds a row for every code from 0001 to 9999, so taking a code means
        // updating its description, not inserting a row.
        exec("update NUEVOPRD set DESCRIPCION = :d where CODIDBASICO = :c", {{"c", codigo}, {"d", desc}});
    }

    // Returns the description held for a code in NUEVOPRD; "*** DISPONIBLE ***" marks a free code.
    QString pool(const QString& codigo)
    {
        return scalar("select DESCRIPCION from NUEVOPRD where CODIDBASICO = :c", {{"c", codigo}}).toString();
    }

    // A new product typed up to the save, with its stock limits entered.
    void nuevoCompleto(const QString& codigo)
    {
        mant.nuevo();
        mant.ficha().ingCodBox = codigo;
        mant.codigoIngresado();
        auto& f = mant.ficha();
        f.codBarra = QStringLiteral("780999");
        f.descripcion = QStringLiteral("CERVEZA LATA 350");
        f.medida = QStringLiteral("Unidad");
        f.tipoActivo = QStringLiteral("Mercadería");
        f.familia = QStringLiteral("BEBIDAS");
        // Tax code 3 with the fixture's rates is what gives saveNew its divisor 1.395 (1 + 0.19 +
        // 0.205) and factor 1.205 for the net cost.
        f.impuesto = 3;
        f.costo = QStringLiteral("1394");
        f.margen = QStringLiteral("42.75");
        f.precioVenta = QStringLiteral("1990");
        // These limits come back in saveNew as MINNEGOCIO 6, MAXNEGOCIO 12, MINSALA 3 and MAXSALA
        // 8.
        mant.stockIngresado(LimitesStock{6, 12, 3, 8});
        // Clearing here leaves only the messages of whatever the caller does next, usually the
        // save.
        prompter.clear();
    }

    void modificar(const QString& codigo)
    {
        mant.modificar();
        mant.ficha().ingCodBox = codigo;
        mant.codigoIngresado();
        prompter.clear();
    }
};

}  // namespace

class TestMantProductos : public QObject {
    Q_OBJECT

private slots:
    // The pool holds 9999 codes; the fixture took two, so 9997 read as free and the lowest free
    // code is 0003.
    void codigoPool()
    {
        Shop shop;
        QCOMPARE(shop.scalar("select count(*) from NUEVOPRD").toInt(), 9999);
        QCOMPARE(shop.scalar("select min(CODIDBASICO) from NUEVOPRD").toString(), QStringLiteral("0001"));
        QCOMPARE(shop.scalar("select max(CODIDBASICO) from NUEVOPRD").toString(), QStringLiteral("9999"));
        QCOMPARE(shop.scalar("select count(*) from NUEVOPRD where DESCRIPCION = '*** DISPONIBLE ***'").toInt(),
                 9997);
        QCOMPARE(CatalogoProductos(shop.database.db()).menorCodigoDisponible(), QStringLiteral("0003"));

        // Applying the pool script again to a database in use adds nothing and keeps what is held.
        shop.exec("delete from NUEVOPRD where CODIDBASICO in ('0002', '0500')");
        // Rerunning the pool script brings back the deleted rows: 0002 with its product's
        // description and 0500 as free, while the count returns to 9999 and 0001's row keeps its
        // description.
        QFile script(QStringLiteral(":/db/003_codigos.sql"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        for (const QString& statement : splitSqlScript(QString::fromUtf8(script.readAll())))
            shop.database.db().exec(statement);
        QCOMPARE(shop.scalar("select count(*) from NUEVOPRD").toInt(), 9999);
        QCOMPARE(shop.pool(QStringLiteral("0001")), QStringLiteral("LECHE ENTERA"));
        QCOMPARE(shop.pool(QStringLiteral("0002")), QStringLiteral("ARROZ GRADO 1"));
        QCOMPARE(shop.pool(QStringLiteral("0500")), QStringLiteral("*** DISPONIBLE ***"));
    }

    void codigoNuevo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("acepta");
        // Any code that is not exactly four digits between 0001 and 9999 gets this message; "0000"
        // fails on the range, "01a7" on the letter and "01570" on the length.
        const QString cuatro = QStringLiteral(
            "Código Básico DEBE ser de 4 dígitos. Desde 0001 a 9999, siempre debe poseer 4 dígitos. Por ejemplo "
            "para ingresar un producto con código 157, Ud. debe ingresar 0157 . Por favor vuelva a ingresar.");
        // An empty code has its own message; "0002" is refused because the fixture already uses
        // it.
        QTest::newRow("empty") << "" << "Debe Ingresar un Codigo de Identificación Basico" << false;
        QTest::newRow("157") << "157" << cuatro << false;
        QTest::newRow("0000") << "0000" << cuatro << false;
        QTest::newRow("letters") << "01a7" << cuatro << false;
        QTest::newRow("five digits") << "01570" << cuatro << false;
        QTest::newRow("taken") << "0002" << "Código de Identificación Básico ya ingresado. Ingrese Nuevamente."
                               << false;
        QTest::newRow("0157") << "0157" << "Código de Identificación Básico aceptado" << true;
        QTest::newRow("9999") << "9999" << "Código de Identificación Básico aceptado" << true;
    }

    void codigoNuevo()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, mensaje);
        QFETCH(bool, acepta);
        Shop shop;
        QCOMPARE(shop.mant.nuevo().campo, Campo::IngCodBox);
        QCOMPARE(shop.mant.estado(), Estado::CodigoNuevo);
        shop.mant.ficha().ingCodBox = codigo;
        const MantProductos::Foco foco = shop.mant.codigoIngresado();
        QCOMPARE(shop.prompter.texts(), QStringList{mensaje});
        if (!acepta) {
            QCOMPARE(foco.campo, Campo::IngCodBox);
            QCOMPARE(shop.mant.estado(), Estado::CodigoNuevo);
            return;
        }
        // An accepted code switches the state to creating and moves the focus to the bar code.
        QCOMPARE(foco, (MantProductos::Foco{Campo::CodBarra, true}));
        QCOMPARE(shop.mant.estado(), Estado::Creando);
        const MantProductos::Ficha& f = shop.mant.ficha();
        // A new product's bar code and extended code both start as its basic code, and its tax as
        // 0.
        QCOMPARE(f.codIdBasico, codigo);
        QCOMPARE(f.codBarra, codigo);
        QCOMPARE(f.codIdAmpliado, codigo);
        QCOMPARE(f.impuesto, 0);
        QVERIFY(f.estado.isEmpty());
        // The families come back sorted, though the fixture inserted LACTEOS first.
        QCOMPARE(shop.mant.familias(), (QStringList{"ABARROTES", "BEBIDAS", "LACTEOS"}));
    }

    // With no products, modificar and eliminar each show one message and leave the form idle;
    // nuevo also shows one, yet still goes on to wait for a new code. The messages come in call
    // order.
    void emptyCatalogue()
    {
        Shop shop;
        shop.exec("delete from MAESPRDT");
        shop.mant.modificar();
        shop.mant.eliminar();
        QCOMPARE(shop.mant.estado(), Estado::Inactivo);
        shop.mant.nuevo();
        QCOMPARE(shop.prompter.texts(), (QStringList{"No existen Productos ingresados en la Base.",
                                                     "No existen Productos ingresados a la Base.",
                                                     "Nada en la base"}));
        QCOMPARE(shop.mant.estado(), Estado::CodigoNuevo);
    }

    void lookupOrder_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("encontrado");
        // A typed text is tried as a basic code, then as an extended code, then as a bar code:
        // "0001" is also 0002's extended code but finds 0001. A thirteen-digit bar code works, and
        // "99999" finds nothing.
        QTest::newRow("basic code before extended") << "0001" << "0001";
        QTest::newRow("extended code") << "A1" << "0001";
        QTest::newRow("bar code") << "7802" << "0002";
        QTest::newRow("long bar code") << "7801234567890" << "0003";
        QTest::newRow("unknown") << "99999" << "";
    }

    void lookupOrder()
    {
        QFETCH(QString, texto);
        QFETCH(QString, encontrado);
        Shop shop;
        shop.producto(QStringLiteral("0003"), QStringLiteral("7801234567890"), QStringLiteral("0003"),
                      QStringLiteral("TE"), 0, 0);
        shop.modificar(texto);
        if (encontrado.isEmpty()) {
            // With no match the form is started again and the lookup repeated, so the returned
            // Foco can be checked: the focus stays on the code box.
            shop.mant.modificar();
            shop.mant.ficha().ingCodBox = texto;
            QCOMPARE(shop.mant.codigoIngresado(), (MantProductos::Foco{Campo::IngCodBox, true}));
            QCOMPARE(shop.prompter.texts(), QStringList{kNoIngresado});
            return;
        }
        QCOMPARE(shop.mant.estado(), Estado::Modificando);
        QCOMPARE(shop.mant.ficha().codIdBasico, encontrado);
    }

    // In delete mode a four-character code without a product frees its pool row, turning 0700 from
    // "STALE" back to free, while a three-character code leaves its row alone. Both lookups show
    // the not-found message.
    void unknownBasicCodeIsFreed()
    {
        Shop shop;
        shop.exec("update NUEVOPRD set DESCRIPCION = 'STALE' where CODIDBASICO in ('0700', '0800')");
        shop.mant.eliminar();
        shop.mant.ficha().ingCodBox = QStringLiteral("0700");
        shop.mant.codigoIngresado();
        shop.mant.ficha().ingCodBox = QStringLiteral("080");  // not four characters: left alone
        shop.mant.codigoIngresado();
        QCOMPARE(shop.prompter.texts(), (QStringList{kNoIngresado, kNoIngresado}));
        QCOMPARE(shop.pool(QStringLiteral("0700")), QStringLiteral("*** DISPONIBLE ***"));
        QCOMPARE(shop.pool(QStringLiteral("0800")), QStringLiteral("STALE"));
    }

    void duplicateCodes()
    {
        Shop shop;
        shop.modificar(QStringLiteral("0001"));
        auto& f = shop.mant.ficha();
        // A product's own bar code and extended code pass its duplicate checks.
        QVERIFY(shop.mant.codBarraConfirmado());  // its own bar code
        QVERIFY(shop.mant.codAmpliadoConfirmado());
        // "7802" is 0002's bar code and "0001" is 0002's extended code, so both checks fail, each
        // with one message. Unused values then pass again.
        f.codBarra = QStringLiteral("7802");
        QVERIFY(!shop.mant.codBarraConfirmado());
        f.codIdAmpliado = QStringLiteral("0001");  // the extended code of 0002
        QVERIFY(!shop.mant.codAmpliadoConfirmado());
        QCOMPARE(shop.prompter.texts(),
                 (QStringList{"Código de Barra ya ingresado. Verifique producto.",
                              "Código de Identificación Ampliado ya ingresado. Verifique producto."}));
        f.codBarra = QStringLiteral("123");
        f.codIdAmpliado = QStringLiteral("X9");
        QVERIFY(shop.mant.codBarraConfirmado());
        QVERIFY(shop.mant.codAmpliadoConfirmado());
    }

    // grabar checks the fields in a fixed order and stops at the first one missing, returning that
    // field as the focus and staying in the creating state. Each step fills only the field just
    // reported, so the next save reports the next one. The codes cleared here had been filled in
    // by codigoIngresado, and a tax of -1 counts as not entered.
    void saveChecksInOrder()
    {
        Shop shop;
        shop.mant.nuevo();
        shop.mant.ficha().ingCodBox = QStringLiteral("0010");
        shop.mant.codigoIngresado();
        auto& f = shop.mant.ficha();
        f.codBarra.clear();
        f.codIdAmpliado.clear();
        f.impuesto = -1;
        shop.prompter.clear();
        struct Step {
            const char* mensaje;
            Campo campo;
            std::function<void()> fill;
        };
        const QList<Step> steps{
            {"Debe ingresar el Código de Barra.", Campo::CodBarra, [&] { f.codBarra = "0010"; }},
            {"Debe ingresar el Código de Identificación Ampliado.", Campo::CodIDAmpliado, [&] { f.codIdAmpliado = "0010"; }},
            {"Debe ingresar la Descripción del Producto.", Campo::Descripcion, [&] { f.descripcion = "PAN"; }},
            {"Debe seleccionar la Medida del Producto.", Campo::ComboMedida, [&] { f.medida = "Kilo"; }},
            {"Debe seleccionar el el Tipo de Activo del Producto.", Campo::ComboTipoActivo, [&] { f.tipoActivo = "Insumos"; }},
            {"Debe ingresar Impuesto a aplicar al Producto.", Campo::Impuesto, [&] { f.impuesto = 2; }},
            {"Debe ingresar el Costo del Producto.", Campo::Costo, [&] { f.costo = "1000"; }},
            {"Debe ingresar Margen de ganancia del Producto.", Campo::Margen, [&] { f.margen = "20"; }},
            {"Debe asignarle una Familia al Producto y presionar Enter.", Campo::Familia, [&] { f.familia = "ABARROTES"; }},
            {"Debe asignarle un Precio de Venta.", Campo::PrecioVenta, [&] { f.precioVenta = "1200"; }},
            {"No ha Ingresado el Stock.", Campo::IngreStock, [&] { shop.mant.stockIngresado(LimitesStock{1, 2, 3, 4}); }},
        };
        for (const Step& step : steps) {
            QCOMPARE(shop.mant.grabar().campo, step.campo);
            QCOMPARE(shop.prompter.texts(), QStringList{QString::fromUtf8(step.mensaje)});
            QCOMPARE(shop.mant.estado(), Estado::Creando);
            shop.prompter.clear();
            step.fill();
        }
        // After all eleven steps the save goes through, the focus returns to Nuevo and the form is
        // idle.
        QCOMPARE(shop.mant.grabar().campo, Campo::Nuevo);
        QCOMPARE(shop.prompter.texts(), QStringList{"Grabación Exitosa"});
        QCOMPARE(shop.mant.estado(), Estado::Inactivo);
    }

    void saveNew()
    {
        Shop shop;
        shop.nuevoCompleto(QStringLiteral("0157"));
        // The cost is typed with a third decimal to show how it is rounded when stored.
        shop.mant.ficha().costo = QStringLiteral("1394.005");
        QCOMPARE(shop.mant.grabar().campo, Campo::Nuevo);
        QCOMPARE(shop.prompter.texts(), QStringList{"Grabación Exitosa"});
        QSqlQuery q = shop.exec("select CODBARRA, CODIDAMPLIADO, COSTO, COSTONETO, MARGEN, PRECIOVENTA, PRECIONETO, "
                                "IMPUESTO, ESTADO, FAMILIA from MAESPRDT where CODIDBASICO = '0157'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("780999"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("0157"));
        QCOMPARE(q.value(2).toDouble(), 1394.0);  // halves to the even cent
        // The net cost is stored unrounded: 1394.005 / 1.395 * 1.205.
        QVERIFY(std::fabs(q.value(3).toDouble() - 1394.005 / 1.395 * 1.205) < 1e-9);
        QCOMPARE(q.value(4).toDouble(), 42.75);
        QCOMPARE(q.value(5).toDouble(), 1990.0);
        // The net price matches 1990 / 1.19 = 1672.2689..., rounded to the cent.
        QCOMPARE(q.value(6).toDouble(), 1672.27);
        QCOMPARE(q.value(7).toInt(), 3);
        // An empty estado in the form is stored as NULL.
        QVERIFY(q.value(8).isNull());
        QCOMPARE(q.value(9).toString(), QStringLiteral("BEBIDAS"));

        q = shop.exec("select DESCRIPCION, MINNEGOCIO, MAXNEGOCIO, MINSALA, MAXSALA, ACTUALNEGOCIO, ACTUALSALA, "
                      "ACTUALBOD from MAESTOCK where CODIDBASICO = '0157'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("CERVEZA LATA 350"));
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(q.value(i).toDouble(), (QList<double>{0, 6, 12, 3, 8, 0, 0, 0}[i]));
        QCOMPARE(shop.pool(QStringLiteral("0157")), QStringLiteral("CERVEZA LATA 350"));
    }

    // The tax is changed in the database first, so the form must load 3 from the row instead of
    // the fixture's 0. The product is found through its bar code 7801.
    void modifyKeepsOrChangesLimits()
    {
        Shop shop;
        shop.exec("update MAESPRDT set IMPUESTO = 3 where CODIDBASICO = '0001'");
        shop.modificar(QStringLiteral("7801"));
        QCOMPARE(shop.mant.ficha().codIdBasico, QStringLiteral("0001"));
        QCOMPARE(shop.mant.ficha().impuesto, 3);
        shop.mant.ficha().descripcion = QStringLiteral("LECHE SEMI");
        QCOMPARE(shop.mant.grabar().campo, Campo::Nuevo);  // the stock dialog is optional here
        // Saving without the stock dialog keeps the stored limits, yet the new description still
        // reaches MAESTOCK and the pool.
        QCOMPARE(shop.scalar("select MINSALA from MAESTOCK where CODIDBASICO = '0001'").toDouble(), 3.0);
        QCOMPARE(shop.scalar("select DESCRIPCION from MAESTOCK where CODIDBASICO = '0001'").toString(),
                 QStringLiteral("LECHE SEMI"));
        QCOMPARE(shop.pool(QStringLiteral("0001")), QStringLiteral("LECHE SEMI"));

        shop.modificar(QStringLiteral("0001"));
        // The dialog is offered the stored limits until stockIngresado replaces them; the save
        // then writes the new ones.
        QCOMPARE(shop.mant.limitesParaDialogo(), (LimitesStock{1, 2, 3, 4}));
        QCOMPARE(shop.mant.stockIngresado(LimitesStock{10, 20, 5, 9}).campo, Campo::Grabar);
        QCOMPARE(shop.mant.limitesParaDialogo(), (LimitesStock{10, 20, 5, 9}));
        shop.mant.grabar();
        QCOMPARE(CatalogoProductos(shop.database.db()).limitesStock(QStringLiteral("0001")), (LimitesStock{10, 20, 5, 9}));
    }

    // An 'Elaborado' product counts as compound. With its stock row gone, no limits can be
    // offered, an error is shown, and cancelling the dialog moves the focus to the recipe button.
    // The save then creates the missing stock row.
    void stockDialogOutcomes()
    {
        Shop shop;
        shop.exec("update MAESPRDT set TIPOACTIVO = 'Elaborado' where CODIDBASICO = '0002'");
        shop.exec("delete from MAESTOCK where CODIDBASICO = '0002'");
        shop.modificar(QStringLiteral("0002"));
        QVERIFY(shop.mant.esCompuesto());
        QCOMPARE(shop.mant.limitesParaDialogo(), std::nullopt);
        QCOMPARE(shop.prompter.texts(), QStringList{"Error de Ingreso de Producto."});
        QCOMPARE(shop.mant.stockIngresado(std::nullopt).campo, Campo::BtnReceta);
        // Saving creates the missing stock row.
        shop.mant.grabar();
        QVERIFY(CatalogoProductos(shop.database.db()).tieneStock(QStringLiteral("0002")));

        shop.nuevoCompleto(QStringLiteral("0300"));
        QCOMPARE(shop.mant.limitesParaDialogo(), (LimitesStock{6, 12, 3, 8}));  // shown again
        // For a new product, cancelling the dialog throws away limits entered earlier: the next
        // offer is an empty LimitesStock and the save refuses again.
        QCOMPARE(shop.mant.stockIngresado(std::nullopt).campo, Campo::IngreStock);
        QCOMPARE(shop.prompter.texts(), QStringList{"No se ingresaron los Totales de Stock."});
        QCOMPARE(shop.mant.limitesParaDialogo(), LimitesStock{});
        shop.prompter.clear();
        QCOMPARE(shop.mant.grabar().campo, Campo::IngreStock);
        QCOMPARE(shop.prompter.texts(), QStringList{"No ha Ingresado el Stock."});
    }

    // The product goes only when its stock counts as none. The last row shows the floor is rounded
    // on its own: 1.5 becomes 2, and 2 - 1 leaves 1, so the product stays, where rounding 1.5 - 1
    // = 0.5 would have given 0.
    void deletion_data()
    {
        QTest::addColumn<double>("sala");
        QTest::addColumn<double>("bodega");
        QTest::addColumn<bool>("eliminado");
        QTest::newRow("empty") << 0.0 << 0.0 << true;
        QTest::newRow("floor and warehouse cancel out") << 3.0 << -3.0 << true;
        QTest::newRow("0.4 rounds to 0") << 0.4 << 0.0 << true;
        QTest::newRow("0.5 rounds to even 0") << 0.5 << 0.0 << true;
        QTest::newRow("0.6 rounds to 1") << 0.6 << 0.0 << false;
        QTest::newRow("warehouse only") << 0.0 << 2.0 << false;
        QTest::newRow("1.5 rounds to 2") << 1.5 << -1.0 << false;
    }

    void deletion()
    {
        QFETCH(double, sala);
        QFETCH(double, bodega);
        QFETCH(bool, eliminado);
        Shop shop;
        shop.producto(QStringLiteral("0042"), QStringLiteral("42"), QStringLiteral("42"), QStringLiteral("TE"), sala,
                      bodega);
        shop.mant.eliminar();
        shop.mant.ficha().ingCodBox = QStringLiteral("0042");
        // Deleting asks for confirmation; the queued answer is yes.
        shop.prompter.expectQuestion(true);
        // After the question the form returns to idle with the focus on Nuevo, whether the product
        // was deleted or kept.
        QCOMPARE(shop.mant.codigoIngresado().campo, Campo::Nuevo);
        QCOMPARE(shop.mant.estado(), Estado::Inactivo);
        const QString last = eliminado ? QStringLiteral("Producto Eliminado de la Base.")
                                       : QStringLiteral("Existe Saldo, no puede eliminar.");
        QCOMPARE(shop.prompter.texts(), (QStringList{"Desea Eliminar el Producto?", last}));
        QCOMPARE(shop.scalar("select count(*) from MAESPRDT where CODIDBASICO = '0042'").toInt(), eliminado ? 0 : 1);
        QCOMPARE(shop.scalar("select count(*) from MAESTOCK where CODIDBASICO = '0042'").toInt(), eliminado ? 0 : 1);
        // A deleted product's code goes back to the pool as free; a kept one keeps its
        // description.
        QCOMPARE(shop.pool(QStringLiteral("0042")), eliminado ? QStringLiteral("*** DISPONIBLE ***") : QStringLiteral("TE"));
    }

    void deletionDeclinedOrWithoutStock()
    {
        Shop shop;
        shop.mant.eliminar();
        shop.mant.ficha().ingCodBox = QStringLiteral("0001");
        shop.prompter.expectQuestion(false);
        shop.mant.codigoIngresado();
        // Declining keeps the product and says so; both products remain.
        QCOMPARE(shop.prompter.texts(), (QStringList{"Desea Eliminar el Producto?", "Producto se mantiene en la Base."}));
        QCOMPARE(shop.scalar("select count(*) from MAESPRDT").toInt(), 2);

        shop.prompter.clear();
        shop.exec("delete from MAESTOCK where CODIDBASICO = '0001'");
        shop.mant.eliminar();
        shop.mant.ficha().ingCodBox = QStringLiteral("0001");
        shop.prompter.expectQuestion(true);
        shop.mant.codigoIngresado();
        // A missing stock row adds one message but does not stop the deletion.
        QCOMPARE(shop.prompter.texts(), (QStringList{"Desea Eliminar el Producto?", "No había registro Stock",
                                                     "Producto Eliminado de la Base."}));
        QCOMPARE(shop.scalar("select count(*) from MAESPRDT").toInt(), 1);
    }

    // The product is deleted under the open form, so the save fails. It shows one message, returns
    // the focus to Grabar and keeps both the state and the typed description. MAESTOCK still holds
    // the old description, so the part of the save that could be written was not kept either.
    void failedSaveKeepsTheForm()
    {
        Shop shop;
        // Another register deletes the product being modified.
        shop.modificar(QStringLiteral("0002"));
        shop.mant.ficha().descripcion = QStringLiteral("ARROZ NUEVO");
        shop.exec("delete from MAESPRDT where CODIDBASICO = '0002'");
        QCOMPARE(shop.mant.grabar().campo, Campo::Grabar);
        QCOMPARE(shop.prompter.entries().size(), 1);
        QVERIFY(shop.prompter.texts().first().startsWith(QStringLiteral("No hubo Grabación")));
        QCOMPARE(shop.mant.estado(), Estado::Modificando);
        QCOMPARE(shop.mant.ficha().descripcion, QStringLiteral("ARROZ NUEVO"));
        QCOMPARE(shop.scalar("select DESCRIPCION from MAESTOCK where CODIDBASICO = '0002'").toString(),
                 QStringLiteral("ARROZ GRADO 1"));  // nothing of the work was kept

        // Another register takes the code of the new product first; nothing half-written stays.
        shop.prompter.clear();
        shop.prompter.expectQuestion(true);
        shop.mant.cancelar();
        shop.prompter.clear();
        shop.nuevoCompleto(QStringLiteral("0500"));
        // Another writer takes 0500 between typing and saving; the save fails, stays in the
        // creating state, keeps the typed description and leaves the other writer's pool row
        // alone.
        shop.producto(QStringLiteral("0500"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("OTRO"), 0, 0);
        shop.mant.grabar();
        QCOMPARE(shop.mant.estado(), Estado::Creando);
        QCOMPARE(shop.mant.ficha().descripcion, QStringLiteral("CERVEZA LATA 350"));
        QCOMPARE(shop.pool(QStringLiteral("0500")), QStringLiteral("OTRO"));
        shop.exec("delete from MAESPRDT where CODIDBASICO = '0500'");
        shop.exec("delete from MAESTOCK where CODIDBASICO = '0500'");
        shop.prompter.clear();
        // Once the other rows are gone, the retry succeeds and writes its own description over the
        // pool row.
        QCOMPARE(shop.mant.grabar().campo, Campo::Nuevo);  // typed values were kept for the retry
        QCOMPARE(shop.pool(QStringLiteral("0500")), QStringLiteral("CERVEZA LATA 350"));
    }

    void costZeroWithPrice()
    {
        Shop shop;
        shop.nuevoCompleto(QStringLiteral("0600"));
        auto& f = shop.mant.ficha();
        f.costo = QStringLiteral("0");
        f.margen = QStringLiteral("30");
        f.precioVenta = QStringLiteral("500");
        // With a cost of 0 and a price given, confirming the price moves on to the stock dialog
        // and leaves the typed margin as it is; the save stores that margin and a net cost of 0.
        QCOMPARE(shop.mant.precioConfirmado().campo, Campo::IngreStock);
        QCOMPARE(f.margen, QStringLiteral("30"));
        QCOMPARE(shop.mant.grabar().campo, Campo::Nuevo);
        QCOMPARE(shop.scalar("select MARGEN from MAESPRDT where CODIDBASICO = '0600'").toDouble(), 30.0);
        QCOMPARE(shop.scalar("select COSTONETO from MAESPRDT where CODIDBASICO = '0600'").toDouble(), 0.0);
    }

    void cancelAndClose_data()
    {
        // In delete mode there is no row with a code: the questions are checked only while waiting
        // for the code.
        QTest::addColumn<int>("accion");  // 0 new, 1 modify, 2 delete
        QTest::addColumn<bool>("conCodigo");
        QTest::addColumn<QString>("cancelar");
        QTest::addColumn<QString>("cerrar");
        QTest::newRow("awaiting new code") << 0 << false << "Desea abandonar el Ingreso?"
                                           << "Desea abandonar el Ingreso del Nuevo Producto?";
        QTest::newRow("creating") << 0 << true << "Desea abandonar el Ingreso?"
                                  << "Desea abandonar el Ingreso del Nuevo Producto?";
        QTest::newRow("awaiting code to modify") << 1 << false << "Desea abandonar la Modificación?"
                                                 << "Desea abandonar la Modificación?";
        QTest::newRow("modifying") << 1 << true << "Desea abandonar la Modificación?"
                                   << "Desea abandonar la Modificación?";
        QTest::newRow("awaiting code to delete") << 2 << false << "Desea abandonar la Eliminación?"
                                                 << "Desea abandonar la Eliminación?";
    }

    void cancelAndClose()
    {
        QFETCH(int, accion);
        QFETCH(bool, conCodigo);
        QFETCH(QString, cancelar);
        QFETCH(QString, cerrar);
        Shop shop;
        const auto start = [&] {
            // The new-product case uses 0100, a free code; the modify case uses 0001, an existing
            // one.
            const QString codigo[] = {QStringLiteral("0100"), QStringLiteral("0001"), QString()};
            accion == 0 ? shop.mant.nuevo() : accion == 1 ? shop.mant.modificar() : shop.mant.eliminar();
            if (conCodigo) {
                shop.mant.ficha().ingCodBox = codigo[accion];
                shop.mant.codigoIngresado();
            }
            shop.prompter.clear();
        };
        start();
        const Estado estado = shop.mant.estado();
        // Declining to cancel keeps the state, and declining to close makes puedeCerrar false; the
        // two questions differ only in new-product mode.
        shop.prompter.expectQuestion(false);
        QVERIFY(!shop.mant.cancelar());
        QCOMPARE(shop.mant.estado(), estado);
        shop.prompter.expectQuestion(false);
        QVERIFY(!shop.mant.puedeCerrar());
        QCOMPARE(shop.prompter.texts(), (QStringList{cancelar, cerrar}));
        shop.prompter.expectQuestion(true);
        // Accepting returns the form to idle and does not ask for the window to be closed.
        QVERIFY(shop.mant.cancelar());
        QCOMPARE(shop.mant.estado(), Estado::Inactivo);
        QVERIFY(!shop.mant.debeCerrarse());
        QVERIFY(shop.mant.puedeCerrar());  // idle: no question
        start();
        // Closing mid-work asks again; accepting allows it, and nothing was saved, as the product
        // count of 2 shows.
        shop.prompter.expectQuestion(true);
        QVERIFY(shop.mant.puedeCerrar());
        QCOMPARE(shop.scalar("select count(*) from MAESPRDT").toInt(), 2);
    }

    void openedFromTheTill()
    {
        Shop shop;
        // Opening from the till goes straight to waiting for a new code. Cancelling there asks for
        // the window to close without a product saved.
        QCOMPARE(shop.mant.abrir(MantProductos::Apertura::CrearDesdeCaja).campo, Campo::IngCodBox);
        QCOMPARE(shop.mant.estado(), Estado::CodigoNuevo);
        shop.prompter.expectQuestion(true);
        shop.mant.cancelar();
        QVERIFY(shop.mant.debeCerrarse());
        QVERIFY(!shop.mant.productoGrabado());
        QVERIFY(shop.mant.puedeCerrar());

        // Reopening clears the close request; a successful save then sets both the saved flag and
        // the close request.
        shop.mant.abrir(MantProductos::Apertura::CrearDesdeCaja);
        QVERIFY(!shop.mant.debeCerrarse());
        shop.prompter.clear();
        shop.mant.ficha().ingCodBox = QStringLiteral("0200");
        shop.mant.codigoIngresado();
        shop.nuevoCompleto(QString());  // already creating: fills the rest
        shop.mant.grabar();
        QVERIFY(shop.mant.productoGrabado());
        QVERIFY(shop.mant.debeCerrarse());
        QVERIFY(shop.mant.puedeCerrar());

        // After an import the product opens for modifying, looked up like a typed code.
        QCOMPARE(shop.mant.abrir(MantProductos::Apertura::Importado, QStringLiteral("7802")).campo, Campo::CodBarra);
        QCOMPARE(shop.mant.estado(), Estado::Modificando);
        QCOMPARE(shop.mant.ficha().codIdBasico, QStringLiteral("0002"));
        QVERIFY(!shop.mant.productoGrabado());
        shop.mant.grabar();
        QVERIFY(shop.mant.productoGrabado());
        QVERIFY(shop.mant.debeCerrarse());

        // Opening from the menu leaves the form idle with no close request.
        shop.mant.abrir(MantProductos::Apertura::Menu);
        QCOMPARE(shop.mant.estado(), Estado::Inactivo);
        QVERIFY(!shop.mant.debeCerrarse());
    }

    void searchOutcomes()
    {
        Shop shop;
        shop.mant.nuevo();
        // In new mode the search lists free codes. Ending it with no choice clears the code box
        // and keeps the focus there; choosing 0003 starts creating it.
        QCOMPARE(shop.mant.busqueda(), MantProductos::Busqueda::CodigosLibres);
        shop.mant.ficha().ingCodBox = QStringLiteral("xx");
        QCOMPARE(shop.mant.busquedaTerminada(std::nullopt).campo, Campo::IngCodBox);
        QVERIFY(shop.mant.ficha().ingCodBox.isEmpty());
        shop.mant.busquedaTerminada(QStringLiteral("0003"));
        QCOMPARE(shop.mant.estado(), Estado::Creando);
        shop.prompter.expectQuestion(true);
        shop.mant.cancelar();

        shop.prompter.clear();
        shop.mant.modificar();
        QCOMPARE(shop.mant.busqueda(), MantProductos::Busqueda::Modificar);
        // Ending a modify or delete search with no choice shows a message and leaves the form
        // idle. The two messages differ only in the final period.
        QCOMPARE(shop.mant.busquedaTerminada(std::nullopt).campo, Campo::Nuevo);
        shop.mant.eliminar();
        QCOMPARE(shop.mant.busqueda(), MantProductos::Busqueda::Eliminar);
        shop.mant.busquedaTerminada(std::nullopt);
        QCOMPARE(shop.prompter.texts(), (QStringList{"Ningún Producto Elegido", "Ningún Producto Elegido."}));
        QCOMPARE(shop.mant.estado(), Estado::Inactivo);
        shop.mant.modificar();
        shop.mant.busquedaTerminada(QStringLiteral("0002"));
        QCOMPARE(shop.mant.estado(), Estado::Modificando);
    }

    // importar takes the lowest free code, 0003, replacing a stale product and stock row under it:
    // the old floor stock of 9 becomes 0. Amounts are rounded to whole pesos, halves to even:
    // 1000.5 to 1000, 29.6 to 30, 840.76 to 841, 1089.92 to 1090. The extended code is the basic
    // code, the limits are 6, 12, 6, 12, and 0004 becomes the next free code.
    void importFromTheLegacyCatalogue()
    {
        Shop shop;
        CatalogoProductos catalogo(shop.database.db());
        // A stale row under the first free code goes.
        shop.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION) values ('0003', 'VIEJO')");
        shop.exec("insert into MAESTOCK (CODIDBASICO, ACTUALSALA) values ('0003', 9)");
        ProductoLegado legado;
        legado.codBarra = QStringLiteral("7804000111");
        legado.descripcion = QStringLiteral("TÉ VERDE");
        legado.medida = QStringLiteral("Unidad");
        legado.impuesto = 0;
        legado.tipoActivo = QStringLiteral("Mercadería");
        legado.estado = QStringLiteral("ACTIVO");
        legado.familia = QStringLiteral("ABARROTES");
        legado.costo = 1000.5;
        legado.margen = 29.6;
        legado.precioVenta = 1297;
        legado.costoNeto = 840.76;
        legado.precioNeto = 1089.92;
        QCOMPARE(catalogo.importar(legado), QStringLiteral("0003"));
        const Producto p = *catalogo.porCodigoBasico(QStringLiteral("0003"));
        QCOMPARE(p.codIdAmpliado, QStringLiteral("0003"));
        QCOMPARE(p.codBarra, legado.codBarra);
        QCOMPARE(p.descripcion, legado.descripcion);
        QCOMPARE(p.costo, 1000.0);  // whole pesos, halves to even
        QCOMPARE(p.margen, 30.0);
        QCOMPARE(p.costoNeto, 841.0);
        QCOMPARE(p.precioNeto, 1090.0);
        QCOMPARE(catalogo.limitesStock(QStringLiteral("0003")), (LimitesStock{6, 12, 6, 12}));
        QCOMPARE(shop.scalar("select ACTUALSALA from MAESTOCK where CODIDBASICO = '0003'").toDouble(), 0.0);
        QCOMPARE(shop.pool(QStringLiteral("0003")), QStringLiteral("TÉ VERDE"));
        QCOMPARE(catalogo.menorCodigoDisponible(), QStringLiteral("0004"));

        // When no pool row reads as free, the import gives no code.
        shop.exec("update NUEVOPRD set DESCRIPCION = 'X'");
        QCOMPARE(catalogo.importar(legado), std::nullopt);
    }

    void stockDialogRules()
    {
        test::ScriptedPrompter prompter;
        // A quantity may be 0 and may use a decimal comma; a negative or non-numeric entry is
        // refused, each refusal with the same message.
        QVERIFY(IngresoStock::confirmar(prompter, QStringLiteral("0")));
        QVERIFY(IngresoStock::confirmar(prompter, QStringLiteral("12,5")));
        QVERIFY(!IngresoStock::confirmar(prompter, QStringLiteral("-1")));
        QVERIFY(!IngresoStock::confirmar(prompter, QStringLiteral("x")));
        QCOMPARE(prompter.texts(), QStringList(2, QStringLiteral("Debe ingresar una cantidad mayor a 0.")));
        const QStringList faltas{"Debe Ingresar el Stock Mínimo en Sala y Bodega juntos",
                                 "Debe Ingresar el Stock Máximo en Sala y Bodega juntos",
                                 "Debe Ingresar el Stock Mínimo en Sala de Ventas",
                                 "Debe Ingresar el Stock Máximo en Sala de Ventas"};
        // The four texts are the business minimum and maximum, then the floor minimum and maximum.
        // The first empty one is reported as Limite(i) with its message, so each pass fills only
        // that one.
        IngresoStock::Textos t;
        for (int i = 0; i < 4; ++i) {
            prompter.clear();
            const auto r = IngresoStock::aceptar(prompter, t);
            QCOMPARE(std::get<IngresoStock::Limite>(r), IngresoStock::Limite(i));
            QCOMPARE(prompter.texts(), QStringList{faltas[i]});
            t[i] = QString::number(i + 1);
        }
        QCOMPARE(std::get<LimitesStock>(IngresoStock::aceptar(prompter, t)), (LimitesStock{1, 2, 3, 4}));
        // textos turns limits back into text with a decimal comma, and a missing limit into an
        // empty string.
        QCOMPARE(IngresoStock::textos(LimitesStock{1.5, 2, std::nullopt, 0}), (IngresoStock::Textos{"1,5", "2", "", "0"}));
    }
};

QTEST_GUILESS_MAIN(TestMantProductos)
#include "tst_mantproductos.moc"
