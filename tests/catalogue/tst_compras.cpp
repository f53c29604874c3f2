/*
 * Tests purchase documents end to end, together with supplier upkeep. First come the pure formulas
 * in compra for unit costs, average cost and cost differences. Then DocumentoCompra collects lines
 * per register, and grabar writes the header, lines, stock, stock log, DIFCOSTOS rows and new
 * product costs together, or leaves nothing when any step fails. A document is used as iniciar
 * with a type, agregar for each line with the product as loaded, then grabar with a header.
 * Refusals leave messages on the scripted prompter, which the tests read back. Each test builds a
 * fresh Shop, so all start from the same stock and costs.
 */
#include "CompraFixture.h"
#include "TestSupport.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/Compras.h"
#include "catalogue/Proveedores.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::valor;

namespace {

// The supplier TiendaCompra inserts; purchase headers name it unless a test chooses another.
const QString& kRut = test::kRutProveedor;

// A shop with one register, a supplier and four products: 0001 (10 units at 100, 6 on the floor),
// 0002 (no stock, cost 500), 0003 (20 units at 100), 0004 (exempt, 5 units).
struct Shop : test::TiendaCompra {
    Shop()
    {
        // Fields are code, tax code, cost, margin, floor and warehouse, so 0001 has 6 on the floor
        // and 4 in the warehouse.
        test::agregarProductoCompra(db(), {"0001", kIVA, 100, 50, 6, 4});
        test::agregarProductoCompra(db(), {"0002", kIVA, 500, 20, 0, 0});
        test::agregarProductoCompra(db(), {"0003", kIVA, 100, 30, 10, 10});
        test::agregarProductoCompra(db(), {"0004", kExento, 200, 10, 5, 0});
    }

    Database& db() { return database.db(); }
    // The code is bound to :c for queries that filter by product.
    double v(const QString& sql, const QString& codigo = {}) { return valor(db(), sql, {{"c", codigo}}); }
    Producto producto(const QString& codigo) { return *CatalogoProductos(db()).porCodigoBasico(codigo); }

    CabeceraCompra cabecera(TipoCompra tipo = TipoCompra::Compra)
    {
        CabeceraCompra c;
        c.tipo = tipo;
        c.rutProveedor = kRut;
        c.nroFactura = 4711;
        return c;
    }
};

}  // namespace

class TestCompras : public QObject {
    Q_OBJECT

private slots:
    void costos_data()
    {
        QTest::addColumn<int>("impuesto");
        QTest::addColumn<bool>("sinImpuesto");
        QTest::addColumn<double>("neto");
        QTest::addColumn<double>("impuestoUnitario");
        QTest::addColumn<double>("bruto");
        // Value 1000 less 10 % is 900, less 5 % is 855. With tax included, 855 / 1.19 gives 718.49
        // net and 136.51 tax.
        QTest::newRow("con impuesto") << int(kIVA) << false << 718.49 << 136.51 << 855.0;
        // Without tax, 855 is the net; 19 % adds 162.45, giving 1017.45 gross.
        QTest::newRow("sin impuesto") << int(kIVA) << true << 855.0 << 162.45 << 1017.45;
        // Exempt keeps 855 with no tax whether or not tax is included.
        QTest::newRow("exento") << int(kExento) << true << 855.0 << 0.0 << 855.0;
        // Beer carries VAT plus its 20.5 % on the same base.
        QTest::newRow("cerveza con impuesto") << int(kCerveza) << false << 612.9 << 242.1 << 855.0;
    }
    // Value 1000, line discount 10 %, then document discount 5 %.
    void costos()
    {
        QFETCH(int, impuesto);
        QFETCH(bool, sinImpuesto);
        QFETCH(double, neto);
        QFETCH(double, impuestoUnitario);
        QFETCH(double, bruto);
        Tasas tasas;
        tasas.iva = 0.19;
        tasas.cerveza = 0.205;
        const CostosUnitarios c = compra::costos(1000, 10, 5, impuesto, sinImpuesto, tasas);
        // Values are compared at cents, since the divisions leave long fractions.
        QCOMPARE(qRound64(c.neto * 100) / 100.0, neto);
        QCOMPARE(qRound64(c.impuesto * 100) / 100.0, impuestoUnitario);
        QCOMPARE(qRound64(c.bruto * 100) / 100.0, bruto);
    }

