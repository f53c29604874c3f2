/*
 * Builds a report test database in a fresh data root with the report templates installed, then
 * fills it through the helpers below with products, sales with their lines and receipts, stock and
 * cash movements, a purchase and a customer's debt. The context runs as register 2, while the
 * receipts and all cash rows but one belong to register 1. periodo then sets the options a report
 * reads for 10-11 March. In the stock and cash tables FECHA holds the day at midnight and HORA the
 * moment.
 */
#pragma once

#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "reports/Informe.h"

#include <QDateTime>

namespace abarrix::test {

// A small shop's history for the reports: two families, two registers, sales on 10 and 11 March
// 2026 (cash, mixed credit, a return, shrinkage), cash movements of every kind, stock movements,
// a purchase, a supplier and a customer in debt.
struct InformesFixture {
    // Members are built in declaration order, so the data root exists before the database file
    // inside it, and ctx can take both.
    TempDataRoot root;
    TestDatabase base{root.path() + "/informes.fdb"};
    ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};

    InformesFixture()
    {
        reports::instalarPlantillas(root.root());
        Database& db = base.db();
        // The registers the fresh database holds are removed, so exactly these two exist.
        db.exec("delete from CAJAS");
        db.exec("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (1, 'CAJA1', 'PC1')");
        db.exec("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (2, 'CAJA2', 'PC2')");
        ctx.CajaActual = "CAJA2";
        ctx.NumeroCajaActual = 2;
        // No product is given VACIA, so it is a family with nothing in it.
        for (const char* familia : {"ABARROTES", "BEBIDAS", "VACIA"})
            db.exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (2, :f, 0)", {{"f", familia}});
        // After the family come cost, net cost, price, net price, stock, minimum and maximum:
        // ARROZ has 10 between 2 and 40, while AZUCAR (3 under 5) and BEBIDA (0 under 4) are below
        // their minimum.
        producto("0001", "ARROZ 1 KG", "ABARROTES", 800, 672, 1200, 1008, 10, 2, 40);
        producto("0002", "AZUCAR 1 KG", "ABARROTES", 700, 588, 1000, 840, 3, 5, 30);
        producto("0003", "BEBIDA 3 LT", "BEBIDAS", 1500, 1260, 2490, 2092, 0, 4, 20);
        producto("8000", "VARIOS", "ABARROTES", 0, 0, 0, 0, 0, 0, 0);

        // 10 March: a cash sale at register 1 (receipt 101), a mixed credit sale, shrinkage.
        operacion(1, 0, "2026-03-10 10:15", 4400, 400, 4000, 0, 101, 0);
        // Sale 1's lines add up to its figures: 2 × 1200 + 2 × 1000 = 4400 subtotal, and discounts
        // of 200 + 200 give the 400 off, leaving 4000.
        linea(1, "0001", 2, 1200, 1008, 800, 200);
        linea(1, "0002", 2, 1000, 840, 700, 200);
        // Of the 2490 total, 1000 is paid at once (last argument, matched by the 1000 debit-card
        // cash row), and the remaining 1490 is the customer's debt recorded below.
        operacion(2, 1, "2026-03-10 12:00", 2490, 0, 2490, 3, 102, 1000);
        linea(2, "0003", 1, 2490, 2092, 1500, 0);
        operacion(3, 2, "2026-03-10 18:00", 1000, 0, 1000, 0, 0, 0);
        linea(3, "0002", 1, 1000, 840, 700, 0);
        // 11 March, late: a cash sale and a return.
        operacion(4, 0, "2026-03-11 23:59:30", 2490, 0, 2490, 0, 103, 0);
        linea(4, "0003", 1, 2490, 2092, 1500, 0);
        operacion(5, 3, "2026-03-11 20:00", 1200, 0, 1200, 0, 0, 0);
        linea(5, "0001", 1, 1200, 1008, 800, 0);
        // Each receipt repeats its operation's total and points back to it through the last
        // argument: 101 → 1 for 4000, 102 → 2 for 2490, 103 → 4 for 2490.
        boleta(101, "2026-03-10 10:15", 4000, "CAJA1", 1);
        boleta(102, "2026-03-10 12:00", 2490, "CAJA1", 2);
        boleta(103, "2026-03-11 23:59:30", 2490, "CAJA1", 4);

        // For each product one movement's end stock is the next one's start, e.g. ARROZ 12 → 10
        // (sale 1), 10 → 11 (return 5), 11 → 10, the 10 that producto stored for it.
        stock("0001", "2026-03-10 10:15", 0, 2, 12, 10);
        stock("0002", "2026-03-10 10:15", 0, 2, 6, 4);
        stock("0003", "2026-03-10 12:00", 1, 1, 5, 4);
        stock("0002", "2026-03-10 18:00", 2, 1, 4, 3);
        // These 6 units at 19:00 match the purchase line for BEBIDA entered below.
        stock("0003", "2026-03-10 19:00", 8, 6, 4, 10);
        stock("0003", "2026-03-11 23:59:30", 0, 1, 10, 9);
        stock("0001", "2026-03-11 20:00", 3, 1, 10, 11);
        stock("0001", "2026-03-11 21:00", 11, 1, 11, 10);

        // Cash at register 1; one movement of register 2 that its report must leave out.
        caja(1, 0, "2026-03-10 10:15", 4000, "EFECTIVO", 10000, 14000);
        caja(2, 1, "2026-03-10 12:00", 1000, "T. DEBITO", 14000, 15000);
        caja(0, 10, "2026-03-10 13:00", 5000, "Sencillo", 15000, 20000);
        caja(0, -1, "2026-03-10 14:00", 3000, "Retiro", 20000, 17000);
        caja(0, -1, "2026-03-10 14:30", 500, "Custodia", 17000, 16500);
        caja(0, 15, "2026-03-10 16:00", 2000, "CHEQUE", 16500, 18500);
        caja(0, 7, "2026-03-10 17:00", 300, "", 18500, 18800);
        caja(0, 17, "2026-03-10 17:10", 100, "", 18800, 18900);
        caja(5, 3, "2026-03-11 20:00", 1200, "", 18900, 17700);
        caja(0, 25, "2026-03-11 20:30", 200, "", 17700, 17500);
        // Start and end balances are equal here, so the row leaves the running balance at 17500
        // despite its total.
        caja(0, 99, "2026-03-11 21:00", 7777, "", 17500, 17500);
        caja(4, 0, "2026-03-11 23:59:30", 2490, "EFECTIVO", 17500, 19990);
        caja(0, 0, "2026-03-10 11:00", 99999, "EFECTIVO", 0, 99999, 2);

        db.exec("insert into MAESPROV (RUT, CODINTERNO, NOMBRE, RAZON, GIRO, DIRECCION, FONO, CONTACTO) "
                "values ('76123456-0', 1, 'DISTRIBUIDORA SUR', 'DISTRIBUIDORA SUR LTDA', 'ABARROTES', 'LOS ALAMOS 12', '221234567', 'PEDRO')");
        // The total 9000 equals the 6 units × 1500 gross unit cost of the single PRODCOMP line.
        db.exec("insert into COMPRAS (NRODOC, FECHA, HORA, RUTPROVEEDOR, TIPODOC, NROFACTURA, ESCOMPRA, DESCUENTO, IVA, IMPUESTO, TOTAL) "
                "values (1, '2026-03-10 19:00', '2026-03-10 19:00', '76123456-0', 1, 5501, 0, 0, 1436, 0, 9000)");
        db.exec("insert into PRODCOMP (NRODOCUMENTO, CODIDBASICO, FECHA, HORA, CANTIDAD, ASALA, COSTOBRUTOUNITARIO, COSTONETO, "
                " DESCUENTO, MARGEN, PRECIONETO, PRECIOVENTA, PVENTAAUX) "
                "values (1, '0003', '2026-03-10 19:00', '2026-03-10 19:00', 6, 0, 1500, 1260, 0, 66, 2092, 2490, 0)");

        db.exec("insert into MAESDEUR (ID, RUT, CODINTDEUDOR, NOMBRE, DIRECCION, FONO, TIPOCREDITO, PRIFECHPAGO, SEGFECHPAGO) "
                "values (1, '12345678-5', 'C01', 'ANA PEREZ', 'CALLE 1', '99887766', 0, 5, 20)");
        // The debt of 1490 equals the credit part of sale 2, also recorded in OPDEUDA against
        // operation 2.
        db.exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values ('12345678-5', 1490, 0, 0)");
        db.exec("insert into OPDEUDA (NROOPERDEUDA, NROOPERVTA, RUT, FECHA, HORA, TIPOOPERACION, TIPOCREDITO, MONTO, MONTOINI, MONTOFIN, REPRESENTANTE) "
                "values (1, 2, '12345678-5', '2026-03-10 12:00', '2026-03-10 12:00', 0, 0, 1490, 0, 1490, 'ANA')");
    }

