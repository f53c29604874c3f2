/*
 * Builds a throwaway shop database for the till and sale tests, seeded by sembrarTienda with
 * register 1 "CAJA1", a counter row for IMPRESORA1 at 100 and the five products of kProductos with
 * their stock. The free functions do the inserts, and VentaFixture wraps them for its own
 * database, adding helpers that read back stock, the counter and how many lines a sale has.
 * agregarLinea prices a line from kProductos and writes it into the table tablaVenta names for the
 * sale number.
 */
#pragma once
// A shop database with one register, its receipt counter and a few products, for the tests of
// the till and the sale registration.

#include "TestSupport.h"

#include "sales/IngresoVenta.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace abarrix::test {

// One catalogue entry; agregarProducto derives the costs and net prices from precio.
struct Producto {
    QString codigo;
    QString descripcion;
    double precio;
    int impuesto;  // 2 is exempt
    // Written to both ACTUALSALA and ACTUALNEGOCIO of MAESTOCK.
    double stock;
};

// "0005" has a stock of only 2, unlike the 50 of the others.
inline const QList<Producto> kProductos{
    {"0001", "Pan", 100, 0, 50},
    {"0002", "Leche", 100, 0, 50},
    {"0003", "Huevos", 100, 0, 50},
    {"0004", "Fruta", 300, 2, 50},
    {"0005", "Bebida", 990, 1, 2},
};

// Linear search; the pointer is into kProductos and stays valid, and an unlisted code gives
// nullptr.
inline const Producto* producto(const QString& codigo)
{
    for (const Producto& p : kProductos) {
        if (p.codigo == codigo)
            return &p;
    }
    return nullptr;
}

// The counter link in VARIOSCORRE is keyed by the register's name, not its number. No CORRELATIVO
// row is created, so a new printer needs its own row, as tst_correlativos adds for IMPRESORA2.
inline void agregarCaja(Database& db, int numero, const QString& nombre, const QString& impresora)
{
    db.exec("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (:n, :nombre, :pc)",
            {{"n", numero}, {"nombre", nombre}, {"pc", "PC-" + nombre}});
    db.exec("insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO, DESCRIPCION) values (:caja, 1, :imp,"
            " 'Indica la impresora que usara como correlativo')",
            {{"caja", nombre}, {"imp", impresora}});
}

inline void agregarProducto(Database& db, const Producto& p)
{
    // Example for precio 100: COSTO 50, COSTONETO about 42.02, PRECIONETO about 84.03.
    db.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, MEDIDA, IMPUESTO, COSTO, COSTONETO,"
            " PRECIOVENTA, PRECIONETO, ESTADO) values (:c, :d, 'Unidad', :i, :costo, :costoNeto, :p,"
            " :pNeto, 'ACTIVO')",
            {{"c", p.codigo},
             {"d", p.descripcion},
             {"i", p.impuesto},
             {"costo", p.precio / 2},
             {"costoNeto", p.precio / 2.38},
             {"p", p.precio},
             {"pNeto", p.precio / 1.19}});
    db.exec("insert into MAESTOCK (CODIDBASICO, DESCRIPCION, ACTUALSALA, ACTUALNEGOCIO, MINNEGOCIO)"
            " values (:c, :d, :s, :s, 0)",
            {{"c", p.codigo}, {"d", p.descripcion}, {"s", p.stock}});
}

// A line as the sale entry screen writes it.
inline void agregarLinea(Database& db, int venta, const QString& codigo, double cantidad, const QString& caja)
{
    // An unlisted code still gets a line, priced 500 and described "Sin ficha".
    const Producto* p = producto(codigo);
    const double precio = p ? p->precio : 500;
    // Example: "0004" with cantidad 2 gives 600, bound as both SUBTOTAL and TOTAL with DESCUENTO
    // 0.
    const double subtotal = precio * cantidad;
    // The table name comes from the sale number and cannot be a bind, so it is formatted into the
    // SQL.
    db.exec(QString("insert into %1 (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL,"
                    " DESCUENTO, TOTAL) values (:caja, :c, :d, :p, :q, :s, 0, :s)")
                .arg(tablaVenta(venta)),
            {{"caja", caja},
             {"c", codigo},
             {"d", p ? p->descripcion : QString("Sin ficha")},
             {"p", precio},
             {"q", cantidad},
             {"s", subtotal}});
}

// Register 1 "CAJA1" numbering from IMPRESORA1 (at 100), and the products above.
inline void sembrarTienda(Database& db)
{
    agregarCaja(db, 1, "CAJA1", "IMPRESORA1");
    // Stored value 100, so the first receipt of IMPRESORA1 is 101.
    db.exec("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (100, 'IMPRESORA1')");
    for (const Producto& p : kProductos)
        agregarProducto(db, p);
}

class VentaFixture {
public:
    // Matches the number and name sembrarTienda gives register 1.
    static constexpr int kCaja = 1;
    static inline const QString kNombreCaja = QStringLiteral("CAJA1");

    explicit VentaFixture(const QString& connection = QStringLiteral("abarrix"))
        : base(root.path() + "/venta.fdb", connection)
    {
        sembrarTienda(db());
    }

    Database& db() { return base.db(); }

    void agregarCaja(int numero, const QString& nombre, const QString& impresora)
    {
        test::agregarCaja(db(), numero, nombre, impresora);
    }
    void agregarLinea(int venta, const QString& codigo, double cantidad, const QString& caja = kNombreCaja)
    {
        test::agregarLinea(db(), venta, codigo, cantidad, caja);
    }
    static const Producto* producto(const QString& codigo) { return test::producto(codigo); }

    // Reads the first column of the first row; tests also use it to read a single receipt number.
    int contar(const QString& sql, const QVariantMap& binds = {}) { return db().scalar(sql, binds).toInt(); }
    double valor(const QString& sql, const QVariantMap& binds = {}) { return db().scalar(sql, binds).toDouble(); }
    double stock(const QString& codigo)
    {
        // Reads ACTUALNEGOCIO only, not ACTUALSALA.
        return valor("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c", {{"c", codigo}});
    }
    // The stored value is the last number issued, e.g. 100 right after seeding.
    double correlativo(const QString& impresora = "IMPRESORA1")
    {
        return valor("select CORRELATIVO from CORRELATIVO where IMPRESORA = :i", {{"i", impresora}});
    }
    // Counts only this register's lines in the sale's table.
    int lineas(int venta, const QString& caja = kNombreCaja)
    {
        return contar(QString("select count(*) from %1 where CAJA = :caja").arg(tablaVenta(venta)),
                      {{"caja", caja}});
    }

    // Must stay declared before base, whose initialiser puts the database file inside root's
    // directory.
    TempDataRoot root;
    TestDatabase base;
};

}  // namespace abarrix::test
