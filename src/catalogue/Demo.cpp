/*
 * Builds the sample shop from fixed tables: each family's base names are crossed with its variants
 * into products, which are written with costs, margins and stock computed by variacion, so every
 * fill gives the same shop. llenarTienda writes the settings, the family rows, every product and
 * the operators in one transaction, and only on a database that holds no products and no users.
 * prepararConfig adds the shop's switches to the ini file without overwriting keys already there.
 * raiz and pedido decide where the sample shop lives and whether it was asked for.
 */
#include "catalogue/Demo.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/Precios.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "foundation/Login.h"
#include "foundation/Money.h"
#include "foundation/ValoresIniciales.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <utility>

namespace abarrix::demo {

namespace {

// A family yields one product for each pair of base name and variant (15 × 4 = 60 for the first).
// Every product shares the family's tax class, measure and kind, and takes a cost spread around
// costoBase.
struct Familia {
    const char* nombre;
    int impuesto;
    const char* medida;
    const char* tipoActivo;
    QList<const char*> productos;  // base names
    QList<const char*> variantes;  // sizes or brands, one product per pair
    double costoBase;
};

// A typical Chilean corner shop. Weighed goods are sold by "Kilo" or "Litro"; every tax class
// occurs.
const QList<Familia>& familias()
{
    // The list yields 225 products, numbered 1 to 225 in list order. Adding or reordering entries
    // changes the code and values of every later product.
    static const QList<Familia> list{
        {"ABARROTES", kIVA, "Unidad", "Mercadería",
         {"ARROZ", "AZUCAR", "FIDEOS ESPIRALES", "FIDEOS TALLARINES", "HARINA", "ACEITE MARAVILLA", "SAL",
          "TE CEYLAN", "CAFE INSTANTANEO", "LENTEJAS", "POROTOS", "ATUN LOMITOS", "SALSA DE TOMATE",
          "MAYONESA", "KETCHUP"},
         {"CAMPESINO", "DONA JUANITA", "LA PREFERIDA", "MARCA PROPIA"},
         600},
        {"LACTEOS", kIVA, "Unidad", "Mercadería",
         {"LECHE ENTERA 1 L", "LECHE DESCREMADA 1 L", "YOGHURT FRUTILLA", "YOGHURT VAINILLA",
          "MANTEQUILLA 250 G", "QUESILLO", "LECHE CONDENSADA"},
         {"COLUN", "SOPROLE", "LONCOLECHE"},
         700},
        {"BEBIDAS", kBebida, "Unidad", "Mercadería",
         {"AGUA MINERAL 1.5 L", "JUGO NARANJA 1 L", "AGUA SABORIZADA 500 ML", "BEBIDA ZERO 1.5 L"},
         {"CACHANTUN", "ANDINA", "CCU"},
         550},
        {"BEBIDAS AZUCARADAS", kBebidas2, "Unidad", "Mercadería",
         {"BEBIDA COLA 2 L", "BEBIDA NARANJA 2 L", "BEBIDA LIMON 1.5 L", "BEBIDA COLA LATA 350"},
         {"ANDINA", "CCU", "NACIONAL"},
         800},
        {"CERVEZAS", kCerveza, "Unidad", "Mercadería",
         {"CERVEZA LAGER LATA 470", "CERVEZA LAGER BOTELLA 1 L", "CERVEZA NEGRA 330", "CERVEZA SIN ALCOHOL"},
         {"ESCUDO", "CRISTAL", "KUNSTMANN"},
         900},
        {"VINOS", kVino, "Unidad", "Mercadería",
         {"VINO TINTO CAJA 1 L", "VINO BLANCO CAJA 1 L", "VINO CABERNET 750", "VINO CARMENERE 750"},
         {"SANTA RITA", "GATO", "CONCHA Y TORO"},
         1500},
        {"PISCOS", kPisco, "Unidad", "Mercadería",
         {"PISCO 35 GRADOS 1 L", "PISCO 40 GRADOS 750", "PISCO SOUR 1 L"},
         {"CONTROL", "MISTRAL", "ALTO DEL CARMEN"},
         3500},
        {"LICORES", kLicor, "Unidad", "Mercadería",
         {"RON 750", "VODKA 750", "TEQUILA 750"},
         {"HAVANA", "ESKA", "CUERVO"},
         5000},
        {"WHISKY", kWhisky, "Unidad", "Mercadería",
         {"WHISKY 750", "WHISKY 1 L"},
         {"ETIQUETA ROJA", "BALLANTINES", "JACK"},
         9000},
        {"DIARIOS Y REVISTAS", kExento, "Unidad", "Mercadería",
         {"DIARIO", "REVISTA SEMANAL"},
         {"EL MERCURIO", "LA CUARTA", "LA TERCERA"},
         500},
        {"CONFITES", kIVA, "Unidad", "Mercadería",
         {"CHOCOLATE 100 G", "GALLETAS", "CARAMELOS", "CHICLES", "PAPAS FRITAS", "MANI SALADO"},
         {"COSTA", "MCKAY", "ARCOR", "NESTLE"},
         350},
        {"ASEO", kIVA, "Unidad", "Mercadería",
         {"DETERGENTE 1 KG", "LAVALOZAS 750", "CLORO 1 L", "PAPEL HIGIENICO 4 ROLLOS", "JABON", "SHAMPOO"},
         {"OMO", "QUIX", "CONFORT"},
         1200},
        {"PANADERIA", kIVA, "Kilo", "Mercadería",
         {"PAN MARRAQUETA", "PAN HALLULLA", "PAN AMASADO"},
         {"DEL DIA"},
         1300},
        {"VERDULERIA", kIVA, "Kilo", "Mercadería",
         {"TOMATE", "PAPAS", "CEBOLLA", "ZANAHORIA", "PALTA HASS", "LIMON", "MANZANA", "PLATANO", "LECHUGA"},
         {"GRANEL"},
         700},
        {"CARNICERIA", kIVA, "Kilo", "Mercadería",
         {"CARNE MOLIDA", "POLLO TROZADO", "LOMO VETADO", "CHULETA CERDO", "LONGANIZA"},
         {"GRANEL"},
         5000},
        {"FIAMBRERIA", kIVA, "Kilo", "Mercadería",
         {"JAMON COCIDO", "QUESO GAUDA", "SALAME", "MORTADELA"},
         {"LAMINADO"},
         6000},
        {"GRANEL", kIVA, "Litro", "Mercadería",
         {"ACEITE A GRANEL", "VINAGRE A GRANEL", "CLORO A GRANEL"},
         {"SUELTO"},
         900},
    };
    return list;
}

// The shop's own rows beside the settings every new shop gets: its name and address, and its
// receipts written as text to a file of its data root, so a sale's receipt can be read there.
const QList<ValorVarios>& ajustesPropios()
{
    // prepararConfig takes first().item as the screens' caption, so the shop's name must stay the
    // first row.
    static const QList<ValorVarios> valores{
        {5, QStringLiteral("MINIMARKET LA ESQUINA"), 0},
        {6, QStringLiteral("LOS AROMOS 1234"), 0},
        {17, QString(), 1},
        {22, kArchivoBoletas, 0},
        {23, QString(), 2},
    };
    return valores;
}

// Rates are looked up by item name in the initial values. A name that is absent gives 0 through
// QHash::value, and a repeated name keeps its last value.
Tasas tasasIniciales()
{
    QHash<QString, double> valores;
    for (const ValorVarios& v : ValoresIniciales())
        valores.insert(v.item, v.valor);
    const auto v = [&](const char* item) { return valores.value(QString::fromUtf8(item)); };
    return Tasas{v("IVA"), v("Bebida"), v("Cerveza"), v("Vino"), v("Pisco"), v("Licor"), v("Whisky"), v("Bebidas 2")};
}

// Written in place of what the database may already hold, so a database laid out with the new
// shop's settings ends with one row for each.
void grabarAjustes(Database& db)
{
    for (const ValorVarios& v : ValoresIniciales())
        GrabarValorVarios(db, v);
    // These rows are written after the initial ones, so where both name the same setting, the
    // shop's own value is the one left.
    for (const ValorVarios& v : ajustesPropios())
        GrabarValorVarios(db, v);
    // Family rows (TIPOITEM 2) are all removed before one is inserted per family, so a second run
    // adds no duplicates.
    db.exec(QStringLiteral("delete from VARIOS where TIPOITEM = 2"));
    for (const Familia& f : familias())
        db.exec(QStringLiteral("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (2, :i, 0)"),
                {{"i", QString::fromUtf8(f.nombre)}});
}

// A fixed spread of values so every start of a new demo shop looks the same.
double variacion(int n, int modulo)
{
    // The result runs from 0 to modulo − 1. For n = 1 and modulo 50 it is 7919 mod 50 = 19.
    return double((n * 7919) % modulo);
}

void insertarProducto(Database& db, const Familia& familia, const QString& descripcion, int numero,
                      const Tasas& tasas)
{
    Producto p;
    // The basic code is the number padded to four digits: 7 gives "0007".
    p.codIdBasico = QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
    const bool pesado = QString::fromUtf8(familia.medida) != QStringLiteral("Unidad");
    // Weighed goods are sold through their scale label; packaged goods carry an EAN-13.
    p.codBarra = pesado ? p.codIdBasico : QStringLiteral("780%1").arg(1000000000 + numero * 37, 10, 10, QLatin1Char('0'));
    p.codIdAmpliado = p.codIdBasico;
    p.descripcion = descripcion.left(50);
    p.medida = QString::fromUtf8(familia.medida);
    p.familia = QString::fromUtf8(familia.nombre);
    p.impuesto = familia.impuesto;
    p.tipoActivo = QString::fromUtf8(familia.tipoActivo);
    p.estado = QStringLiteral("ACTIVO");
    // The factor runs from 0.80 to 1.29. Number 1 gives 0.80 + 19/100 = 0.99, so a first-family
    // product with base cost 600 costs 594.
    p.costo = money::round(familia.costoBase * (0.8 + variacion(numero, 50) / 100.0));
    // The margin is 25, 30, 35 or 40. Number 1 gives 7919 mod 4 = 3, so 40.
    p.margen = 25 + variacion(numero, 4) * 5;
    // The price is brought to tens: divided by 10, rounded with money::round, then multiplied
    // back.
    p.precioVenta = money::round(precio::conMargen(p.costo, p.margen) / 10) * 10;
    const ValoresNetos netos = Calcula_CostoNeto(p.impuesto, p.costo, p.precioVenta, tasas);
    p.costoNeto = netos.costoNeto;
    p.precioNeto = netos.precioNeto;

    const double minimo = pesado ? 5 : 6;
    // A packaged product passes 6, 24, 3 and 12, and a weighed one 5, 20, 2.5 and 10, in the order
    // LimitesStock takes them.
    const LimitesStock limites{minimo, minimo * 4, minimo / 2, minimo * 2};
    CatalogoProductos(db).escribir(p, true, limites);
    // Weighed goods sit only on the floor, with 0.5 to 19.5. Packaged goods get 0 to 23 on the
    // floor and 0 to 29 in the warehouse. Number 1 gets 23 and 26, so 49 in the shop.
    const double sala = pesado ? variacion(numero, 20) + 0.5 : variacion(numero, 24);
    const double bodega = pesado ? 0 : variacion(numero + 3, 30);
    // ACTUALBOD and ACTUALBODEGA both take the warehouse amount, and ACTUALNEGOCIO takes the floor
    // plus the warehouse.
    db.exec(QStringLiteral("update MAESTOCK set ACTUALSALA = :s, ACTUALBOD = :b, ACTUALBODEGA = :b, "
                           "ACTUALNEGOCIO = :n where CODIDBASICO = :c"),
            {{"s", sala}, {"b", bodega}, {"n", sala + bodega}, {"c", p.codIdBasico}});
}

}  // namespace

bool pedido(const QStringList& argumentos)
{
    // Argument 0, the program itself, is skipped.
    return argumentos.mid(1).contains(kArgumento);
}

QString raiz(const QString& raizReal)
{
    // Cleaning first drops a trailing separator, which would leave fileName() empty:
    // "/datos/tienda/" gives "/datos/tienda-demo".
    const QFileInfo real(QDir::cleanPath(raizReal));
    return real.absoluteDir().filePath(real.fileName() + QStringLiteral("-demo"));
}

const QList<Operador>& operadores()
{
    // The owner gets privilege 3, the supervisor 1 and the cashier 0. DemoHistoria writes its
    // history as "cajero", the name given here.
    static const QList<Operador> list{
        {UsuarioDueno(), QStringLiteral("12345"), QStringLiteral("DUEÑO DEL LOCAL"), 3},
        {QStringLiteral("supervisor"), QStringLiteral("2222"), QStringLiteral("SUPERVISORA DE TURNO"), 1},
        {QStringLiteral("cajero"), QStringLiteral("1111"), QStringLiteral("CAJERO DE TURNO"), 0},
    };
    return list;
}

bool llenarTienda(Database& db, const std::function<QString(const QString&)>& hashClave)
{
    // Any product or any user counts as use, and then nothing is written.
    const bool usada = db.scalar(QStringLiteral("select count(*) from MAESPRDT")).toInt() > 0
        || db.scalar(QStringLiteral("select count(*) from USUARIOS")).toInt() > 0;
    if (usada)
        return false;
    // The commit is reached only after settings, products and operators are all written; a DbError
    // on the way skips it.
    Transaction work(db);
    grabarAjustes(db);
    const Tasas tasas = tasasIniciales();

    // Numbering continues across families, so codes run 0001 to 0225 with no gaps.
    int numero = 1;
    for (const Familia& familia : familias())
        for (const char* producto : familia.productos)
            for (const char* variante : familia.variantes)
                insertarProducto(db, familia, QStringLiteral("%1 %2").arg(QString::fromUtf8(producto),
                                                                          QString::fromUtf8(variante)),
                                 numero++, tasas);
    for (const Operador& o : operadores())
        db.exec(QStringLiteral("insert into USUARIOS (USUARIO, PASSWORD, NOMBRE, PRIVILEGIO, ESTADO) "
                               "values (:u, :p, :n, :pr, 0)"),
                {{"u", o.usuario}, {"p", hashClave(o.clave)}, {"n", o.nombre}, {"pr", o.privilegio}});
    work.commit();
    return true;
}

bool prepararConfig(const QString& configIni)
{
    IniFile config(configIni);
    // A file that cannot be loaded is not written.
    if (!config.load())
        return false;
    const QString imagen = QStringLiteral("Imagen");
    const QList<std::pair<QString, QString>> valores{
        {QStringLiteral("Titulo"), QStringLiteral("El Abarrix - ") + ajustesPropios().first().item},
        {QStringLiteral("Imp"), QStringLiteral("S")},
        {QStringLiteral("GrabaBol"), QStringLiteral("S")},
    };
    // A key already in section Imagen keeps its value, so a user's own switches survive each start
    // of the demo.
    for (const auto& [clave, valor] : valores)
        if (!config.contains(imagen, clave))
            config.setValue(imagen, clave, valor);
    return config.save();
}

}  // namespace abarrix::demo