    // Quick purchase: 1190 with taxes is 1000 net and 190 tax; 30 % gives 1547.
    void compraRapida()
    {
        Shop s;
        MantProveedores(s.ctx).asegurarCompraRapida();
        // Tasas::desde takes the rate from the context, so 1190 splits into 1000 and 190.
        const CostosUnitarios c = compra::costos(1190, 0, 0, kIVA, false, Tasas::desde(s.ctx));
        QCOMPARE(c.neto, 1000.0);
        QCOMPARE(c.impuesto, 190.0);
        QCOMPARE(money::round(precio::conMargen(1190, 30)), 1547.0);

        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Compra);
        // 3 units with 1.5 to the floor, then 1 more with 0.25. Both merge into one line of 4
        // units.
        LineaCompra linea = test::lineaSimple("0002", 3, 1190, 30, Destino::BodSala, 1.5);
        linea.precioVenta = 1547;
        // With false here the merged floor units stay 1.75; mismoProductoSeSuma, using the
        // default, gets 6 from 5.7.
        doc.agregar(linea, s.producto("0002"), false);
        doc.agregar(test::lineaSimple("0002", 1, 1190, 30, Destino::BodSala, 0.25), s.producto("0002"), false);
        QCOMPARE(doc.lineas()[0].aSala.value_or(0), 1.75);  // not rounded here
        CabeceraCompra cabecera;
        cabecera.rutProveedor = kRutCompraRapida;
        // The header totals come from the document: 4 units at 1000 net is 4000, and 4 × 190 is
        // 760 of tax.
        cabecera.total = doc.subtotal();
        cabecera.impuesto = doc.impuestos();
        QVERIFY(doc.grabar(cabecera));
        QCOMPARE(s.v("select TOTAL from COMPRAS"), 4000.0);
        QCOMPARE(s.v("select IMPUESTO from COMPRAS"), 760.0);
        QCOMPARE(s.v("select RUTPROVEEDOR from COMPRAS"), 19.0);
        // 0002 had no stock: 1.75 of the 4 units go to the floor and 2.25 to the warehouse.
        QCOMPARE(s.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = :c", "0002"), 1.75);
        QCOMPARE(s.v("select ACTUALBOD from MAESTOCK where CODIDBASICO = :c", "0002"), 2.25);
    }

    void promedio_data()
    {
        QTest::addColumn<bool>("devolucion");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("unidades");
        QTest::addColumn<double>("esperado");
        // (100 × 10 + 120 × 10) / 20 = 110. With no stock, or negative stock, the new cost 120 is
        // taken as it is.
        QTest::newRow("compra con stock") << false << 10.0 << 10.0 << 110.0;
        QTest::newRow("compra sin stock") << false << 0.0 << 10.0 << 120.0;
        QTest::newRow("compra con stock negativo") << false << -3.0 << 10.0 << 120.0;
        // (100 × 20 − 120 × 5) / 15
        QTest::newRow("devolución parcial") << true << 20.0 << 5.0 << 1400.0 / 15;
        // Returning all the stock leaves nothing to divide by, and the present cost 100 is kept.
        QTest::newRow("devolución de todo el stock") << true << 5.0 << 5.0 << 100.0;
    }
    // Present cost 100, new cost 120.
    void promedio()
    {
        QFETCH(bool, devolucion);
        QFETCH(double, stock);
        QFETCH(double, unidades);
        QFETCH(double, esperado);
        QCOMPARE(compra::promedio(devolucion ? TipoCompra::Devolucion : TipoCompra::Compra, 100, stock, 120, unidades),
                 esperado);
    }

