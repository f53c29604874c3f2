// Stock adjustments after a count, the clearing of negative stock, and a stock log that adds up
// for every product whatever moved it.
#include "CompraFixture.h"

#include "catalogue/AjusteStock.h"
#include "catalogue/CatalogoProductos.h"
#include "catalogue/SalidaBodega.h"
#include "reports/CatalogoInformes.h"
#include "sales/RegistroVenta.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;

namespace {

using Filas = QList<QList<double>>;

// Privilege 2 is what lets AjusteStock record here; supervisorRecordsNothing lowers it to 1 and
// gets a refusal. The authorizing user ends up in the operation header.
struct Tienda : test::TiendaCompra {
    Tienda()
    {
        ctx.PrivilegioActual = 2;
        ctx.UsuarioAutoriza = QStringLiteral("dueño");
    }

    Database& db() { return database.db(); }

    // A product sold by the unit at cost 100 and margin 50 (price 150), with its stock row.
    void producto(const QString& codigo, double bodega, double sala)
    {
        // Tax code 0 with cost 100 and margin 50 stores price 150 and net cost 100 / 1.19.
        test::agregarProductoCompra(db(), {codigo, 0, 100, 50, sala, bodega});
    }

    // A stock row as left by earlier work: floor and shop, the warehouse their difference.
    void fila(const QString& codigo, double sala, double negocio)
    {
        // The warehouse is derived as the shop total minus the floor; floor -2 with shop 5 gives a
        // warehouse of 7.
        producto(codigo, negocio - sala, sala);
    }

    QList<double> stock(const QString& codigo)
    {
        QSqlQuery q = db().exec("select ACTUALSALA, ACTUALBOD, ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c",
                                {{"c", codigo}});
        // An empty list means there is no stock row, which the comparisons then report as a
        // mismatch.
        return q.next() ? QList<double>{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()}
                        : QList<double>();
    }

    QList<QList<double>> movimientos(const QString& codigo) { return test::movimientosStock(db(), codigo); }

    int contar(const QString& sql) { return db().scalar(sql).toInt(); }

    // The counted floor and warehouse, then cost 100, margin 50 and price 150, the same as
    // producto stores, so only the units change.
    ConteoStock conteo(double sala, double bodega) { return {sala, bodega, 100, 50, 150}; }
};

}  // namespace

class TestAjusteStock : public QObject {
    Q_OBJECT

private slots:
    void adjustment_data()
    {
        QTest::addColumn<double>("sala");
        QTest::addColumn<double>("bodega");
        QTest::addColumn<double>("realSala");
        QTest::addColumn<double>("realBodega");
        // Stock rows are floor, warehouse and shop total; movement rows are type, units, before
        // and after, as movimientosStock returns them.
        QTest::addColumn<QList<double>>("stock");  // floor, warehouse, shop after
        QTest::addColumn<Filas>("movimientos");
        // Floor 10 counted as 8 with the warehouse unchanged logs one type 11 movement of 2 units,
        // taking the shop from 22 to 20. No difference logs nothing.
        QTest::newRow("floor short") << 10.0 << 12.0 << 8.0 << 12.0 << QList<double>{8, 12, 20}
                                     << Filas{{11, 2, 22, 20}};
        QTest::newRow("nothing changed") << 10.0 << 12.0 << 10.0 << 12.0 << QList<double>{10, 12, 22} << Filas{};
        // The warehouse adjustment starts where the floor one ended.
        QTest::newRow("floor up, warehouse down") << 3.0 << 7.0 << 5.0 << 4.5 << QList<double>{5, 4.5, 9.5}
                                                  << Filas{{10, 2, 10, 12}, {11, 2.5, 12, 9.5}};
        // Floor -4 with warehouse 1 starts the shop at -3. Raising the floor to 0 takes it from -3
        // to 1, then raising the warehouse by 5 takes it from 1 to 6, both as type 10.
        QTest::newRow("from negative") << -4.0 << 1.0 << 0.0 << 6.0 << QList<double>{0, 6, 6}
                                       << Filas{{10, 4, -3, 1}, {10, 5, 1, 6}};
    }

    void adjustment()
    {
        QFETCH(double, sala);
        QFETCH(double, bodega);
        QFETCH(double, realSala);
        QFETCH(double, realBodega);
        QFETCH(QList<double>, stock);
        QFETCH(Filas, movimientos);
        Tienda t;
        t.producto("0001", bodega, sala);
        // A second product checks that the adjustment touches only the counted code.
        t.producto("0002", 1, 1);
        QVERIFY(AjusteStock(t.ctx).registrar("0001", t.conteo(realSala, realBodega)));
        QCOMPARE(t.stock("0001"), stock);
        QCOMPARE(t.movimientos("0001"), movimientos);
        // Each movement comes with one operation header, so an unchanged count writes no header at
        // all.
        QCOMPARE(t.contar("select count(*) from TOTOPERC"), int(movimientos.size()));
        QCOMPARE(t.stock("0002"), (QList<double>{1, 1, 2}));
    }

