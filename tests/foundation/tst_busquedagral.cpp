/*
 * Tests the general search: the table that gives each caller a search mode, a list and a window
 * title, and the BusquedaGral object that opens that list, narrows it by a word, jumps by letter
 * and turns a chosen row into a key. Each test builds a Fixture that empties the searched tables,
 * seeds only its own rows, then constructs BusquedaGral for one caller and usually calls abrir.
 * Results are read through the ModeloBusqueda it exposes: rows through fila and column titles
 * through headerData. A word search can swap in a different ListaBusqueda, which the tests watch
 * through lista().
 */
#include "TestSupport.h"

#include "foundation/BusquedaGral.h"

#include <QTest>

using namespace abarrix;
using L = LlamadorBusqueda;

// Registering these types lets them serve as QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(abarrix::LlamadorBusqueda)
Q_DECLARE_METATYPE(abarrix::ModoBusqueda)
Q_DECLARE_METATYPE(abarrix::ListaBusqueda)

namespace {

// The description that marks a code in NUEVOPRD as free, as the pool tests use it.
const QString kLibre = QString::fromLatin1(kCodigoDisponible);

struct Fixture {
    test::TempDataRoot root;
    // root comes first so the database file can be placed under root.path().
    test::TestDatabase base{root.path() + "/busqueda.fdb"};
    Database& db() { return base.db(); }

    Fixture()
    {
        // Whatever a new database is seeded with, each test lists only its own rows.
        for (const char* tabla : {"MAESPRDT", "NUEVOPRD", "MAESDEUR", "MAESPROV", "USUARIOS", "PROMOCION"})
            db().exec(QStringLiteral("delete from ") + tabla);
    }
    // Price defaults to 1000 when a test does not care about it.
    void producto(const QString& codigo, const QString& descripcion, double precio = 1000)
    {
        db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, PRECIOVENTA) values (:c, :d, :p)",
                  {{"c", codigo}, {"d", descripcion}, {"p", precio}});
    }
    void codigo(const QString& codigo, const QString& descripcion)
    {
        db().exec("insert into NUEVOPRD (CODIDBASICO, DESCRIPCION) values (:c, :d)",
                  {{"c", codigo}, {"d", descripcion}});
    }
    // nombre is a QVariant so a test can store a null name.
    void cliente(const QString& rut, const QString& interno, const QVariant& nombre)
    {
        db().exec("insert into MAESDEUR (RUT, CODINTDEUDOR, NOMBRE) values (:r, :i, :n)",
                  {{"r", rut}, {"i", interno}, {"n", nombre}});
    }
    void proveedor(const QString& rut, const QString& nombre)
    {
        // NUMCOR is fixed at 1 for every supplier.
        db().exec("insert into MAESPROV (RUT, NOMBRE, NUMCOR) values (:r, :n, 1)", {{"r", rut}, {"n", nombre}});
    }
    void operador(const QString& usuario, const QString& nombre)
    {
        db().exec("insert into USUARIOS (USUARIO, NOMBRE) values (:u, :n)", {{"u", usuario}, {"n", nombre}});
    }
    void promocion(const QString& codigo, const QString& nombre)
    {
        db().exec("insert into PROMOCION (CODIGO, NOMBRE) values (:c, :n)", {{"c", codigo}, {"n", nombre}});
    }
    // The catalogue the word search tests look in.
    void catalogo()
    {
        // Mixed-case spellings, apostrophes and Ñ/Ú show which rows the three-spelling search
        // reaches and which it misses.
        producto("0001", "leche entera");
        producto("0002", "Leche Soprole");
        producto("0003", "LECHE COLUN");
        // Matches none of the spellings of "leche", but is found by "eche".
        producto("0004", "lEche rara");
        producto("0005", "Manjar");
        producto("0006", "AV O'HIGGINS");
        producto("0007", "calle o'higgins");
        producto("0008", "O'Higgins");
        producto("0009", "ÑANDÚ");
        producto("0010", "Ñandú");
        producto("0011", "huevo de ñandú");
        producto("0012", "ñAndú");
    }
};