    void diferencia_data()
    {
        QTest::addColumn<bool>("devolucion");
        QTest::addColumn<double>("nuevo");
        QTest::addColumn<double>("linea");
        QTest::addColumn<double>("ganancia");
        QTest::addColumn<double>("perdida");
        // Old net cost 100, stock 10, 5 units in the line.
        QTest::newRow("compra sube") << false << 110.0 << 130.0 << 100.0 << 100.0;
        QTest::newRow("compra baja") << false << 90.0 << 70.0 << 100.0 << 100.0;
        QTest::newRow("compra igual, línea menor") << false << 100.0 << 80.0 << 100.0 << 0.0;
        QTest::newRow("devolución sube") << true << 120.0 << 60.0 << 100.0 << 200.0;
        QTest::newRow("devolución baja") << true << 80.0 << 140.0 << 200.0 << 100.0;
        QTest::newRow("devolución igual, línea mayor") << true << 100.0 << 120.0 << 100.0 << 0.0;
    }
    void diferencia()
    {
        QFETCH(bool, devolucion);
        QFETCH(double, nuevo);
        QFETCH(double, linea);
        QFETCH(double, ganancia);
        QFETCH(double, perdida);
        // The fixed 100, 10 and 5 are the old net cost, the stock and the line's units.
        const auto d = compra::diferencia(devolucion ? TipoCompra::Devolucion : TipoCompra::Compra, nuevo, 100,
                                          linea, 10, 5);
        QCOMPARE(d.ganancia, ganancia);
        QCOMPARE(d.perdida, perdida);
    }

    // An invoice of three products: 0001 bought again at a new cost onto stock, 0002 in 12
    // packs of 6 split 30 to the floor and 42 to the warehouse, 0004 (exempt) all to the warehouse.
    void compraAplicaCadaLinea()
    {
        Shop s;
        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Compra);
        // The default destination puts all 10 units of 0001 on the floor.
        doc.agregar(test::lineaSimple("0001", 10, 120, 50), s.producto("0001"));
        // 12 packs of 6 are 72 units, 30 of them to the floor and the remaining 42 to the
        // warehouse.
        doc.agregar(test::lineaSimple("0002", 12 * 6, 600, 25, Destino::BodSala, 30), s.producto("0002"));
        LineaCompra exenta = test::lineaSimple("0004", 3, 200, 10, Destino::Bodega);
        // The exempt line's costs are set to no tax: 200 net, 0 tax, 200 gross.
        exenta.costos = {200, 0, 200};
        doc.agregar(exenta, s.producto("0004"));
        // Gross cost times units per line: 1200 + 43200 + 600 = 45000.
        QCOMPARE(doc.totalBruto(), 120.0 * 10 + 600.0 * 72 + 600);

        const auto numero = doc.grabar(s.cabecera());
        // On failure the prompter's messages become the failure text.
        QVERIFY2(numero, qPrintable(s.prompter.texts().join('\n')));
        QCOMPARE(s.v("select count(*) from COMPRAS where NRODOC = :c", QString::number(*numero)), 1.0);
        QCOMPARE(s.v("select count(*) from PRODCOMP where NRODOCUMENTO = :c", QString::number(*numero)), 3.0);
        // Saving empties both temporary tables.
        QCOMPARE(s.v("select count(*) from PRODCOMPTEMP"), 0.0);
        QCOMPARE(s.v("select count(*) from COMPRASTEMP"), 0.0);