    // Floor 8 against 10: the operation says who and why, valued at the price before.
    void operationRecord()
    {
        Tienda t;
        t.producto("0001", 12, 10);
        const QDateTime hora(QDate(2026, 3, 2), QTime(9, 30));
        // The count says floor 8 against 10 and brings a new cost 200, margin 25 and price 250.
        // The 2 lost units are valued at the old price 150, giving 300.
        QVERIFY(AjusteStock(t.ctx).registrar("0001", {8, 12, 200, 25, 250}, hora));
        QSqlQuery h = t.db().exec("select NROOPERACION, TIPOOPERACION, SUBTOTAL, TOTAL, DESCUENTO, FORMAPAGO, TIPODOC,"
                                  " NRODOC, NROOPERCREDITO, IDCLIENTEDEVOLUCION, CAUSA, FECHA from TOTOPERC");
        QVERIFY(h.next());
        const int numero = h.value(0).toInt();
        QCOMPARE(h.value(1).toInt(), 11);
        QCOMPARE(h.value(2).toDouble(), 300.0);  // 2 units at 150
        QCOMPARE(h.value(3).toDouble(), 300.0);
        // Columns 4 to 8 are discount, payment, document type, document number and credit
        // operation, all zero for an adjustment.
        for (int i = 4; i <= 8; ++i)
            QCOMPARE(h.value(i).toDouble(), 0.0);
        // The authorizing user from the context is stored in IDCLIENTEDEVOLUCION.
        QCOMPARE(h.value(9).toString(), QStringLiteral("dueño"));
        QCOMPARE(h.value(10).toString(), QStringLiteral("Ajuste Negativo"));
        QCOMPARE(h.value(11).toDateTime().date(), hora.date());
        QSqlQuery l = t.db().exec("select NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, COSTOBRUTO, DESCUENTO,"
                                  " SUBTOTAL, CODOPERADOR from TRXSOPER");
        QVERIFY(l.next());
        QCOMPARE(l.value(0).toInt(), numero);
        QCOMPARE(l.value(1).toString(), QStringLiteral("0001"));
        QCOMPARE(l.value(2).toDouble(), 2.0);
        QCOMPARE(l.value(3).toDouble(), 150.0);
        // The line keeps the cost before the count, 100, not the dialog's 200.
        QCOMPARE(l.value(4).toDouble(), 100.0);
        QCOMPARE(l.value(5).toDouble(), 0.0);
        QCOMPARE(l.value(6).toDouble(), 300.0);
        QCOMPARE(l.value(7).toInt(), 1);
        // The stock log takes the time passed to registrar, not the clock.
        QCOMPARE(t.db().scalar("select HORA from TRXSTOCK").toDateTime(), hora);
        // The product takes the dialog's cost, margin and price, and the net values they give.
        const Producto p = *CatalogoProductos(t.db()).porCodigoBasico("0001");
        QCOMPARE(p.costo, 200.0);
        QCOMPARE(p.margen, 25.0);
        QCOMPARE(p.precioVenta, 250.0);
        // Net values follow from the context rate: 200 / 1.19 and 250 / 1.19.
        QCOMPARE(p.costoNeto, 200 / 1.19);
        QCOMPARE(p.precioNeto, 250 / 1.19);
    }

    void supervisorRecordsNothing()
    {
        Tienda t;
        // At privilege 1 registrar returns false and changes nothing: no stock, log, header or
        // cost.
        t.ctx.PrivilegioActual = 1;
        t.producto("0001", 12, 10);
        QVERIFY(!AjusteStock(t.ctx).registrar("0001", {8, 12, 200, 25, 250}));
        QCOMPARE(t.stock("0001"), (QList<double>{10, 12, 22}));
        QVERIFY(t.movimientos("0001").isEmpty());
        QCOMPARE(t.contar("select count(*) from TOTOPERC"), 0);
        QCOMPARE(CatalogoProductos(t.db()).porCodigoBasico("0001")->costo, 100.0);
    }

    void stockRowWithoutProduct()
    {
        Tienda t;
        // A stock row with no product behind it is still set to the count, but gets no movement
        // and no header. A code with no stock row throws DbError instead.
        t.db().exec("insert into MAESTOCK (CODIDBASICO, DESCRIPCION, ACTUALSALA, ACTUALBOD, ACTUALNEGOCIO)"
                    " values ('0007', 'Huérfano', 1, 1, 2)");
        QVERIFY(AjusteStock(t.ctx).registrar("0007", t.conteo(3, 4)));
        QCOMPARE(t.stock("0007"), (QList<double>{3, 4, 7}));
        QVERIFY(t.movimientos("0007").isEmpty());
        QCOMPARE(t.contar("select count(*) from TOTOPERC"), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, AjusteStock(t.ctx).registrar("0008", t.conteo(3, 4)));
    }

