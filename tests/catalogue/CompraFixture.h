/*
 * Builds the shared setup for purchase and stock tests: a shop with its own database, context and
 * scripted prompter, and helpers that write rows straight into that database with named binds. The
 * helpers insert products with their stock rows and suppliers, build purchase lines from a gross
 * cost, and read single values and a product's stock log back. A test constructs TiendaCompra
 * first and then calls the helpers on its database. Net figures come from kIva, which the shop
 * also sets as its VAT rate, so values the code under test computes agree with those the helpers
 * stored.
 */
#pragma once
// Products, stock and a supplier for the purchase tests.

#include "TestSupport.h"

#include "catalogue/Compras.h"
#include "data/Database.h"
#include "foundation/AppContext.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace abarrix::test {

// The rate behind every net figure the helpers write; TiendaCompra puts the same rate into the
// context so stored and computed values agree.
inline constexpr double kIva = 0.19;

// One product with its stock: tax code, gross cost, margin in percent, and units on the floor
// (sala) and in the warehouse (bodega).
struct ProductoCompra {
    QString codigo;
    int impuesto;
    double costo;
    double margen;
    double sala;
    double bodega;
};

inline void agregarProductoCompra(Database& db, const ProductoCompra& p)
{
    // Net cost is cost divided by 1.19 except for tax code 2, where it equals cost; net price is
    // always divided by 1.19. Cost 100 with margin 50 stores price 150 and net price about 126.05.
    db.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, MEDIDA, IMPUESTO, COSTO, COSTONETO, MARGEN,"
            " PRECIOVENTA, PRECIONETO, ESTADO) values (:c, :d, 'Unidad', :i, :costo, :neto, :m, :p, :pn, 'ACTIVO')",
            {{"c", p.codigo}, {"d", "Producto " + p.codigo}, {"i", p.impuesto}, {"costo", p.costo},
             {"neto", p.impuesto == 2 ? p.costo : p.costo / (1 + kIva)}, {"m", p.margen},
             {"p", p.costo * (1 + p.margen / 100)}, {"pn", p.costo * (1 + p.margen / 100) / (1 + kIva)}});
    // The shop total is the floor plus the warehouse, so 6 on the floor and 4 in the warehouse
    // store 10.
    db.exec("insert into MAESTOCK (CODIDBASICO, DESCRIPCION, ACTUALSALA, ACTUALBOD, ACTUALNEGOCIO)"
            " values (:c, :d, :s, :b, :n)",
            {{"c", p.codigo}, {"d", "Producto " + p.codigo}, {"s", p.sala}, {"b", p.bodega},
             {"n", p.sala + p.bodega}});
}

inline void agregarProveedor(Database& db, const QString& rut, const QString& razon)
{
    // The given name fills both RAZON and NOMBRE; the other columns are fixed filler.
    db.exec("insert into MAESPROV (RUT, RAZON, NOMBRE, GIRO, RUBRO, DIRECCION, FONO, FAX, CONTACTO)"
            " values (:r, :razon, :razon, 'Comercio', 'Abarrotes', 'Calle 1', '555', '556', 'Ana')",
            {{"r", rut}, {"razon", razon}});
}

// A line of `unidades` at gross cost `bruto` (taxes included, no discounts) for an I.V.A. product.
inline LineaCompra lineaSimple(const QString& codigo, double unidades, double bruto, double margen,
                               Destino destino = Destino::Sala, double aSala = 0)
{
    LineaCompra l;
    l.codigo = codigo;
    l.unidades = unidades;
    // Net, tax and gross in that order; gross 119 gives 100, 19 and 119.
    l.costos = {bruto / (1 + kIva), bruto - bruto / (1 + kIva), bruto};
    l.margen = margen;
    // The sale price comes from the gross cost, so 119 at margin 50 gives 178.5.
    l.precioVenta = bruto * (1 + margen / 100);
    l.destino = destino;
    // aSala is the floor share of the units when the destination splits them between floor and
    // warehouse.
    l.aSala = aSala;
    return l;
}

inline const QString kRutProveedor = QStringLiteral("123456785");

// A shop on its own database, working as register "CAJA1", with the supplier kRutProveedor.
struct TiendaCompra {
    // Members are built in declaration order: the database path lies under root, and ctx needs the
    // database and the prompter, so this order must stay.
    TempDataRoot root;
    TestDatabase database{root.path() + QStringLiteral("/databasefb/abarrix.fdb")};
    ScriptedPrompter prompter;
    AppContext ctx{root.root(), database.db(), prompter};

    TiendaCompra()
    {
        // These are set before the supplier is added, and every test sees them.
        ctx.TasaIVA = kIva;
        ctx.CajaActual = QStringLiteral("CAJA1");
        agregarProveedor(database.db(), kRutProveedor, QStringLiteral("Distribuidora Sur"));
    }
};

inline double valor(Database& db, const QString& sql, const QVariantMap& binds = {})
{
    // A null result reads as 0, so a query that finds no row cannot be told apart from a stored
    // zero.
    return db.scalar(sql, binds).toDouble();
}

// A product's stock movements in order of time: type, units, before, after.
inline QList<QList<double>> movimientosStock(Database& db, const QString& codigo)
{
    QList<QList<double>> filas;
    // Rows are ordered only by HORA, so steps logged at the same instant come back in no defined
    // order.
    QSqlQuery q = db.exec("select TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN from TRXSTOCK"
                          " where CODIDBASICO = :c order by HORA",
                          {{"c", codigo}});
    while (q.next())
        filas.append({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    return filas;
}

}  // namespace abarrix::test