// The given column of every row of the list shown, in order.
QStringList columna(const BusquedaGral& busqueda, const QString& campo)
{
    // rowCount counts only the rows loaded so far, so on a paged word result this reads only the
    // fetched pages.
    QStringList valores;
    for (int i = 0; i < busqueda.modelo()->rowCount(); ++i)
        valores << busqueda.modelo()->fila(i).value(campo).toString();
    return valores;
}

QStringList titulos(const ModeloBusqueda& modelo)
{
    QStringList t;
    for (int i = 0; i < modelo.columnCount(); ++i)
        t << modelo.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    return t;
}

}  // namespace

class TestBusquedaGral : public QObject {
    Q_OBJECT

private slots:
    // "*" marks callers whose own caption passes through unchanged; every other row expects a
    // fixed title that must match character for character, missing accents included.
    void callerTable_data()
    {
        QTest::addColumn<L>("llamador");
        QTest::addColumn<ModoBusqueda>("modo");
        QTest::addColumn<bool>("conPalabra");
        QTest::addColumn<ListaBusqueda>("lista");
        QTest::addColumn<QString>("titulo");  // "*" : the caller's own caption
        using M = ModoBusqueda;
        using B = ListaBusqueda;
        const QString propio = "*";
        QTest::newRow("customer maintenance") << L::MantClientes << M::Clientes << true << B::ConsClientes << propio;
        QTest::newRow("debt payment") << L::CancelaCredCli << M::Clientes << true << B::ConsClientes
                                      << "Cancelación Crédito Cliente - Búsqueda Cliente";
        QTest::newRow("credit sale") << L::VentaCredito << M::Clientes << true << B::ConsClientes
                                     << "Venta Crédito - Búsqueda Cliente";
        QTest::newRow("points") << L::Puntaje << M::Clientes << true << B::ConsClientes << "Puntaje - Búsqueda Cliente";
        QTest::newRow("product maintenance") << L::MantProductos << M::Productos << true << B::Productos << propio;
        QTest::newRow("product maintenance creating")
            << L::MantProductosNuevo << M::Productos << true << B::NuevoProd << propio;
        QTest::newRow("price change") << L::ModPrecio << M::Productos << true << B::Productos
                                      << "Modificación de Precios - Busqueda Producto";
        QTest::newRow("purchase lines") << L::IngresoProductosCompra << M::Productos << true << B::Productos
                                        << "Ingreso Productos Compra - Busqueda Producto";
        QTest::newRow("warehouse issue") << L::SalidaBodega << M::Productos << true << B::Productos
                                         << "Salida Bodega - Busqueda Producto";
        QTest::newRow("report options") << L::DatosInforme << M::Productos << true << B::Productos
                                        << "Datos Informe - Busqueda Producto";
        QTest::newRow("stock adjustment") << L::AjusteStock << M::Productos << true << B::Productos
                                          << "Ajuste Autorizados de Stock - Busqueda Producto";
        QTest::newRow("margin study") << L::EstMargen << M::Productos << true << B::Productos << "Busqueda de Producto";
        QTest::newRow("quick purchase") << L::IngresoProductosCompraRapida << M::Productos << true << B::Productos
                                        << "Ingreso Productos Compra - Busqueda Producto";
        QTest::newRow("promotion products") << L::ProdPromo << M::Productos << true << B::Productos
                                            << "Promociones - Busqueda de Producto";
        QTest::newRow("operators") << L::MantOperadores << M::Operadores << false << B::Users << propio;
        QTest::newRow("supplier maintenance") << L::MantProveedores << M::Proveedores << false << B::ConsProvee << propio;
        QTest::newRow("purchase") << L::OperacionCompra << M::Proveedores << false << B::ConsProvee
                                  << "Operación Compra - Busqueda Proveedor";
        QTest::newRow("sale entry") << L::IngresoProductoVenta << M::ProductosVenta << true << B::Productos
                                    << "Ingreso Productos Venta - Busqueda Producto";
        QTest::newRow("promotion maintenance") << L::MantPromocion << M::Promociones << false << B::Promocion
                                               << "Mantenedor Promociones - Busqueda Promociones";
    }
    void callerTable()
    {
        QFETCH(L, llamador);
        QFETCH(ModoBusqueda, modo);
        QFETCH(bool, conPalabra);
        QFETCH(ListaBusqueda, lista);
        QFETCH(QString, titulo);
        const PerfilBusqueda perfil = perfilBusqueda(llamador);
        QCOMPARE(perfil.modo, modo);
        QCOMPARE(perfil.conPalabra, conPalabra);
        QCOMPARE(perfil.lista, lista);
        // No fixed title equals this caption, so a pass-through can be told apart from a
        // replacement.
        const QString delLlamador = "Modificar - Busqueda X";
        QCOMPARE(tituloBusqueda(llamador, delLlamador), titulo == "*" ? delLlamador : titulo);
    }