    void producto(const char* codigo, const char* descripcion, const char* familia, double costo, double costoNeto,
                  double precio, double precioNeto, double stock, double minimo, double maximo)
    {
        // CODIDAMPLIADO repeats the code and the barcode is '780' joined to it in SQL, e.g.
        // 7800001; sala and negocio share stock and limits while the warehouse columns stay 0.
        base.db().exec("insert into MAESPRDT (CODIDBASICO, CODIDAMPLIADO, CODBARRA, DESCRIPCION, MEDIDA, FAMILIA, IMPUESTO, "
                       " COSTO, COSTONETO, MARGEN, PRECIOVENTA, PRECIONETO, EXISTPCOSTO, EXISTPVENTA, ESTADO) "
                       "values (:c, :c, '780' || :c, :d, 'Unidad', :f, 0, :co, :cn, 50, :p, :pn, 0, 0, 'ACTIVO')",
                       {{"c", codigo}, {"d", descripcion}, {"f", familia}, {"co", costo}, {"cn", costoNeto},
                        {"p", precio}, {"pn", precioNeto}});
        base.db().exec("insert into MAESTOCK (CODIDBASICO, DESCRIPCION, ACTUALSALA, ACTUALBODEGA, ACTUALBOD, ACTUALNEGOCIO, "
                       " MINSALA, MAXSALA, MINNEGOCIO, MAXNEGOCIO) values (:c, :d, :s, 0, 0, :s, :mi, :ma, :mi, :ma)",
                       {{"c", codigo}, {"d", descripcion}, {"s", stock}, {"mi", minimo}, {"ma", maximo}});
    }