    void price_data()
    {
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("margen");
        QTest::addColumn<double>("precio");
        QTest::newRow("whole") << 100.0 << 15.0 << 115.0;
        // 115.5 and 104.5 become 116 and 104, so halves go to the even neighbour rather than
        // always up.
        QTest::newRow("half to even down") << 105.0 << 10.0 << 116.0;  // 115.5
        QTest::newRow("half to even up") << 95.0 << 10.0 << 104.0;     // 104.5
        // With no cost the price stays 0 whatever the margin.
        QTest::newRow("no cost") << 0.0 << 30.0 << 0.0;
    }

    void price()
    {
        QFETCH(double, costo);
        QFETCH(double, margen);
        QFETCH(double, precio);
        QCOMPARE(ajuste::precioConMargen(costo, margen), precio);
    }

    void clearing_data()
    {
        QTest::addColumn<double>("sala");
        QTest::addColumn<double>("negocio");
        QTest::addColumn<double>("salaFinal");
        QTest::addColumn<double>("negocioFinal");
        QTest::addColumn<Filas>("movimientos");
        // Clearing lifts the floor to 0 and the shop total by the same amount: floor -2 with shop
        // 5 becomes floor 0 and shop 7, one type 10 movement from 5 to 7.
        QTest::newRow("floor below 0") << -2.0 << 5.0 << 0.0 << 7.0 << Filas{{10, 2, 5, 7}};
        // Floor 3 with shop 1 means warehouse -2; lifting the warehouse to 0 takes the shop from 1
        // to 3.
        QTest::newRow("warehouse below 0") << 3.0 << 1.0 << 3.0 << 3.0 << Filas{{10, 2, 1, 3}};
        // Both negative gives two movements, the floor first (-5 to -3), then the warehouse
        // starting where that ended (-3 to 0).
        QTest::newRow("both below 0") << -2.0 << -5.0 << 0.0 << 0.0 << Filas{{10, 2, -5, -3}, {10, 3, -3, 0}};
        QTest::newRow("nothing below 0") << 2.0 << 5.0 << 2.0 << 5.0 << Filas{};
    }

    void clearing()
    {
        QFETCH(double, sala);
        QFETCH(double, negocio);
        QFETCH(double, salaFinal);
        QFETCH(double, negocioFinal);
        QFETCH(Filas, movimientos);
        Tienda t;
        t.fila("0001", sala, negocio);
        t.fila("0002", 1, 3);
        // The result is 1 when 0001 needed clearing and 0 when nothing did, since 0002 never goes
        // below zero.
        QCOMPARE(LimpiarStockNegativo(t.db()), movimientos.isEmpty() ? 0 : 1);
        const QList<double> s = t.stock("0001");
        QCOMPARE(s[0], salaFinal);
        QCOMPARE(s[2], negocioFinal);
        // The warehouse is never stored on its own here, so it is checked as shop minus floor and
        // must not be negative.
        QCOMPARE(s[2] - s[0], negocioFinal - salaFinal);  // the warehouse figure
        QVERIFY(s[2] - s[0] >= 0);
        QCOMPARE(t.movimientos("0001"), movimientos);
        // 0002 keeps floor 1, warehouse 2, shop 3 and gets no log rows.
        QCOMPARE(t.stock("0002"), (QList<double>{1, 2, 3}));
        QVERIFY(t.movimientos("0002").isEmpty());
    }