    void everyCallerIsInTheTable()
    {
        const QList<L> todos = todosLosLlamadores();
        QCOMPARE(todos.size(), int(L::MantPromocion) + 1);
        for (int i = 0; i <= int(L::MantPromocion); ++i)
            QVERIFY(todos.contains(L(i)));
    }

    // Lower-case, capitalised and upper-case forms, whatever case is typed; Ñ and Ú change case
    // like ASCII letters, and an empty word gives three empty patterns.
    void threeSpellings_data()
    {
        QTest::addColumn<QString>("palabra");
        QTest::addColumn<QStringList>("patrones");
        QTest::newRow("lower") << "leche" << QStringList{"leche", "Leche", "LECHE"};
        QTest::newRow("capitals") << "LECHE" << QStringList{"leche", "Leche", "LECHE"};
        QTest::newRow("mixed") << "lEcHe" << QStringList{"leche", "Leche", "LECHE"};
        QTest::newRow("spanish letters") << "ñandú" << QStringList{"ñandú", "Ñandú", "ÑANDÚ"};
        QTest::newRow("empty") << "" << QStringList{"", "", ""};
    }
    void threeSpellings()
    {
        QFETCH(QString, palabra);
        QFETCH(QStringList, patrones);
        QCOMPARE(patronesPalabra(palabra), patrones);
    }

    // Expected orders put capitals before lower case: "LECHE COLUN", then "Leche Soprole", then
    // "leche entera".
    void wordSearchFindsTheThreeSpellings_data()
    {
        QTest::addColumn<QString>("palabra");
        QTest::addColumn<QStringList>("descripciones");  // in list order
        const QStringList leches{"LECHE COLUN", "Leche Soprole", "leche entera"};
        QTest::newRow("leche") << "leche" << leches;
        QTest::newRow("typed in capitals") << "LECHE" << leches;
        // Inside a word: "eche", "Eche" and "ECHE" are all looked for, so lEche is found too.
        QTest::newRow("eche") << "eche" << QStringList{"LECHE COLUN", "Leche Soprole", "lEche rara", "leche entera"};
        // The patterns are "o'higgins", "O'higgins" and "O'HIGGINS", so the product "O'Higgins"
        // matches none of them. The quote must pass through without breaking the query.
        QTest::newRow("quote in the word") << "O'Higgins" << QStringList{"AV O'HIGGINS", "calle o'higgins"};
        // "m" and "M" appear only in "Manjar" in this catalogue.
        QTest::newRow("single letter") << "m" << QStringList{"Manjar"};
        // "ñAndú" is left out, since its case mix matches none of the three spellings.
        QTest::newRow("spanish letters") << "ÑANDÚ" << QStringList{"huevo de ñandú", "ÑANDÚ", "Ñandú"};
        // LIKE wildcards typed in the word keep their meaning.
        QTest::newRow("wildcard") << "_eche" << QStringList{"LECHE COLUN", "Leche Soprole", "leche entera"};
    }
    void wordSearchFindsTheThreeSpellings()
    {
        QFETCH(QString, palabra);
        QFETCH(QStringList, descripciones);
        Fixture f;
        f.catalogo();
        BusquedaGral busqueda(f.db(), L::IngresoProductoVenta);
        busqueda.abrir();
        // buscarPalabra returns an empty optional on success and a message when nothing matches.
        QVERIFY(!busqueda.buscarPalabra(palabra));
        // A word result replaces the product list with ConsProd, which has three columns.
        QCOMPARE(busqueda.lista(), ListaBusqueda::ConsProd);
        QCOMPARE(columna(busqueda, "DESCRIPCION"), descripciones);
        QCOMPARE(titulos(*busqueda.modelo()), (QStringList{"Código", "Descripción", "Precio"}));
    }

