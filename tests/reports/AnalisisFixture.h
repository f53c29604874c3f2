#pragma once

#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "reports/Informe.h"

#include <QDate>
#include <QSqlQuery>

namespace abarrix::test {

// A shop whose stock moved from 1 to 10 March 2026 (plus a movement on each side of that
// period), one product per case of the stock analysis. With the period 1-10 March the days
// looked at for movement are 1 to 9 (the last day is never held against a product).
//
//   0001 ARROZ    sold 2 a day every day                     stock 40,  cost 800
//   0002 AZUCAR   sold 3 (2nd), 4 credit and 1 back (5th),   stock 100, cost 500
//                 bought on the 7th, sold 2 on the 10th
//   0003 FIDEOS   no movement in the period (20 Feb, 11 Mar)  stock 12,  cost 400
//   0004 ACEITE   negative stock; sold on the 3rd, 4th, 9th   stock -5,  cost 300
//   0005 BEBIDA   another family; sold 1 on the 1st and 6th   stock 10,  cost 1000
//   0006 HARINA   sold 3 on the 8th; far too much stock       stock 1000, cost 250
//   0007 SAL      no stock row                                (skipped)
//   0008 TE       more returned than sold; stock 4.5          cost 100
struct AnalisisFixture {
    TempDataRoot root;
    TestDatabase base{root.path() + "/analisis.fdb"};
    ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};

    AnalisisFixture()
    {
        reports::instalarPlantillas(root.root());
        for (const char* familia : {"ABARROTES", "BEBIDAS"})
            base.db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (2, :f, 0)", {{"f", familia}});
        producto("0001", "ARROZ 1 KG", "ABARROTES", 800, 40);
        producto("0002", "AZUCAR 1 KG", "ABARROTES", 500, 100);
        producto("0003", "FIDEOS 400 GR", "ABARROTES", 400, 12);
        producto("0004", "ACEITE 1 LT", "ABARROTES", 300, -5);
        producto("0005", "BEBIDA 3 LT", "BEBIDAS", 1000, 10);
        producto("0006", "HARINA 1 KG", "ABARROTES", 250, 1000);
        producto("0007", "SAL 1 KG", "ABARROTES", 150, std::nullopt);
        producto("0008", "TE 20 BOLSAS", "ABARROTES", 100, 4.5);

        for (int dia = 1; dia <= 10; ++dia)
            mov("0001", dia, 0, 2);
        mov("0002", 2, 0, 3);
        mov("0002", 5, 1, 4);
        mov("0002", 5, 3, 1);
        mov("0002", 7, 8, 24);
        mov("0002", 10, 0, 2);
        mov("0003", QDate(2026, 2, 20), 0, 5);
        mov("0003", QDate(2026, 3, 11), 0, 5);
        mov("0004", 3, 0, 1);
        mov("0004", 4, 0, 1);
        mov("0004", 9, 1, 2);
        mov("0005", 1, 0, 1);
        mov("0005", 6, 0, 1);
        mov("0006", 8, 0, 3);
        mov("0007", 8, 0, 3);
        mov("0008", 2, 0, 1);
        mov("0008", 3, 25, 3);
    }

    void producto(const char* codigo, const char* descripcion, const char* familia, double costo,
                  std::optional<double> stock)
    {
        base.db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, FAMILIA, IMPUESTO, COSTO, COSTONETO, ESTADO) "
                       "values (:c, :d, :f, 0, :co, :co, 'ACTIVO')",
                       {{"c", codigo}, {"d", descripcion}, {"f", familia}, {"co", costo}});
        if (stock)
            base.db().exec("insert into MAESTOCK (CODIDBASICO, DESCRIPCION, ACTUALSALA, ACTUALBODEGA, ACTUALBOD, "
                           " ACTUALNEGOCIO) values (:c, :d, :s, 0, 0, :s)",
                           {{"c", codigo}, {"d", descripcion}, {"s", *stock}});
    }

    // A movement as every writer records it: the day at midnight, the moment in HORA.
    void mov(const char* codigo, const QDate& dia, int tipo, double cantidad)
    {
        base.db().exec("insert into TRXSTOCK (CODIDBASICO, FECHA, HORA, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN) "
                       "values (:c, :f, :h, :t, :q, 0, 0)",
                       {{"c", codigo}, {"f", dia.startOfDay()}, {"h", QDateTime(dia, QTime(11, 30))}, {"t", tipo},
                        {"q", cantidad}});
    }
    void mov(const char* codigo, int diaMarzo, int tipo, double cantidad)
    {
        mov(codigo, QDate(2026, 3, diaMarzo), tipo, cantidad);
    }

    // GESTIONSTOCK by code, each row in the table's column order.
    QList<QVariantList> tabla()
    {
        QList<QVariantList> filas;
        QSqlQuery q = base.db().exec(
            "select CODIGO, DESCRIPCION, VENTA, DIASSTOCK, DIASSINSTOCK, VTAPROM, DIASINV, VTAPERDIDA, CAPITALIN, "
            " SALDO, STOCKMIN, STOCKMAX from GESTIONSTOCK order by CODIGO");
        while (q.next()) {
            QVariantList fila{q.value(0).toString(), q.value(1).toString()};
            for (int i = 2; i < 12; ++i)
                fila.append(q.value(i).toDouble());
            filas.append(fila);
        }
        return filas;
    }
};

}  // namespace abarrix::test