    void operacion(int nro, int tipo, const char* fecha, double subtotal, double descuento, double total, int formaPago,
                   int boleta, int contado)
    {
        // Unlike the stock and cash tables, FECHA here keeps the full moment.
        base.db().exec("insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA, SUBTOTAL, DESCUENTO, TOTAL, FORMAPAGO, "
                       " TIPODOC, NRODOC, NROOPERCREDITO) values (:n, :t, :f, :s, :d, :to, :fp, 1, :b, :c)",
                       {{"n", nro}, {"t", tipo}, {"f", QDateTime::fromString(fecha, Qt::ISODate)}, {"s", subtotal},
                        {"d", descuento}, {"to", total}, {"fp", formaPago}, {"b", boleta}, {"c", contado}});
    }

    void linea(int nro, const char* codigo, double cantidad, double precio, double precioNeto, double costo, double descuento)
    {
        // Net cost is computed in SQL as 84% of gross cost (800 → 672, ARROZ's net cost), and the
        // subtotal as quantity × price.
        base.db().exec("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, PRECIONETO, COSTOBRUTO, "
                       " COSTONETO, DESCUENTO, SUBTOTAL, CODOPERADOR, VENDEDOR) "
                       "values (:n, :c, :q, :p, :pn, :co, :co * 0.84, :d, :q * :p, 1, 1)",
                       {{"n", nro}, {"c", codigo}, {"q", cantidad}, {"p", precio}, {"pn", precioNeto}, {"co", costo},
                        {"d", descuento}});
    }

    void boleta(int numero, const char* fecha, double monto, const char* caja, int operacion)
    {
        base.db().exec("insert into BOLETAS (BOLETA, FECHA, MONTO, CAJA, NROOPER) values (:b, :f, :m, :c, :o)",
                       {{"b", numero}, {"f", QDateTime::fromString(fecha, Qt::ISODate)}, {"m", monto}, {"c", caja},
                        {"o", operacion}});
    }

    void stock(const char* codigo, const char* fecha, int tipo, double cantidad, double ini, double fin)
    {
        const QDateTime momento = QDateTime::fromString(fecha, Qt::ISODate);
        base.db().exec("insert into TRXSTOCK (CODIDBASICO, FECHA, HORA, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN) "
                       "values (:c, :f, :h, :t, :q, :i, :fi)",
                       {{"c", codigo}, {"f", QDateTime(momento.date(), QTime(0, 0))}, {"h", momento}, {"t", tipo},
                        {"q", cantidad}, {"i", ini}, {"fi", fin}});
    }

    // caja defaults to register 1, so only a row that passes 2 belongs elsewhere.
    void caja(int nro, int codigo, const char* fecha, double total, const char* causa, double ini, double fin, int caja = 1)
    {
        const QDateTime momento = QDateTime::fromString(fecha, Qt::ISODate);
        base.db().exec("insert into TRXCAJA (NROOPERACION, CODOPERACION, FECHA, HORA, TOTAL, RESPONSABLE, CAUSA, USUARIO, "
                       " INICAJA, FINCAJA, CAJA) values (:n, :c, :f, :h, :t, 'DUENO', :ca, 'dueño', :i, :fi, :k)",
                       {{"n", nro}, {"c", codigo}, {"f", QDateTime(momento.date(), QTime(0, 0))}, {"h", momento},
                        {"t", total}, {"ca", causa}, {"i", ini}, {"fi", fin}, {"k", caja}});
    }

    // The options as the dialog leaves them for the period 10-11 March 2026.
    void periodo(const QString& horaDesde = QString(), const QString& horaHasta = QString())
    {
        // The two dates use different year forms, four digits and two.
        ctx.FechaDesde = "10/03/2026";
        ctx.FechaHasta = "11/03/26";
        ctx.HoraDesde = horaDesde;
        ctx.HoraHasta = horaHasta;
        // The report is asked for register 1 although the context's own register is 2.
        ctx.Caja = "CAJA1";
    }
};

}  // namespace abarrix::test
