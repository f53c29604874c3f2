/*
 * Tests MantImpuestos, the upkeep of the settings kept in VARIOS by TIPOITEM: tax rates (0),
 * minimum receipt (1), product families (2), shop name (5) and address (6). The fixture replaces a
 * new database's rows with known ones and loads them. The tests check the loaded lists, the checks
 * and messages for each box, saving and reloading into AppContext through a callback, and adding,
 * renaming and deleting families against the products that use them.
 */
#include "AdminFixture.h"

#include "admin/Impuestos.h"
#include "foundation/ApplicationFonts.h"
#include "foundation/Settings.h"

#include <QFile>
#include <QTest>

using namespace abarrix;

namespace {

// A shop's own settings in place of a new database's defaults.
struct Fixture : test::AdminFixture {
    MantImpuestos mant{ctx};

    Fixture()
    {
        // Every row of these types is removed, so only the rows inserted below exist, whatever the
        // new database held.
        db().exec("delete from VARIOS where TIPOITEM in (0, 1, 2, 5, 6)");
        for (const auto& [item, valor] : {std::pair{"IVA", 0.19}, {"Puntos", 0.01}, {"Bebida", 0.10}})
            db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (0, :i, :v)", {{"i", item}, {"v", valor}});
        db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (1, 'MinBoleta', 180)");
        db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (5, 'LA ESQUINA', 0)");
        db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (6, 'LOS AROMOS 1', 0)");
        for (const char* familia : {"ABARROTES", "LACTEOS", "ASEO"})
            db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (2, :f, 0)", {{"f", familia}});
        db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, FAMILIA) values ('0001', 'Leche', 'LACTEOS')");
        db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, FAMILIA) values ('0002', 'Yogur', 'LACTEOS')");
        // Loaded after the inserts, so the maintenance starts from exactly these rows.
        mant.cargar();
    }
    double varios(const char* item)
    {
        return valor("select VALOR from VARIOS where ITEM = :i", {{"i", QLatin1String(item)}}).toDouble();
    }
};

// Records the font files it is asked to register instead of registering them; every add succeeds.
class FuentesGrabadas : public ApplicationFonts {
public:
    bool add(const QString& file) override
    {
        agregadas << file;
        return true;
    }
    void removeAll() override {}
    QStringList agregadas;
};

}  // namespace

class TstImpuestos : public QObject {
    Q_OBJECT

private slots:
    void loadsInTableOrder()
    {
        Fixture f;
        // Puntos is left out while PuntosActivos is off; the others keep their table order.
        QCOMPARE(f.mant.impuestos(), (QStringList{"IVA", "Bebida"}));  // points out of use
        // Rates are shown with three decimals: 0.19 becomes "0.190".
        QCOMPARE(f.mant.porcentaje(0), "0.190");
        QCOMPARE(f.mant.minimo(), "180");
        QCOMPARE(f.mant.nombre(), "LA ESQUINA");
        QCOMPARE(f.mant.direccion(), "LOS AROMOS 1");
        QCOMPARE(f.mant.familias(), (QStringList{"ABARROTES", "LACTEOS", "ASEO"}));

        f.ctx.PuntosActivos = true;
        f.mant.cargar();
        QCOMPARE(f.mant.impuestos(), (QStringList{"IVA", "Puntos", "Bebida"}));
    }