    // The quoted text is searched as literal text: it finds nothing and the table keeps its 12
    // rows. The customer message differs only in naming the Nombre field.
    void wordWithoutMatchKeepsTheList_data()
    {
        QTest::addColumn<L>("llamador");
        QTest::addColumn<QString>("palabra");
        QTest::addColumn<QString>("mensaje");
        const QString productos = "Ningún Producto con la Palabra Buscada en Descripción. Ingrese Nuevamente.";
        QTest::newRow("products") << L::ModPrecio << "yogur" << productos;
        QTest::newRow("injection attempt") << L::ModPrecio << "x' or '1'='1" << productos;
        QTest::newRow("customers") << L::VentaCredito << "yogur"
                                   << "Ningún Producto con la Palabra Buscada en Nombre. Ingrese Nuevamente.";
    }
    void wordWithoutMatchKeepsTheList()
    {
        QFETCH(L, llamador);
        QFETCH(QString, palabra);
        QFETCH(QString, mensaje);
        Fixture f;
        f.catalogo();
        f.cliente("1-9", "C1", "Juan Perez");
        BusquedaGral busqueda(f.db(), llamador);
        busqueda.abrir();
        // Without a match, the list kind and its row count must stay as they were.
        const ListaBusqueda antes = busqueda.lista();
        const int filas = busqueda.modelo()->rowCount();
        QCOMPARE(busqueda.buscarPalabra(palabra).value_or(QString()), mensaje);
        QCOMPARE(busqueda.lista(), antes);
        QCOMPARE(busqueda.modelo()->rowCount(), filas);
        QCOMPARE(f.db().scalar("select count(*) from MAESPRDT").toInt(), 12);
    }

    // An empty word after a word search brings back the full Productos list, with the current row
    // at the top.
    void emptyWordListsEverything()
    {
        Fixture f;
        f.catalogo();
        BusquedaGral busqueda(f.db(), L::SalidaBodega);
        busqueda.abrir();
        QVERIFY(!busqueda.buscarPalabra("leche"));
        QVERIFY(!busqueda.buscarPalabra(""));
        QCOMPARE(busqueda.lista(), ListaBusqueda::Productos);
        QCOMPARE(busqueda.modelo()->rowCount(), 12);
        QCOMPARE(busqueda.filaActual(), 0);
    }

    // Customer C5 has a null name, so it shows in the opening list of 5 but not in any word
    // result.
    void customerWordSearch()
    {
        Fixture f;
        f.cliente("1-9", "C1", "Juan Perez");
        f.cliente("2-7", "C2", "PEREZ HNOS");
        f.cliente("3-5", "C3", "perez ana");
        f.cliente("4-3", "C4", "Rosa Diaz");
        f.cliente("5-1", "C5", QVariant());
        BusquedaGral busqueda(f.db(), L::CancelaCredCli);
        busqueda.abrir();
        QCOMPARE(busqueda.modelo()->rowCount(), 5);
        QVERIFY(!busqueda.buscarPalabra("Perez"));
        // "Perez" becomes "perez", "Perez" and "PEREZ", which catches all three Perez names.
        QCOMPARE(busqueda.lista(), ListaBusqueda::ConsCli2);
        QCOMPARE(columna(busqueda, "NOMBRE"), (QStringList{"Juan Perez", "PEREZ HNOS", "perez ana"}));
        // An empty word looks for "%%": every customer with a name.
        QVERIFY(!busqueda.buscarPalabra(""));
        // "%%" leaves out the null name, and the other four are ordered by name: Juan, PEREZ,
        // Rosa, then perez, with capitals before lower case.
        QCOMPARE(columna(busqueda, "RUT"), (QStringList{"1-9", "2-7", "4-3", "3-5"}));
        QCOMPARE(busqueda.elegir(2).clave, "4-3");
    }