        // 0001: (100 × 10 + 120 × 10) / 20; all ten to the floor.
        QCOMPARE(s.v("select COSTO from MAESPRDT where CODIDBASICO = :c", "0001"), 110.0);
        QCOMPARE(s.v("select PRECIOVENTA from MAESPRDT where CODIDBASICO = :c", "0001"), 180.0);
        // Floor 6 + 10 = 16, warehouse 4 unchanged, total 20.
        QCOMPARE(s.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = :c", "0001"), 16.0);
        QCOMPARE(s.v("select ACTUALBOD from MAESTOCK where CODIDBASICO = :c", "0001"), 4.0);
        QCOMPARE(s.v("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c", "0001"), 20.0);
        QCOMPARE(s.v("select count(*) from DIFCOSTOS"), 1.0);  // only 0001 had stock and a new net cost
        // 0002 had no stock: the new cost as it is, 72 units split 30 / 42.
        QCOMPARE(s.v("select COSTO from MAESPRDT where CODIDBASICO = :c", "0002"), 600.0);
        // 600 / 1.19 is 504.20, compared in cents.
        QCOMPARE(qRound(s.v("select COSTONETO * 100 from MAESPRDT where CODIDBASICO = :c", "0002")), 50420);
        QCOMPARE(s.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = :c", "0002"), 30.0);
        QCOMPARE(s.v("select ACTUALBOD from MAESTOCK where CODIDBASICO = :c", "0002"), 42.0);
        QCOMPARE(s.v("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c", "0002"), 72.0);
        // 0004 to the warehouse only.
        QCOMPARE(s.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = :c", "0004"), 5.0);
        // 0004's floor stays 5 and its warehouse goes from 0 to 3.
        QCOMPARE(s.v("select ACTUALBOD from MAESTOCK where CODIDBASICO = :c", "0004"), 3.0);

        QSqlQuery q = s.db().exec("select CODIDBASICO, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN from TRXSTOCK"
                                  " order by CODIDBASICO");
        // Every purchase logs type 8 from the old total to the new: 10 to 20, 0 to 72 and 5 to 8.
        const QList<QVariantList> esperados{{"0001", 8, 10.0, 10.0, 20.0}, {"0002", 8, 72.0, 0.0, 72.0},
                                            {"0004", 8, 3.0, 5.0, 8.0}};
        for (const QVariantList& e : esperados) {
            QVERIFY(q.next());
            for (int i = 0; i < e.size(); ++i)
                QCOMPARE(q.value(i).toString(), e[i].toString());
        }
        QVERIFY(!q.next());
    }

    // A prepared product made of two units of 0002 costs what they cost after the purchase.
    void recetaSigueAlIngrediente()
    {
        Shop s;
        test::agregarProductoCompra(s.db(), {"0005", kIVA, 1000, 50, 0, 0});
        s.db().exec("insert into RECETA (CODIGO, CODIDBASICO, CANTIDAD) values ('0005', '0002', 2)");
        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Compra);
        doc.agregar(test::lineaSimple("0002", 6, 600, 25), s.producto("0002"));
        QVERIFY(doc.grabar(s.cabecera()));
        const double neto = s.v("select COSTONETO from MAESPRDT where CODIDBASICO = :c", "0002");
        QCOMPARE(qRound(neto * 100), 50420);
        // The recipe cost is two units of 0002's new net cost, not its gross.
        QCOMPARE(s.v("select COSTO from MAESPRDT where CODIDBASICO = :c", "0005"), 2 * neto);
    }

    // Numbers come from the generator: two documents, two consecutive numbers.
    void numerosDeDocumento()
    {
        Shop s;
        DocumentoCompra doc(s.ctx);
        QList<int> numeros;
        for (int i = 0; i < 2; ++i) {
            doc.iniciar(TipoCompra::Compra);
            doc.agregar(test::lineaSimple("0003", 1, 100, 30), s.producto("0003"));
            // A failed save shows up as -1, so the checks below still run.
            numeros << doc.grabar(s.cabecera()).value_or(-1);
        }
        QCOMPARE(numeros[1], numeros[0] + 1);
        QVERIFY(numeros[0] > 0);
    }

    // A return of 5 of 20 units.
    void devolucionParcial()
    {
        Shop s;
        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Devolucion);
        // The return leaves the warehouse: 10 becomes 5 and the floor keeps 10.
        doc.agregar(test::lineaSimple("0003", 5, 100, 30, Destino::Bodega), s.producto("0003"));
        QVERIFY(doc.grabar(s.cabecera(TipoCompra::Devolucion)));
        QCOMPARE(s.v("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c", "0003"), 15.0);
        QCOMPARE(s.v("select ACTUALBOD from MAESTOCK where CODIDBASICO = :c", "0003"), 5.0);
        QCOMPARE(s.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = :c", "0003"), 10.0);
        // ESCOMPRA is 1 for this return document too.
        QCOMPARE(s.v("select ESCOMPRA from COMPRAS"), 1.0);
        QSqlQuery q = s.db().exec("select TIPOOPERACION, STOCKINI, STOCKFIN from TRXSTOCK");
        QVERIFY(q.next());
        // A return logs type 12, from 20 down to 15.
        QCOMPARE(q.value(0).toInt(), 12);
        QCOMPARE(q.value(1).toDouble(), 20.0);
        QCOMPARE(q.value(2).toDouble(), 15.0);
    }

    // The same product twice: one line, the units added, the floor units added and rounded.
    void mismoProductoSeSuma()
    {
        Shop s;
        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Compra);
        // cantidadIngresada reports the units a code already has in the document, and nothing for
        // codes not in it.
        doc.agregar(test::lineaSimple("0003", 10, 100, 30, Destino::BodSala, 2.4), s.producto("0003"));
        QCOMPARE(doc.cantidadIngresada("0003").value_or(0), 10.0);
        doc.agregar(test::lineaSimple("0003", 5, 110, 40, Destino::BodSala, 3.3), s.producto("0003"));
        const QList<LineaGuardada> lineas = doc.lineas();
        QCOMPARE(lineas.size(), 1);
        QCOMPARE(lineas[0].cantidad, 15.0);
        // 2.4 + 3.3 = 5.7 goes onto the floor rounded to 6; the gross cost becomes the later
        // line's 110.
        QCOMPARE(lineas[0].aSala.value_or(-1), 6.0);
        QCOMPARE(lineas[0].costoBruto, 110.0);
        QVERIFY(!doc.cantidadIngresada("0001"));
    }