    void entryChecks_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        const QString minimo = "Debe ingresar un mínimo de boleta mayor o igual a 0.";
        const QString nombre = "El Nombre del Negocio puede ser máximo 25 caracteres. Favor acortar el Nombre.";
        const QString direccion =
            "La Dirección del Negocio puede ser máximo 25 caracteres. Favor acortar la Dirección.";
        // A comma is taken as the decimal point: "0,195" is stored and shown as "0.195".
        QTest::newRow("percentage") << "porcentaje" << "0,195" << "";
        QTest::newRow("percentage not a number") << "porcentaje" << "19%" << "Debe ingresar un valor válido.";
        QTest::newRow("minimum zero") << "minimo" << "0" << "";
        QTest::newRow("minimum negative") << "minimo" << "-1" << minimo;
        // The minimum must be a whole number of at least zero, so both -1 and 10.5 are refused.
        QTest::newRow("minimum with decimals") << "minimo" << "10.5" << minimo;
        QTest::newRow("name of 25") << "nombre" << QString(25, 'N') << "";
        // 25 characters is the limit; 26 is refused.
        QTest::newRow("name of 26") << "nombre" << QString(26, 'N') << nombre;
        QTest::newRow("address of 26") << "direccion" << QString(26, 'D') << direccion;
    }

    void entryChecks()
    {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        Fixture f;
        bool aceptado = false;
        if (caja == "porcentaje") {
            aceptado = f.mant.fijarPorcentaje(1, texto);
            if (aceptado)
                QCOMPARE(f.mant.porcentaje(1), "0.195");
        } else if (caja == "minimo") {
            f.mant.editarMinimo(texto);
            aceptado = f.mant.aceptarMinimo();
        } else if (caja == "nombre") {
            f.mant.editarNombre(texto);
            aceptado = f.mant.aceptarNombre();
        } else {
            f.mant.editarDireccion(texto);
            aceptado = f.mant.aceptarDireccion();
        }
        // An empty message means the entry is accepted and nothing is said; otherwise exactly that
        // message is shown.
        QCOMPARE(aceptado, mensaje.isEmpty());
        QCOMPARE(f.prompter.texts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
    }

    void savingWithoutChanges()
    {
        Fixture f;
        // "x" is refused, so nothing changed; the refusal's message is cleared to leave only
        // grabar's.
        f.mant.fijarPorcentaje(0, "x");  // refused: not a change
        f.prompter.clear();
        QVERIFY(!f.mant.grabar());
        QCOMPARE(f.prompter.texts(), QStringList{"No se han realizado Modificaciones."});
    }

    void saveWritesAndReloadsTheSettings()
    {
        Fixture f;
        // The settings are loaded into the context first, so TasaIVA at 0.21 afterwards shows that
        // grabar reloaded them.
        ActualizaVarios(f.ctx);
        QCOMPARE(f.ctx.TasaIVA, 0.19);
        f.mant.fijarPorcentaje(0, "0.21");
        f.mant.editarNombre("DON PEPE");
        f.mant.editarMinimo("250");
        QVERIFY(f.mant.grabar());

        QCOMPARE(f.prompter.texts(), QStringList{"Actualización de Impuestos y Mínimo de Boletas Exitosa."});
        QCOMPARE(f.varios("IVA"), 0.21);
        QCOMPARE(f.varios("Bebida"), 0.10);  // untouched
        // Puntos is not in the list while points are off, yet its row is kept.
        QCOMPARE(f.varios("Puntos"), 0.01);  // not listed, kept
        // Every reader of the settings sees the new values at once.
        QCOMPARE(f.ctx.TasaIVA, 0.21);
        QCOMPARE(f.ctx.NombreLocal, "DON PEPE");
        // The address was not edited and keeps the fixture's value.
        QCOMPARE(f.ctx.DireccionLocal, "LOS AROMOS 1");
        QCOMPARE(f.ctx.MinimoBoleta, 250.0);
        QVERIFY(!f.mant.hayCambios());
    }

    void invalidMinimumIsSkippedTheRestSaved()
    {
        Fixture f;
        f.mant.editarMinimo("abc");
        f.mant.editarDireccion("CALLE 2");
        // An invalid minimum is reported and skipped, and the save still succeeds for the rest.
        QVERIFY(f.mant.grabar());
        QCOMPARE(f.prompter.texts(), (QStringList{"Debe ingresar un mínimo de boleta mayor o igual a 0.",
                                                  "Actualización de Impuestos y Mínimo de Boletas Exitosa."}));
        QCOMPARE(f.varios("MinBoleta"), 180.0);
        QCOMPARE(f.valor("select ITEM from VARIOS where TIPOITEM = 6").toString(), "CALLE 2");
    }

    void reloadRegistersTheFontFiles()
    {
        Fixture f;
        QDir().mkpath(f.root.path() + "/utilitarios");
        // An empty file is enough: its path must exist for the type 100 row that names it.
        QFile(f.root.path() + "/utilitarios/glasgow.ttf").open(QIODevice::WriteOnly);
        f.db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (100, 'glasgow.ttf', 0)");
        FuentesGrabadas fuentes;
        // grabar runs this callback after saving, so the reload registers the listed font files
        // and refreshes the context.
        MantImpuestos mant(f.ctx, [&] { RecargarVarios(f.ctx, fuentes); });
        mant.cargar();
        mant.editarNombre("OTRO");
        QVERIFY(mant.grabar());
        QCOMPARE(fuentes.agregadas, QStringList{f.ctx.root.file("utilitarios/glasgow.ttf")});
        QCOMPARE(f.ctx.FuenteEtiquetas, "GlasgowRR Medium");
        QCOMPARE(f.ctx.NombreLocal, "OTRO");
    }

    void newFamily_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mensaje");
        const QString malo = "La nueva familia no puede ser blanco ni puede ser mayor de 25 caracteres. Favor ingrese "
                             "nuevamente.";
        QTest::newRow("new") << "BEBIDAS" << "Familia Agregada al Programa.";
        // Existing family names are compared without regard to case.
        QTest::newRow("another case of an existing one") << "Lacteos" << "Familia ya ingresada, favor ingrese otra familia.";
        QTest::newRow("blank") << "  " << malo;
        // A blank name and an empty one get different messages.
        QTest::newRow("empty") << "" << "Ingrese Nombre Familia.";
        QTest::newRow("26 characters") << QString(26, 'F') << malo;
        // An apostrophe is stored as written; the bound count below finds the row.
        QTest::newRow("apostrophe") << "D'ONOFRIO" << "Familia Agregada al Programa.";
    }

    void newFamily()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, mensaje);
        Fixture f;
        const bool agregada = mensaje == "Familia Agregada al Programa.";
        QCOMPARE(f.mant.agregarFamilia(nombre), agregada);
        QCOMPARE(f.prompter.texts(), QStringList{mensaje});
        // The row exists only when the family was accepted.
        QCOMPARE(f.cuenta("select count(*) from VARIOS where TIPOITEM = 2 and ITEM = :f", {{"f", nombre}}),
                 agregada ? 1 : 0);
    }

    void renameReachesEveryProduct()
    {
        Fixture f;
        QVERIFY(f.mant.renombrarFamilia("LACTEOS", "LÁCTEOS"));
        QCOMPARE(f.prompter.texts(), QStringList{"Familia Modificada al Programa."});
        // Both products of LACTEOS now carry the new name.
        QCOMPARE(f.cuenta("select count(*) from MAESPRDT where FAMILIA = 'LÁCTEOS'"), 2);
        QCOMPARE(f.mant.familias(), (QStringList{"ABARROTES", "LÁCTEOS", "ASEO"}));
        QVERIFY(f.mant.renombrarFamilia("LÁCTEOS", "Lácteos"));  // its own name in other letters
        // A family may be renamed to its own name in other letters, but not to another family's
        // name in any case.
        QVERIFY(!f.mant.renombrarFamilia("ASEO", "abarrotes"));
    }

    void deleteFamily()
    {
        Fixture f;
        f.prompter.expectQuestion(true);
        // LACTEOS has products, so it is refused even after a yes.
        QVERIFY(!f.mant.eliminarFamilia("LACTEOS"));
        f.prompter.expectQuestion(false);
        // Answering no deletes nothing and shows only the question.
        QVERIFY(!f.mant.eliminarFamilia("ASEO"));
        f.prompter.expectQuestion(true);
        QVERIFY(f.mant.eliminarFamilia("ASEO"));
        f.prompter.expectQuestion(true);
        // A family that does not exist gives the failure message after the question.
        QVERIFY(!f.mant.eliminarFamilia("NO EXISTE"));
        const QString pregunta = "¿Está seguro que desea eliminar esta familia?";
        QCOMPARE(f.prompter.texts(),
                 (QStringList{pregunta, "Imposible Eliminar, existen Productos con esta Familia", pregunta, pregunta,
                              "Familia Eliminada del Programa", pregunta,
                              "Imposible Eliminar Familia del Programa. Contacte a su distribuidor."}));
        // Only ASEO is gone; the refused LACTEOS is still listed.
        QCOMPARE(f.mant.familias(), (QStringList{"ABARROTES", "LACTEOS"}));
    }
};

QTEST_GUILESS_MAIN(TstImpuestos)
#include "tst_impuestos.moc"