    // Purchases, sales, transfers under both settings, adjustments and the clearing, on three
    // products: each row starts where the last one ended, the last ends at the shop quantity,
    // and the movement report's opening balance plus its movements is its closing balance.
    void ledgerAddsUp()
    {
        Tienda t;
        Database& db = t.db();
        // Register 1 named CAJA1 matches the context's register and the sales' CAJA = 1, with a
        // printer and a correlative set up before any sale is recorded.
        db.exec("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (1, 'CAJA1', 'PC1')");
        db.exec("insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO) values ('CAJA1', 1, 'IMPRESORA1')");
        db.exec("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (100, 'IMPRESORA1')");
        t.producto("0001", 5, 2);
        t.producto("0002", 0, 0);
        t.producto("0003", 1, 1);
        // Each step a little after the last, so the log's order of time is the order of work.
        const auto luego = [] {
            // Steps logged at the same instant would sort in no defined order and break the
            // chained before-and-after check below.
            QTest::qWait(5);
            return QDateTime::currentDateTime();
        };
        // Writes one temporary line of q units at 150, records it as a sale of type tipo with
        // matching totals, then empties TMPVENTA so the next sale does not pick the line up again.
        const auto vender = [&](const QString& codigo, double q, int tipo) {
            db.exec("insert into TMPVENTA (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL, DESCUENTO, TOTAL)"
                    " values ('CAJA1', :c, 'x', 150, :q, 150 * :q, 0, 150 * :q)",
                    {{"c", codigo}, {"q", q}});
            DatosRegistroVenta d;
            d.TEMPORAL = 1;
            d.TIPOVENTA = tipo;
            d.SUBTOTALVENTA = d.TOTALVENTA = d.AFECTO = 150 * q;
            d.USUARIO = "cajero";
            d.CAJA = 1;
            // The wait happens before RegistraVenta so the sale's log row is later than the step
            // before it.
            luego();
            RegistraVenta(db, d);
            db.exec("delete from TMPVENTA");
        };
        // In the hand count, the false setting moves units from warehouse to floor without
        // changing the shop total, while the true setting adds them to the floor and the total
        // (0003 goes from 2 to 4).
        SalidaBodega conBodega(db, false), sinBodega(db, true);
        AjusteStock ajuste(t.ctx);

        DocumentoCompra compra(t.ctx);
        // Gross 119 gives net 100. 0001's 10 units go to the warehouse and 0002's 4 to the floor.
        compra.agregar(test::lineaSimple("0001", 10, 119, 50, Destino::Bodega), *CatalogoProductos(db).porCodigoBasico("0001"));
        compra.agregar(test::lineaSimple("0002", 4, 119, 50, Destino::Sala), *CatalogoProductos(db).porCodigoBasico("0002"));
        CabeceraCompra cabecera;
        cabecera.rutProveedor = test::kRutProveedor;
        QVERIFY(compra.grabar(cabecera));
        conBodega.traspasar("0001", "Producto 0001", 150, 6, luego());
        sinBodega.traspasar("0001", "Producto 0001", 150, 3, luego());
        sinBodega.traspasar("0003", "Producto 0003", 150, 2, luego());
        // After the steps above 0001 stands at floor 11 and warehouse 9; counting 8 in the
        // warehouse loses one.
        QVERIFY(ajuste.registrar("0001", t.conteo(11, 8), luego()));  // one lost in the warehouse
        vender("0001", 14, 0);
        vender("0002", 1, 3);  // a return comes back in
        vender("0003", 5, 0);
        QVERIFY(ajuste.registrar("0002", t.conteo(7, 2), luego()));
        // By this point 0001's floor is 11 - 14 = -3 and 0003's is 3 - 5 = -2, so both get
        // cleared.
        LimpiarStockNegativo(db, luego());

        // Worked by hand. 0001: 7 + 10 bought, 3 more without the warehouse, 1 lost, 14 sold
        // (floor -3), cleared to floor 0. 0002: 4 bought to the floor, 1 returned, counted 7 and
        // 2. 0003: 2 + 2 without the warehouse, 5 sold (floor -2), cleared to floor 0.
        QCOMPARE(t.stock("0001"), (QList<double>{0, 8, 8}));
        QCOMPARE(t.stock("0002"), (QList<double>{7, 2, 9}));
        QCOMPARE(t.stock("0003"), (QList<double>{0, 1, 1}));
        // Type 9 is the transfer without the warehouse, 0 the sale and 10 the clearing.
        QCOMPARE(t.movimientos("0003"), (Filas{{9, 2, 2, 4}, {0, 5, 4, -1}, {10, 2, -1, 1}}));
        for (const QString codigo : {"0001", "0002", "0003"}) {
            const Filas filas = t.movimientos(codigo);
            QVERIFY(!filas.isEmpty());
            // Each row must start where the previous one ended.
            for (int i = 1; i < filas.size(); ++i)
                QVERIFY2(filas[i][2] == filas[i - 1][3], qPrintable(codigo));
            QCOMPARE(filas.last()[3], t.stock(codigo)[2]);

            t.ctx.Codigo = codigo;
            // The report takes the code and a one-day range in dd/MM/yyyy, today, the day every
            // step was logged.
            t.ctx.FechaDesde = t.ctx.FechaHasta = QDate::currentDate().toString("dd/MM/yyyy");
            const reports::InformePreparado r = reports::prepararInforme(t.ctx, reports::InformeCatalogo::MovimientosStock, {});
            // An empty request means the report refused, and its message explains why.
            QVERIFY2(r.pedido, qPrintable(r.mensaje));
            const auto n = [&](int i) { return r.pedido->parametros[i].valor.toDouble(); };
            // opening + purchases + entries - sales - exits = closing
            QCOMPARE(n(4) + n(5) + n(6) - n(7) - n(8), n(9));
            QCOMPARE(n(9), t.stock(codigo)[2]);
        }
    }
};

QTEST_GUILESS_MAIN(TestAjusteStock)
#include "tst_ajustestock.moc"