    // Keys: RUT for customers, code for products, supplier RUT, user name and promotion code. Each
    // list is sorted so that its keys come out as shown; ARROZ (0002) comes before TE (0001).
    void eachListAndItsKey_data()
    {
        QTest::addColumn<L>("llamador");
        QTest::addColumn<QStringList>("columnas");
        QTest::addColumn<QStringList>("claves");  // what choosing each row delivers, in list order
        QTest::newRow("customers") << L::MantClientes << QStringList{"COD. INTERNO", "Nombre"}
                                   << QStringList{"22-2", "11-1"};
        QTest::newRow("products") << L::IngresoProductoVenta << QStringList{"Descripción", "Precio"}
                                  << QStringList{"0002", "0001"};
        QTest::newRow("suppliers") << L::OperacionCompra << QStringList{"R.U.T.", "Nombre", "N° Corr."}
                                   << QStringList{"77-7", "66-6"};
        QTest::newRow("operators") << L::MantOperadores << QStringList{"Usuario", "Nombre"}
                                   << QStringList{"ana", "pedro"};
        QTest::newRow("promotions") << L::MantPromocion << QStringList{"Código", "Nombre"}
                                    << QStringList{"P1", "P2"};
        // In the pool only free codes can be chosen: 0004 is in use as ARROZ, so it yields
        // nothing.
        QTest::newRow("code pool") << L::MantProductosNuevo << QStringList{"Código", "Descripción"}
                                   << QStringList{"0003", ""};
    }
    void eachListAndItsKey()
    {
        QFETCH(L, llamador);
        QFETCH(QStringList, columnas);
        QFETCH(QStringList, claves);
        Fixture f;
        f.cliente("11-1", "B", "Zoila");
        f.cliente("22-2", "A", "Ana");
        f.producto("0001", "TE", 1290.5);
        f.producto("0002", "ARROZ", 990);
        f.proveedor("66-6", "Soprole");
        f.proveedor("77-7", "Colun");
        f.operador("pedro", "Pedro");
        f.operador("ana", "Ana");
        f.promocion("P2", "Once");
        f.promocion("P1", "Desayuno");
        f.codigo("0003", kLibre);
        f.codigo("0004", "ARROZ");
        BusquedaGral busqueda(f.db(), llamador);
        busqueda.abrir();
        QCOMPARE(titulos(*busqueda.modelo()), columnas);
        QCOMPARE(busqueda.modelo()->rowCount(), claves.size());
        for (int i = 0; i < claves.size(); ++i) {
            const auto eleccion = busqueda.elegir(i);
            // A row counts as chosen exactly when a key is expected for it.
            QCOMPARE(eleccion.elegido, !claves[i].isEmpty());
            QCOMPARE(eleccion.clave, claves[i]);
        }
    }

    // The choice carries the whole row. The grid shows the price with "." for thousands and ","
    // for decimals, so 1290.5 becomes "1.290,50".
    void productChoiceCarriesTheRow()
    {
        Fixture f;
        f.producto("0001", "TE", 1290.5);
        BusquedaGral busqueda(f.db(), L::ProdPromo);
        busqueda.abrir();
        const auto eleccion = busqueda.elegir(0);
        QCOMPARE(eleccion.fila.value("DESCRIPCION").toString(), "TE");
        QCOMPARE(eleccion.fila.value("PRECIOVENTA").toDouble(), 1290.5);
        QCOMPARE(busqueda.modelo()->data(busqueda.modelo()->index(0, 1)).toString(), "1.290,50");
    }

    // One data row per caller, named by its number.
    void emptyListsChooseNothing_data()
    {
        QTest::addColumn<L>("llamador");
        for (L l : todosLosLlamadores())
            QTest::newRow(qPrintable(QString::number(int(l)))) << l;
    }
    void emptyListsChooseNothing()
    {
        QFETCH(L, llamador);
        Fixture f;
        BusquedaGral busqueda(f.db(), llamador);
        busqueda.abrir();
        QCOMPARE(busqueda.modelo()->rowCount(), 0);
        // Choosing row 0 of an empty list yields no choice rather than failing.
        const auto eleccion = busqueda.elegir(0);
        QVERIFY(!eleccion.elegido);
        QVERIFY(eleccion.clave.isEmpty());
    }

