/*
 * Bundles a temporary data root, a test database file under its databasefb folder, a scripted
 * prompter, and an AppContext built from the three. C++ builds members in declaration order, and
 * that order here makes each member ready before the next one uses it. Tests insert customers and
 * notebook lines straight into MAESDEUR, TOTDEUDA and TRXDDLIB, then read the two stored debt
 * totals back.
 */
#pragma once

#include "TestSupport.h"

#include "credit/Clientes.h"
#include "data/Database.h"
#include "foundation/AppContext.h"

#include <QSqlQuery>

namespace abarrix::test {

// A shop on its own database with helpers to put customers and debts in place.
struct CreditoShop {
    // Declared first because `database` and `ctx` are initialised from it.
    TempDataRoot root;
    TestDatabase database{root.path() + QStringLiteral("/databasefb/abarrix.fdb")};
    ScriptedPrompter prompter;
    AppContext ctx{root.root(), database.db(), prompter};

    Database& db() { return database.db(); }
    QVariant scalar(const QString& sql, const QVariantMap& binds = {}) { return db().scalar(sql, binds); }
    void exec(const QString& sql, const QVariantMap& binds = {}) { db().exec(sql, binds); }

    // A customer with its totals row, stored directly.
    void cliente(const QString& rut, int tipo, int estado, double maxBoleta, double maxLibreta,
                 double deudaBoleta = 0, double deudaLibreta = 0, const QString& codigo = {})
    {
        // An empty codigo becomes "C" plus the rut; for example, rut "11" gets the code "C11". The
        // barcode is always "B" plus the rut.
        const QString cod = codigo.isEmpty() ? QStringLiteral("C") + rut : codigo;
        // Every customer gets ID 1 and the same address, phone and payment days; only the bound
        // values differ.
        exec(QStringLiteral("insert into MAESDEUR (ID, RUT, CODINTDEUDOR, CODBARRA, NOMBRE, DIRECCION, FONO, "
                            "TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA, PRIFECHPAGO, SEGFECHPAGO) "
                            "values (1, :r, :c, :b, :n, 'Calle 1', '555', :t, :e, :mb, :ml, 5, 0)"),
             {{"r", rut}, {"c", cod}, {"b", QStringLiteral("B") + rut}, {"n", QStringLiteral("Cliente ") + rut},
              {"t", tipo}, {"e", estado}, {"mb", maxBoleta}, {"ml", maxLibreta}});
        // The totals row is written exactly as given, independent of any movement rows, and
        // AUXDDLIB starts at 0.
        exec(QStringLiteral("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values (:r, :b, :l, 0)"),
             {{"r", rut}, {"b", deudaBoleta}, {"l", deudaLibreta}});
    }

    // A notebook line of a customer.
    void lineaLibreta(const QString& rut, const QString& producto, double cantidad, double precio)
    {
        // SUBTOTAL is computed here as cantidad × precio; for example, 2 × 150 gives 300.
        // NROOPERVTA is 0, and the date and time come from the database's current timestamp.
        exec(QStringLiteral("insert into TRXDDLIB (RUT, NROOPERVTA, FECHA, HORA, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) "
                            "values (:r, 0, current_timestamp, current_timestamp, :p, :c, :pr, :s)"),
             {{"r", rut}, {"p", producto}, {"c", cantidad}, {"pr", precio}, {"s", cantidad * precio}});
    }

    double deudaBoleta(const QString& rut)
    {
        return scalar(QStringLiteral("select DEUDABOLETA from TOTDEUDA where RUT = :r"), {{"r", rut}}).toDouble();
    }
    double deudaLibreta(const QString& rut)
    {
        return scalar(QStringLiteral("select DEUDALIBRETA from TOTDEUDA where RUT = :r"), {{"r", rut}}).toDouble();
    }
};

}  // namespace abarrix::test