    void documentoVacioRechazado()
    {
        Shop s;
        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Compra);
        QVERIFY(!doc.grabar(s.cabecera()));
        QVERIFY(s.prompter.texts().join('\n').contains("Debe ingresar los Productos de la Factura"));
        QCOMPARE(s.v("select count(*) from COMPRAS"), 0.0);
    }

    // Each register sees and saves only its own lines.
    void lineasSeparadasPorCaja()
    {
        Shop s;
        DocumentoCompra uno(s.ctx);
        uno.iniciar(TipoCompra::Compra);
        uno.agregar(test::lineaSimple("0001", 1, 100, 50), s.producto("0001"));
        // A second context on the same database and prompter, working as CAJA2.
        AppContext otro{s.root.root(), s.db(), s.prompter};
        otro.TasaIVA = test::kIva;
        otro.CajaActual = QStringLiteral("CAJA2");
        DocumentoCompra dos(otro);
        dos.iniciar(TipoCompra::Compra);
        dos.agregar(test::lineaSimple("0003", 2, 100, 30), s.producto("0003"));
        QCOMPARE(uno.lineas().size(), 1);
        QVERIFY(uno.grabar(s.cabecera()));
        QCOMPARE(dos.lineas().size(), 1);
        QCOMPARE(dos.lineas()[0].codigo, QStringLiteral("0003"));
        // Saving CAJA1's document writes nothing for 0003, whose line still waits in CAJA2.
        QCOMPARE(s.v("select count(*) from PRODCOMP where CODIDBASICO = :c", "0003"), 0.0);
    }

    // Lines are checked before anything is written: a product without its stock row stops the
    // whole document.
    void lineaSinStockNoGrabaNada()
    {
        Shop s;
        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Compra);
        doc.agregar(test::lineaSimple("0001", 1, 100, 50), s.producto("0001"));
        doc.agregar(test::lineaSimple("0003", 1, 100, 30), s.producto("0003"));
        // The stock row goes after the lines are in, so grabar itself must find the gap. Because
        // all lines are checked first, 0001 is left untouched too.
        s.db().exec("delete from MAESTOCK where CODIDBASICO = '0003'");
        QVERIFY(!doc.grabar(s.cabecera()));
        QVERIFY(s.prompter.texts().join('\n').contains("Error en el registro de Stock. Contacte a su distribuidor."));
        QCOMPARE(s.v("select count(*) from COMPRAS"), 0.0);
        QCOMPARE(s.v("select count(*) from TRXSTOCK"), 0.0);
        QCOMPARE(s.v("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c", "0001"), 10.0);
        QCOMPARE(doc.lineas().size(), 2);  // still there to be mended and saved again
    }

    // A database failure on the second product, after the first was applied: nothing stays.
    void fallaAMitadNoDejaNada()
    {
        Shop s;
        // The trigger fails any TRXSTOCK insert for 0003, which happens after 0001 has already
        // been applied.
        s.db().exec("create exception E_PRUEBA 'falla de prueba'");
        s.db().exec("create trigger T_PRUEBA for TRXSTOCK before insert as begin"
                    " if (new.CODIDBASICO = '0003') then exception E_PRUEBA; end");
        DocumentoCompra doc(s.ctx);
        doc.iniciar(TipoCompra::Compra);
        doc.agregar(test::lineaSimple("0001", 10, 120, 50), s.producto("0001"));
        doc.agregar(test::lineaSimple("0003", 1, 100, 30), s.producto("0003"));
        QVERIFY(!doc.grabar(s.cabecera()));
        QVERIFY(s.prompter.texts().join('\n').contains("No se grabó el documento"));
        // Every table the save writes is empty again, and 0001 keeps its cost and stock.
        for (const char* tabla : {"COMPRAS", "PRODCOMP", "TRXSTOCK", "DIFCOSTOS"})
            QCOMPARE(s.v(QStringLiteral("select count(*) from %1").arg(tabla)), 0.0);
        QCOMPARE(s.v("select COSTO from MAESPRDT where CODIDBASICO = :c", "0001"), 100.0);
        QCOMPARE(s.v("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = :c", "0001"), 10.0);
        QCOMPARE(doc.lineas().size(), 2);
    }

    void rutProveedor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("vacío") << "" << "Debe Ingresar un Nro. de Rut" << "";
        // A lowercase k is stored upper case, and a leading zero is dropped.
        QTest::newRow("k minúscula") << "10000013k" << "Rut Aceptado." << "10000013K";
        QTest::newRow("cero a la izquierda") << "076543216" << "Rut Aceptado." << "76543216";
        // This is the supplier the fixture inserts, so it counts as already entered.
        QTest::newRow("ya ingresado") << "123456785" << "Rut ya ingresado, Ingrese Otro" << "";
        QTest::newRow("dígito equivocado") << "123456784" << "Rut Incorrecto." << "";
        QTest::newRow("sin dígito") << "12345678" << "Rut No Válido." << "";
        QTest::newRow("letras") << "ABCDEFGH1" << "Rut No Válido." << "";
    }
    void rutProveedor()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QFETCH(QString, guardado);
        Shop s;
        MantProveedores mant(s.ctx);
        const auto rut = mant.aceptarRut(texto);
        QCOMPARE(rut.value_or(QString()), guardado);
        // Each case gives exactly one message.
        QCOMPARE(s.prompter.texts(), QStringList{mensaje});
    }

    // 07.654.321-6 is stored without the leading zero and then refused as already entered.
    void rutConCeroSeRepite()
    {
        Shop s;
        MantProveedores mant(s.ctx);
        // aceptarRut's cleaned value, without the zero, becomes the supplier's key.
        Proveedor p{*mant.aceptarRut("076543216"), "Razón", "Nombre", "Rubro", "Giro", "Dir", "555", "556", "Ana"};
        QCOMPARE(p.rut, QStringLiteral("76543216"));
        QVERIFY(mant.grabar(p, true));
        s.prompter.clear();
        QVERIFY(!mant.aceptarRut("076543216"));
        QCOMPARE(s.prompter.texts(), QStringList{"Rut ya ingresado, Ingrese Otro"});
    }

    void proveedorSinFax()
    {
        Shop s;
        MantProveedores mant(s.ctx);
        // A fax of a single space is refused, and nothing is stored.
        const Proveedor p{"76543216", "Razón", "Nombre", "Rubro", "Giro", "Dir", "555", " ", "Ana"};
        QVERIFY(!mant.grabar(p, true));
        QCOMPARE(s.prompter.texts(), QStringList{"Debe ingresar el Fax"});
        QVERIFY(!mant.cargar("76543216"));
    }

    // A supplier named by registered purchases stays; one without is deleted after asking.
    void eliminarProveedor()
    {
        Shop s;
        MantProveedores mant(s.ctx);
        test::agregarProveedor(s.db(), "76543216", "Otro");
        // A purchase naming kRut keeps that supplier from being deleted.
        s.db().exec("insert into COMPRAS (NRODOC, RUTPROVEEDOR) values (1, :r)", {{"r", kRut}});
        QVERIFY(!mant.eliminar(kRut));
        QVERIFY(mant.cargar(kRut));
        // The deletion asks first; the scripted answer is yes.
        s.prompter.expectQuestion(true);
        QVERIFY(mant.eliminar("76543216"));
        QVERIFY(!mant.cargar("76543216"));
        QVERIFY(s.prompter.texts().contains("Proveedor Eliminado de la Base."));
    }

    void proveedorCompraRapida()
    {
        Shop s;
        MantProveedores mant(s.ctx);
        // Called twice, so a second call must not fail on the supplier it already created.
        mant.asegurarCompraRapida();
        mant.asegurarCompraRapida();
        QCOMPARE(mant.razonSocial(kRutCompraRapida).value_or(QString()), QStringLiteral("Proveedor Compra Rápida"));
    }
};

QTEST_GUILESS_MAIN(TestCompras)
#include "tst_compras.moc"