    // The pool opens sorted by code. An empty word switches it to description order, with the free
    // codes first and the current row on the first of them.
    void codePoolWhenCreating()
    {
        Fixture f;
        f.codigo("0001", "ARROZ");
        f.codigo("0002", kLibre);
        f.codigo("0003", "TE");
        f.codigo("0004", kLibre);
        BusquedaGral busqueda(f.db(), L::MantProductosNuevo);
        busqueda.abrir();
        QCOMPARE(busqueda.lista(), ListaBusqueda::NuevoProd);
        QCOMPARE(columna(busqueda, "CODIDBASICO"), (QStringList{"0001", "0002", "0003", "0004"}));
        // An empty word lists the pool by description, on the first free code.
        QVERIFY(!busqueda.buscarPalabra(""));
        QCOMPARE(busqueda.lista(), ListaBusqueda::NuevoProdPorDescripcion);
        QCOMPARE(columna(busqueda, "CODIDBASICO"), (QStringList{"0002", "0004", "0001", "0003"}));
        QCOMPARE(busqueda.filaActual(), 0);
        QCOMPARE(busqueda.elegir(1).clave, "0004");
        // Row 2 is ARROZ, a code in use, so it cannot be chosen.
        QVERIFY(!busqueda.elegir(2).elegido);
    }

    // abrir is not called here: buscarPalabra alone fills the pool list. "*** ACEITE" sorts first,
    // so the first free code is on row 1.
    void poolPositionsOnTheFirstFreeCode()
    {
        Fixture f;
        f.codigo("0001", "*** ACEITE");  // sorts before the free codes
        f.codigo("0002", kLibre);
        f.codigo("0003", "ZAPALLO");
        BusquedaGral busqueda(f.db(), L::MantProductosNuevo);
        QVERIFY(!busqueda.buscarPalabra(""));
        QCOMPARE(busqueda.filaActual(), 1);
        QCOMPARE(busqueda.elegir(busqueda.filaActual()).clave, "0002");
    }

    // arroz maps to product 0002, and 0003 is taken by TE, so the next free code is 0004. sal is
    // 0008 with no free code after it. cafe (0009) is not in the pool at all, which also raises a
    // message.
    void freeCodeAfterAWordResult_data()
    {
        QTest::addColumn<QString>("palabra");
        QTest::addColumn<bool>("elegido");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("mensaje");
        QTest::newRow("next free code after the product's") << "arroz" << true << "0004" << false;
        QTest::newRow("its own code is free") << "fideos" << true << "0006" << false;
        QTest::newRow("no free code follows") << "sal" << false << "" << false;
        QTest::newRow("product missing from the pool") << "cafe" << false << "" << true;
    }
    void freeCodeAfterAWordResult()
    {
        QFETCH(QString, palabra);
        QFETCH(bool, elegido);
        QFETCH(QString, clave);
        QFETCH(bool, mensaje);
        Fixture f;
        f.producto("0002", "ARROZ");
        f.producto("0006", "FIDEOS");
        f.producto("0008", "SAL");
        f.producto("0009", "CAFE");
        f.codigo("0001", kLibre);
        f.codigo("0002", "ARROZ");
        f.codigo("0003", "TE");
        f.codigo("0004", kLibre);
        f.codigo("0006", kLibre);
        f.codigo("0008", "SAL");
        BusquedaGral busqueda(f.db(), L::MantProductosNuevo);
        busqueda.abrir();
        QVERIFY(!busqueda.buscarPalabra(palabra));
        // In this list the description column is 40 wide.
        QCOMPARE(busqueda.modelo()->columnas().value(1).ancho, 40);
        // Row 0 of the word result is a product; choosing it maps to a code in the pool, as traced
        // in the data rows.
        const auto eleccion = busqueda.elegir(0);
        QCOMPARE(eleccion.elegido, elegido);
        QCOMPARE(eleccion.clave, clave);
        QCOMPARE(!eleccion.mensaje.isEmpty(), mensaje);
    }

    // 'b' finds BEBIDA, so the match ignores the key's case. 'M' reaches "manjar" at row 5, after
    // all the capitals.
    void letterJumpsToTheFirstDescription_data()
    {
        QTest::addColumn<L>("llamador");
        QTest::addColumn<QChar>("letra");
        QTest::addColumn<int>("fila");  // -1: no jump
        // List order: ARROZ, AZUCAR, BEBIDA, SAL, SOPA, manjar, te
        QTest::newRow("capital") << L::IngresoProductoVenta << QChar('S') << 3;
        QTest::newRow("lower-case key") << L::ModPrecio << QChar('b') << 2;
        QTest::newRow("only lower-case descriptions") << L::IngresoProductoVenta << QChar('M') << 5;
        QTest::newRow("first row") << L::IngresoProductoVenta << QChar('A') << 0;
        QTest::newRow("no description") << L::IngresoProductoVenta << QChar('X') << -1;
        QTest::newRow("customers do not jump") << L::Puntaje << QChar('S') << -1;
    }
    void letterJumpsToTheFirstDescription()
    {
        QFETCH(L, llamador);
        QFETCH(QChar, letra);
        QFETCH(int, fila);
        Fixture f;
        const QStringList descripciones{"te", "SOPA", "BEBIDA", "manjar", "ARROZ", "SAL", "AZUCAR"};
        // Codes 0000 to 0006 are given in unsorted order, so the expected rows depend on the
        // list's own sorting by description.
        for (int i = 0; i < descripciones.size(); ++i)
            f.producto(QString::number(i).rightJustified(4, '0'), descripciones[i]);
        f.cliente("1-9", "C1", "SARA");
        BusquedaGral busqueda(f.db(), llamador);
        busqueda.abrir();
        const auto salto = busqueda.filaDeLetra(letra);
        QCOMPARE(salto.value_or(-1), fila);
    }

    void wordResultsDoNotJump()
    {
        Fixture f;
        f.catalogo();
        BusquedaGral busqueda(f.db(), L::IngresoProductoVenta);
        busqueda.abrir();
        // Jumping by letter is on for the opening list and switched off once a word result
        // replaces it.
        QVERIFY(busqueda.saltaConLetra());
        QVERIFY(!busqueda.buscarPalabra("leche"));
        QVERIFY(!busqueda.saltaConLetra());
        QVERIFY(!busqueda.filaDeLetra('L'));
    }

    void largeListsReadPageByPage()
    {
        Fixture f;
        // Descriptions count down: code 0000 gets PRODUCTO total. Sorted by description, row r
        // holds "PRODUCTO r+1", and the last row is code 0000.
        const int total = 3 * ModeloBusqueda::kTamanoPagina + 5;
        {
            // One transaction around the bulk insert.
            Transaction t(f.db());
            for (int i = 0; i < total; ++i)
                f.producto(QString::number(i).rightJustified(4, '0'),
                           QStringLiteral("PRODUCTO %1").arg(total - i, 4, 10, QChar('0')));
            t.commit();
        }
        BusquedaGral busqueda(f.db(), L::IngresoProductoVenta);
        busqueda.abrir();
        ModeloBusqueda& lista = *busqueda.modelo();
        QCOMPARE(lista.rowCount(), total);
        // Rows kTamanoPagina-1 and kTamanoPagina sit on either side of the first page boundary;
        // fila past the end returns an empty row.
        for (int fila : {0, ModeloBusqueda::kTamanoPagina - 1, ModeloBusqueda::kTamanoPagina, total - 1})
            QCOMPARE(lista.fila(fila).value("DESCRIPCION").toString(),
                     QStringLiteral("PRODUCTO %1").arg(fila + 1, 4, 10, QChar('0')));
        QVERIFY(lista.fila(total).isEmpty());

        // A word result grows as the grid asks for more.
        QVERIFY(!busqueda.buscarPalabra("producto"));
        ModeloBusqueda& resultado = *busqueda.modelo();
        // A word result starts with one page. The fetches bring it to 2 pages, then 3, then the
        // last 5 rows, hence 3 steps.
        QCOMPARE(resultado.rowCount(), ModeloBusqueda::kTamanoPagina);
        int pasos = 0;
        while (resultado.canFetchMore({})) {
            resultado.fetchMore({});
            ++pasos;
        }
        QCOMPARE(pasos, 3);
        QCOMPARE(resultado.rowCount(), total);
        QCOMPARE(resultado.fila(total - 1).value("CODIDBASICO").toString(), "0000");
    }
};

QTEST_GUILESS_MAIN(TestBusquedaGral)
#include "tst_busquedagral.moc"
