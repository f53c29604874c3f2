#include "InformesFixture.h"

#include "reports/CatalogoInformes.h"
#include "reports/OpcionesInforme.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using namespace abarrix::reports;
using test::InformesFixture;

namespace {

double numero(const PedidoInforme& p, int i)
{
    return p.parametros.at(i).valor.toDouble();
}

InformePreparado preparar(InformesFixture& f, InformeCatalogo id, int eleccion = 0,
                          const QString& familia = QString::fromLatin1(kFamiliaTodas))
{
    return prepararInforme(f.ctx, id, EleccionInforme{eleccion, familia});
}

// The ranking as "position code units amount", best first.
QList<QString> posiciones(InformesFixture& f)
{
    QSqlQuery q = f.base.db().exec("select POSICION, CODIGO, CANTIDAD, VENTA from RANKING order by POSICION");
    QList<QString> orden;
    while (q.next())
        orden << QString("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toString())
                     .arg(q.value(2).toDouble()).arg(q.value(3).toDouble());
    return orden;
}

double cuadro(InformesFixture& f, const char* codigo, const char* columna)
{
    return f.base.db().scalar(QString("select %1 from CUADRO where CODIGO = :c").arg(columna), {{"c", codigo}}).toDouble();
}

}  // namespace

class TestCatalogoInformes : public QObject {
    Q_OBJECT
private slots:
    void cadaBotonTienePlantillaYModo();
    void movimientosDeCaja();
    void movimientosDeCajaSinDatos();
    void movimientosDeStock_data();
    void movimientosDeStock();
    void movimientosDeStockConTraspasos();
    void cuadroDeMercaderias();
    void cuadroOficialRevaloriza();
    void cuadroSinMovimientos();
    void productosVendidos();
    void cuadroTraspasos_data();
    void cuadroTraspasos();
    void cuadroSaldosYCompras();
    void cuadroOficialValorizaElSiguiente();
    void ventasPorFamiliaBordes();
    void ventasPorFamiliaSumas();
    void ventaMixtaRepartida_data();
    void ventaMixtaRepartida();
    void ventasPorFamilia();
    void familiaSinProductos();
    void ranking();
    void rankingEmpates();
    void detalleOperacion();
    void filtrosYSentinelas();
    void mensajesSinInforme_data();
    void mensajesSinInforme();
};

void TestCatalogoInformes::cadaBotonTienePlantillaYModo()
{
    QCOMPARE(catalogoInformes().size(), 27);
    QCOMPARE(definicion(InformeCatalogo::ListadoCompras).anulado, QString("Emision Cancelada"));
    QCOMPARE(definicion(InformeCatalogo::Descuentos).anulado, QString("Emisión de Informe Anulada."));
    QVERIFY(!definicion(InformeCatalogo::ListadoProveedores).modo);
    QCOMPARE(*definicion(InformeCatalogo::CuadroMercaderia).modo, 200);
    const auto sala = informePorPlantilla("compsala");
    QVERIFY(sala);
    QCOMPARE(sala->first, InformeCatalogo::ComprasRealizar);
    QCOMPARE(sala->second, 1);
    QVERIFY(!informePorPlantilla("NoExiste.rpt"));
}

void TestCatalogoInformes::movimientosDeCaja()
{
    InformesFixture f;
    f.periodo();
    f.ctx.Caja = "CAJA1";  // chosen; this PC is register 2
    const InformePreparado r = preparar(f, InformeCatalogo::MovimientosCaja);
    QVERIFY(r.mensaje.isEmpty());
    const PedidoInforme& p = *r.pedido;
    QCOMPARE(p.parametros.size(), 31);
    // The sale at 23:59:30 of the last day counts; register 2's movement does not.
    const QList<QPair<int, double>> esperado{
        {0, 10000}, {1, 19990}, {2, 7490}, {3, 14890}, {4, 2000}, {5, 0}, {6, 4900}, {7, 3000}, {8, 0},
        {9, 1200}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 300}, {15, 5000}, {16, 0}, {17, 0}, {18, 100},
        {19, 500}, {24, 2}, {25, 6490}, {26, 1000}, {27, 0}, {28, 2000}, {29, 0}, {30, 0}};
    for (const auto& [i, v] : esperado)
        QVERIFY2(numero(p, i) == v, qPrintable(QString("[%1] = %2, no %3").arg(i).arg(numero(p, i)).arg(v)));
    QCOMPARE(p.parametros[20].valor.toString(), QString("10/03/2026"));
    QCOMPARE(p.parametros[22].valor.toTime(), QTime(0, 0));
    QCOMPARE(p.parametros[23].valor.toTime(), QTime(23, 59));
    QVERIFY(p.archivo.endsWith("/rpt/InfMovCaja.rpt"));

    // The figures equal the journal's sums by code and cause for the day.
    f.ctx.FechaHasta = "10/03/2026";
    const PedidoInforme dia = *preparar(f, InformeCatalogo::MovimientosCaja).pedido;
    const double ventas = f.base.db().scalar("select sum(TOTAL) from TRXCAJA where CAJA = 1 and CODOPERACION in (0, 1) "
                                             " and FECHA = '2026-03-10'").toDouble();
    QCOMPARE(numero(dia, 2), ventas);
}

void TestCatalogoInformes::movimientosDeCajaSinDatos()
{
    InformesFixture f;
    f.periodo("08:00", "09:00");
    f.ctx.FechaHasta = f.ctx.FechaDesde;
    QCOMPARE(preparar(f, InformeCatalogo::MovimientosCaja).mensaje, QString(kSinInfoCaja));
    f.periodo();
    f.ctx.Caja = "NO EXISTE";  // an unknown register is number 0, which has no movements
    QVERIFY(!preparar(f, InformeCatalogo::MovimientosCaja).pedido);
    // A date that is no date is a failure to show, not a silence.
    f.ctx.FechaDesde = "31/02/2026";
    QVERIFY_THROWS_EXCEPTION(ErrorInforme, preparar(f, InformeCatalogo::MovimientosCaja));
}

void TestCatalogoInformes::movimientosDeStock_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QList<double>>("valores");
    QTest::newRow("arroz") << "0001" << "" << QList<double>{12, 0, 1, 2, 1, 10};
    QTest::newRow("bebida con compra") << "0003" << "" << QList<double>{5, 6, 0, 2, 0, 9};
    QTest::newRow("código incorrecto") << "9999" << kProductoIncorrecto << QList<double>{};
    QTest::newRow("sin movimientos") << "8000" << kSinInfoStock << QList<double>{};
}

void TestCatalogoInformes::movimientosDeStock()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensaje);
    QFETCH(QList<double>, valores);
    InformesFixture f;
    f.periodo();
    f.ctx.Codigo = codigo;
    const InformePreparado r = preparar(f, InformeCatalogo::MovimientosStock);
    QCOMPARE(r.mensaje, mensaje);
    if (valores.isEmpty()) {
        QVERIFY(!r.pedido);
        return;
    }
    QCOMPARE(r.pedido->parametros[3].valor.toString(), codigo == "0001" ? QString("ARROZ 1 KG") : QString("BEBIDA 3 LT"));
    for (int i = 0; i < valores.size(); ++i)
        QCOMPARE(numero(*r.pedido, 4 + i), valores[i]);
}

// A transfer to the floor leaves the shop quantity as it was, unless made without the
// warehouse: then its units enter the shop.
void TestCatalogoInformes::movimientosDeStockConTraspasos()
{
    InformesFixture f;
    f.stock("0002", "2026-03-11 09:00", 9, 5, 3, 3);
    f.stock("0002", "2026-03-11 10:00", 9, 2, 3, 5);
    f.periodo();
    f.ctx.Codigo = "0002";
    const InformePreparado r = preparar(f, InformeCatalogo::MovimientosStock);
    QVERIFY(r.pedido);
    // Opening 6; sold 2, shrinkage 1, 2 in without the warehouse; closing 5.
    const QList<double> esperados{6, 0, 2, 2, 1, 5};
    for (int i = 0; i < esperados.size(); ++i)
        QCOMPARE(numero(*r.pedido, 4 + i), esperados[i]);
}

void TestCatalogoInformes::cuadroDeMercaderias()
{
    InformesFixture f;
    f.periodo();
    const InformePreparado r = preparar(f, InformeCatalogo::CuadroMercaderia);
    QVERIFY(r.pedido);
    QVERIFY(r.pedido->archivo.endsWith("cuadrome.rpt"));
    QCOMPARE(f.base.db().scalar("select count(*) from CUADRO").toInt(), 3);  // 8000 stays out
    // Opening balance from the first movement, closing from the last; returns lower the sales.
    QCOMPARE(cuadro(f, "0001", "SALDOANT"), 12.0);
    QCOMPARE(cuadro(f, "0001", "SALDOPROXMES"), 10.0);
    QCOMPARE(cuadro(f, "0001", "VENTASMES"), 1.0);
    QCOMPARE(cuadro(f, "0001", "VENTASPVENTA"), 1008.0);
    QCOMPARE(cuadro(f, "0001", "OTRASSALIDAS"), 1.0);
    QCOMPARE(cuadro(f, "0003", "COMPRASMES"), 6.0);
    QCOMPARE(cuadro(f, "0003", "VENTASMES"), 2.0);
    QCOMPARE(cuadro(f, "0003", "TOTALEXIST"), 11.0);
    QCOMPARE(cuadro(f, "0003", "EXISTPCOSTO"), 7560.0 + 5 * 1260);
    // Shrinkage lowers the valuation, not the sales.
    QCOMPARE(cuadro(f, "0002", "MERMASDEV"), 1.0);
    QCOMPARE(cuadro(f, "0002", "VENTASMES"), 2.0);
    QCOMPARE(cuadro(f, "0002", "EXISTPCOSTO"), -588.0 + 6 * 588);
    QCOMPARE(cuadro(f, "0002", "SALDOPVENTA"), 840.0 * 3);
    // "Parcial" leaves the products' valuation prices alone.
    QCOMPARE(f.base.db().scalar("select EXISTPCOSTO from MAESPRDT where CODIDBASICO = '0001'").toDouble(), 0.0);
}

void TestCatalogoInformes::cuadroOficialRevaloriza()
{
    InformesFixture f;
    f.periodo();
    QVERIFY(preparar(f, InformeCatalogo::CuadroMercaderia, 1).pedido);
    QCOMPARE(f.base.db().scalar("select EXISTPCOSTO from MAESPRDT where CODIDBASICO = '0001'").toDouble(), 672.0);
    QCOMPARE(f.base.db().scalar("select EXISTPVENTA from MAESPRDT where CODIDBASICO = '0003'").toDouble(), 2092.0);
    QCOMPARE(f.base.db().scalar("select EXISTPCOSTO from MAESPRDT where CODIDBASICO = '8000'").toDouble(), 0.0);
}

void TestCatalogoInformes::cuadroSinMovimientos()
{
    InformesFixture f;
    f.periodo();
    f.ctx.FechaDesde = f.ctx.FechaHasta = "1/1/2026";
    const InformePreparado r = preparar(f, InformeCatalogo::CuadroMercaderia);
    QCOMPARE(r.mensaje, QString(kSinInfoPeriodo));
    QVERIFY(!r.pedido);
}

void TestCatalogoInformes::productosVendidos()
{
    InformesFixture f;
    f.periodo();
    f.producto("0004", "SAL", "ABARROTES", 100, 84, 200, 168, 5, 0, 0);
    f.stock("0004", "2026-03-10 09:00", 10, 1, 4, 5);  // moved, but not sold
    const InformePreparado r = preparar(f, InformeCatalogo::ProductosVendidos);
    QVERIFY(r.pedido->archivo.endsWith("prodvendidos.rpt"));
    QCOMPARE(f.base.db().scalar("select count(*) from CUADRO").toInt(), 3);
    QCOMPARE(f.base.db().scalar("select count(*) from CUADRO where CODIGO = '0004'").toInt(), 0);
}

void TestCatalogoInformes::cuadroTraspasos_data()
{
    QTest::addColumn<double>("inicial");
    QTest::addColumn<double>("final_");
    QTest::addColumn<double>("entradas");
    // A transfer that bypassed the warehouse added to the shop; one inside the shop did not.
    QTest::newRow("sin bodega") << 10.0 << 13.0 << 3.0;
    QTest::newRow("de bodega a sala") << 10.0 << 10.0 << 0.0;
}

void TestCatalogoInformes::cuadroTraspasos()
{
    QFETCH(double, inicial);
    QFETCH(double, final_);
    QFETCH(double, entradas);
    InformesFixture f;
    f.periodo();
    f.stock("0001", "2026-03-11 22:00", 9, 3, inicial, final_);
    QVERIFY(preparar(f, InformeCatalogo::CuadroMercaderia).pedido);
    QCOMPARE(cuadro(f, "0001", "OTRASENTRADAS"), entradas);
    QCOMPARE(cuadro(f, "0001", "SALDOPROXMES"), final_);
    QCOMPARE(cuadro(f, "0001", "VENTASMES"), 1.0);
}

void TestCatalogoInformes::cuadroSaldosYCompras()
{
    InformesFixture f;
    f.periodo();
    // Without movements: both balances are the shop stock in whole units, halves to even; a
    // product without a stock row starts and ends at nothing.
    f.producto("0004", "SAL", "ABARROTES", 100, 84, 200, 168, 2.5, 0, 0);
    f.producto("0005", "TE", "ABARROTES", 100, 84, 200, 168, 0, 0, 0);
    f.base.db().exec("delete from MAESTOCK where CODIDBASICO = '0005'");
    // A return to the supplier at its own sale price, and a purchase valued by its margin.
    f.base.db().exec("insert into COMPRAS (NRODOC, FECHA, HORA, RUTPROVEEDOR, TIPODOC, NROFACTURA, ESCOMPRA, TOTAL) "
                     "values (2, '2026-03-11 09:00', '2026-03-11 09:00', '76123456-0', 1, 5502, 1, 0)");
    f.base.db().exec("insert into PRODCOMP (NRODOCUMENTO, CODIDBASICO, CANTIDAD, COSTONETO, MARGEN, PVENTAAUX) "
                     "values (2, '0004', 2, 84.25, 50, 170.5)");
    f.base.db().exec("insert into PRODCOMP (NRODOCUMENTO, CODIDBASICO, CANTIDAD, COSTONETO, MARGEN, PVENTAAUX) "
                     "values (1, '0002', 3, 100.5, 50, 0)");
    QVERIFY(preparar(f, InformeCatalogo::CuadroMercaderia).pedido);
    QCOMPARE(cuadro(f, "0004", "SALDOANT"), 2.0);
    QCOMPARE(cuadro(f, "0004", "SALDOPROXMES"), 2.0);
    QCOMPARE(cuadro(f, "0004", "PRIMERSALDOANT"), 1.0);
    QCOMPARE(cuadro(f, "0005", "SALDOANT"), 0.0);
    QCOMPARE(cuadro(f, "0005", "PRIMERSALDOANT"), 0.0);
    // round(2 × 84.25) = 168 (168.5 to even), round(2 × 170.5) = 341, both taken off.
    QCOMPARE(cuadro(f, "0004", "EXISTPCOSTO"), -168.0 + 2 * 84);
    QCOMPARE(cuadro(f, "0004", "EXISTPVENTA"), -341.0 + 2 * 168);
    // round(3 × 100.5) = 302 (301.5 to even); the sale value 3 × 100.5 × 1.5 = 452.25.
    QCOMPARE(cuadro(f, "0002", "EXISTPCOSTO"), -588.0 + 302 + 6 * 588);
    QCOMPARE(cuadro(f, "0002", "EXISTPVENTA"), -840.0 + 452 + 6 * 840);
}

void TestCatalogoInformes::cuadroOficialValorizaElSiguiente()
{
    InformesFixture f;
    f.periodo();
    QVERIFY(preparar(f, InformeCatalogo::CuadroMercaderia, 1).pedido);
    // Prices change after the official table: the next one values the opening stock at the
    // prices the official table kept, and the closing stock at today's.
    f.base.db().exec("update MAESPRDT set COSTONETO = 1000, PRECIONETO = 2000 where CODIDBASICO = '0001'");
    QVERIFY(preparar(f, InformeCatalogo::CuadroMercaderia).pedido);
    QCOMPARE(cuadro(f, "0001", "EXISTPCOSTO"), 12.0 * 672);
    QCOMPARE(cuadro(f, "0001", "EXISTPVENTA"), 12.0 * 1008);
    QCOMPARE(cuadro(f, "0001", "SALDOPCOSTO"), 10.0 * 1000);
    QCOMPARE(cuadro(f, "0001", "PRECIOVENTA"), 2000.0);
}

void TestCatalogoInformes::ventasPorFamiliaBordes()
{
    InformesFixture f;
    f.periodo();
    // A credit sale without a cash part, a credit return, a line at half a peso, and a product
    // with returns only, which stays out.
    f.producto("0004", "SAL", "ABARROTES", 100, 84, 200, 168, 5, 0, 0);
    f.operacion(6, 1, "2026-03-11 10:00", 2000, 0, 2000, 1, 104, 0);
    f.linea(6, "0002", 2, 1000, 840, 700, 0);
    f.operacion(7, 25, "2026-03-11 11:00", 1000, 0, 1000, 1, 0, 0);
    f.linea(7, "0002", 1, 1000, 840, 700, 0);
    f.operacion(8, 0, "2026-03-11 12:00", 1001, 0, 1001, 0, 105, 0);
    f.linea(8, "0003", 0.5, 1001, 840, 700, 0);
    f.operacion(9, 3, "2026-03-11 13:00", 200, 0, 200, 0, 0, 0);
    f.linea(9, "0004", 1, 200, 168, 100, 0);
    preparar(f, InformeCatalogo::VentasFamilia);
    const auto valor = [&](const char* codigo, const char* columna) {
        return f.base.db().scalar(QString("select %1 from RANKFAM where CODIGO = :c").arg(columna), {{"c", codigo}}).toDouble();
    };
    QCOMPARE(valor("0002", "VTACTDO"), 1800.0);
    QCOMPARE(valor("0002", "VTACRED"), 2000.0);
    QCOMPARE(valor("0002", "DEVCRED"), 1000.0);
    QCOMPARE(valor("0003", "VTACTDO"), 2490.0 + 1000 + 500);  // 500.5 to even
    QCOMPARE(f.base.db().scalar("select count(*) from RANKFAM where CODIGO = '0004'").toInt(), 0);
}

void TestCatalogoInformes::ventasPorFamiliaSumas()
{
    InformesFixture f;
    f.periodo();
    f.producto("8010", "BOLSAS", "ABARROTES", 0, 0, 0, 0, 0, 0, 0);
    // The first instant of the period counts; the last instant before it and the first after
    // it do not.
    f.operacion(20, 0, "2026-03-10 00:00:00", 1000, 0, 1000, 0, 120, 0);
    f.linea(20, "0002", 1, 1000, 840, 700, 0);
    f.operacion(21, 0, "2026-03-09 23:59:59", 1000, 0, 1000, 0, 121, 0);
    f.linea(21, "0002", 1, 1000, 840, 700, 0);
    f.operacion(22, 0, "2026-03-12 00:00:00", 1000, 0, 1000, 0, 122, 0);
    f.linea(22, "0002", 1, 1000, 840, 700, 0);
    // At the other register: the non-merchandise codes stay out, and two lines of 500.5 count
    // 500 each (1,000, not the 1,001 of their sum rounded).
    f.operacion(23, 0, "2026-03-11 09:00", 1801, 0, 1801, 0, 123, 0);
    f.linea(23, "8000", 1, 500, 420, 0, 0);
    f.linea(23, "8010", 1, 300, 252, 0, 0);
    f.linea(23, "0003", 0.5, 1001, 841, 700, 0);
    f.linea(23, "0003", 0.5, 1001, 841, 700, 0);
    f.boleta(123, "2026-03-11 09:00", 1801, "CAJA2", 23);
    // A return on credit, and a credit sale without a cash part with its discount.
    f.operacion(24, 25, "2026-03-11 10:00", 2490, 0, 2490, 1, 0, 0);
    f.linea(24, "0003", 1, 2490, 2092, 1500, 0);
    f.operacion(25, 1, "2026-03-11 11:00", 3000, 100, 2900, 1, 124, 0);
    f.linea(25, "0002", 3, 1000, 840, 700, 100);

    const auto filas = [&] {
        QList<QVariantList> r;
        QSqlQuery q = f.base.db().exec("select CODIGO, VTACTDO, VTACRED, DEVCTDO, DEVCRED from RANKFAM order by CODIGO");
        while (q.next())
            r << QVariantList{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                              q.value(3).toDouble(), q.value(4).toDouble()};
        return r;
    };
    const QVariantList bebida{"0003", 2490.0 + 1000 + 1000, 1490.0, 0.0, 2490.0};
    QVERIFY(preparar(f, InformeCatalogo::VentasFamilia).mensaje.isEmpty());
    QCOMPARE(filas(), (QList<QVariantList>{{"0001", 2200.0, 0.0, 1200.0, 0.0},
                                           {"0002", 1800.0 + 1000, 2900.0, 0.0, 0.0},
                                           bebida}));
    QVERIFY(preparar(f, InformeCatalogo::VentasFamilia, 0, "BEBIDAS").mensaje.isEmpty());
    QCOMPARE(filas(), QList<QVariantList>{bebida});
}

void TestCatalogoInformes::ventaMixtaRepartida_data()
{
    // A credit sale paid in part: its lines as "code quantity price discount", the cash paid, the
    // products it leaves as "code cash credit", and the cash they add up to.
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<int>("pagado");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<int>("contadoInforme");
    // 1000 × 300/2790 = 107.53; the small line no longer takes the whole cash part.
    QTest::newRow("dos lineas") << QStringList{"0003 1 2490 0", "0001 1 300 0"} << 1000
                                << QStringList{"0001 108 192", "0003 892 1598"} << 1000;
    // 1002 × 1000/4000 = 250.5, to even.
    QTest::newRow("mitad a par") << QStringList{"0001 1 1000 0", "0003 1 3000 0"} << 1002
                                 << QStringList{"0001 250 750", "0003 752 2248"} << 1002;
    // 186.46 and 354.27 round to 186 and 354; the last line takes 1005 − 540 = 465, not the 464
    // of its own 464.28.
    QTest::newRow("tres lineas") << QStringList{"0002 2 1000 100", "0003 1 2490 0", "0001 1 1000 0"} << 1005
                                 << QStringList{"0001 186 814", "0002 354 1546", "0003 465 2025"} << 1005;
    // The half-peso line counts as 500 (500.5 to even): 999 × 1500/2000 = 749.25.
    QTest::newRow("medio peso") << QStringList{"0003 0.5 1001 0", "0001 1 1500 0"} << 999
                                << QStringList{"0001 749 751", "0003 250 250"} << 999;
    // The non-merchandise line takes its share (the last, 200) but stays out of the report.
    QTest::newRow("no mercaderia") << QStringList{"8000 1 500 0", "0002 1 1000 0", "0002 1 1000 0"} << 1000
                                   << QStringList{"0002 800 1200"} << 800;
}

void TestCatalogoInformes::ventaMixtaRepartida()
{
    QFETCH(QStringList, lineas);
    QFETCH(int, pagado);
    QFETCH(QStringList, esperado);
    QFETCH(int, contadoInforme);
    InformesFixture f;
    f.periodo();
    f.base.db().exec("delete from TRXSOPER");
    f.base.db().exec("delete from TOTOPERC");
    f.operacion(30, 1, "2026-03-11 10:00", 0, 0, 0, 3, 130, pagado);
    for (const QString& linea : std::as_const(lineas)) {
        const QStringList c = linea.split(' ');
        f.linea(30, qPrintable(c[0]), c[1].toDouble(), c[2].toDouble(), 0, 0, c[3].toDouble());
    }
    QVERIFY(preparar(f, InformeCatalogo::VentasFamilia).mensaje.isEmpty());
    QStringList filas;
    QSqlQuery q = f.base.db().exec("select CODIGO, VTACTDO, VTACRED from RANKFAM order by CODIGO");
    while (q.next())
        filas << QString("%1 %2 %3").arg(q.value(0).toString()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
    QCOMPARE(filas, esperado);
    QCOMPARE(f.base.db().scalar("select sum(VTACTDO) from RANKFAM").toInt(), contadoInforme);
}

void TestCatalogoInformes::ventasPorFamilia()
{
    InformesFixture f;
    f.periodo();
    antesDelDialogo(f.ctx, InformeCatalogo::VentasFamilia);
    const InformePreparado r = preparar(f, InformeCatalogo::VentasFamilia);
    QVERIFY(r.mensaje.isEmpty());
    const auto valor = [&](const char* codigo, const char* columna) {
        return f.base.db().scalar(QString("select %1 from RANKFAM where CODIGO = :c").arg(columna), {{"c", codigo}}).toDouble();
    };
    QCOMPARE(valor("0001", "VTACTDO"), 2200.0);
    QCOMPARE(valor("0001", "DEVCTDO"), 1200.0);
    // The mixed credit sale: its cash part counts as cash.
    QCOMPARE(valor("0003", "VTACTDO"), 2490.0 + 1000);
    QCOMPARE(valor("0003", "VTACRED"), 1490.0);
    QCOMPARE(r.pedido->parametros[2].valor.toString(), QString("TODAS"));

    preparar(f, InformeCatalogo::VentasFamilia, 0, "BEBIDAS");
    QCOMPARE(f.base.db().scalar("select count(*) from RANKFAM").toInt(), 1);
}

void TestCatalogoInformes::familiaSinProductos()
{
    InformesFixture f;
    f.periodo();
    const InformePreparado r = preparar(f, InformeCatalogo::VentasFamilia, 0, "VACIA");
    QCOMPARE(r.mensaje, QString(kFamiliaSinProductos));
    QVERIFY(r.pedido);  // the report is still shown, empty
    QCOMPARE(f.base.db().scalar("select count(*) from RANKFAM").toInt(), 0);
}

void TestCatalogoInformes::ranking()
{
    InformesFixture f;
    f.periodo();
    preparar(f, InformeCatalogo::Ranking);
    // The sale at 23:59:30 of the last day is in; the return is netted; shrinkage is no sale.
    QCOMPARE(posiciones(f), (QList<QString>{"1 0003 2 4980", "2 0002 2 1800", "3 0001 1 1000"}));
    generarRanking(f.ctx, "BEBIDAS");
    QCOMPARE(f.base.db().scalar("select count(*) from RANKING").toInt(), 1);
}

void TestCatalogoInformes::rankingEmpates()
{
    InformesFixture f;
    f.periodo();
    f.producto("0004", "SAL", "ABARROTES", 100, 84, 600, 504, 5, 0, 0);
    // Three products at 0002's amount: 0004 with more units goes first, 0001 with as many
    // goes before it by code; a non-merchandise line worth more than all stays out.
    f.operacion(30, 0, "2026-03-11 09:00", 7600, 0, 7600, 0, 130, 0);
    f.linea(30, "0004", 3, 600, 504, 100, 0);
    f.linea(30, "0001", 1, 800, 672, 300, 0);
    f.linea(30, "8000", 1, 5000, 4200, 0, 0);
    preparar(f, InformeCatalogo::Ranking);
    QCOMPARE(posiciones(f), (QList<QString>{"1 0003 2 4980", "2 0004 3 1800", "3 0001 2 1800", "4 0002 2 1800"}));
    // The amount less the costs: 1,800 − (2 × 800 − 800 returned + 300).
    QCOMPARE(f.base.db().scalar("select UTILIDAD from RANKING where CODIGO = '0001'").toDouble(), 1800.0 - 1100);
}

void TestCatalogoInformes::detalleOperacion()
{
    InformesFixture f;
    f.ctx.Codigo = "1";
    const InformePreparado r = preparar(f, InformeCatalogo::DetalleOperacion);
    QCOMPARE(numero(*r.pedido, 1), 101.0);
    QCOMPARE(numero(*r.pedido, 5), 4000.0);
    QCOMPARE(f.base.db().scalar("select count(*) from DETOPERVTA where NROOPERACION = 1 and CAJA = 2").toInt(), 2);
    f.ctx.Codigo = "77";
    QCOMPARE(preparar(f, InformeCatalogo::DetalleOperacion).mensaje, QString(kOperacionNoExiste));
    QCOMPARE(f.base.db().scalar("select count(*) from DETOPERVTA").toInt(), 0);
}

void TestCatalogoInformes::filtrosYSentinelas()
{
    InformesFixture f;
    f.periodo();
    PedidoInforme p = *preparar(f, InformeCatalogo::Inventario).pedido;
    QCOMPARE(p.parametros[2].valor.toString(), QString("-4000"));
    QCOMPARE(p.filtro, PedidoInforme::Filtro::Ninguno);
    p = *preparar(f, InformeCatalogo::Codificacion, 0, "BEBIDAS").pedido;
    QCOMPARE(p.filtro, PedidoInforme::Filtro::Nombrado);
    QCOMPARE(p.nombreFiltro, QString("Familia"));

    p = *preparar(f, InformeCatalogo::VentasBrutas).pedido;
    QCOMPARE(p.filtro, PedidoInforme::Filtro::Propio);
    QCOMPARE(p.parametros[3].valor.toString(), QString("Todas"));
    p = *preparar(f, InformeCatalogo::VentasBrutas, 2).pedido;
    QCOMPARE(p.nombreFiltro, QString("Menor"));

    p = *preparar(f, InformeCatalogo::ComprasRealizar, 1).pedido;
    QVERIFY(p.archivo.endsWith("CompSala.rpt"));
    QCOMPARE(p.nombreFiltro, QString("Todas"));
    p = *preparar(f, InformeCatalogo::ComprasRealizar, 0, "BEBIDAS").pedido;
    QCOMPARE(p.filtro, PedidoInforme::Filtro::Propio);

    f.ctx.Codigo.clear();
    p = *preparar(f, InformeCatalogo::UtilidadesProducto).pedido;
    QCOMPARE(p.parametros[0].valor.toString(), QString("-4000"));
    QCOMPARE(p.nombreFiltro, QString("Periodo"));

    // Without a time confirmed, a period runs to the end of its last day.
    p = *preparar(f, InformeCatalogo::Descuentos).pedido;
    QCOMPARE(p.parametros[1].valor.toString(), QString("11/03/26 23:59"));
    p = *preparar(f, InformeCatalogo::AjustesStock, 4).pedido;
    QCOMPARE(p.parametros[2].valor.toString(), QString("10"));

    // The totalized inventory takes its template from the family chosen.
    p = *preparar(f, InformeCatalogo::InventarioTotalizado, 0, "BEBIDAS").pedido;
    QVERIFY(p.archivo.endsWith("InfInvTot.rpt"));
    QCOMPARE(p.parametros[0].valor.toString(), QString("BEBIDAS"));
    p = *preparar(f, InformeCatalogo::InventarioTotalizado).pedido;
    QVERIFY(p.archivo.endsWith("InfInvTotTodos.rpt"));
    QCOMPARE(p.parametros[0].valor.toString(), QString("TODAS"));
}

void TestCatalogoInformes::mensajesSinInforme_data()
{
    QTest::addColumn<int>("informe");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("ajustes de caja sin caja") << int(InformeCatalogo::AjustesCaja) << "" << "" << kSinCaja;
    QTest::newRow("cartola sin cliente") << int(InformeCatalogo::CartolaCliente) << "" << "CAJA1" << kClienteNoExiste;
    QTest::newRow("cartola cliente desconocido") << int(InformeCatalogo::CartolaCliente) << "X9" << "CAJA1" << kClienteNoExiste;
    QTest::newRow("operación no numérica") << int(InformeCatalogo::DetalleOperacion) << "uno" << "CAJA1" << kOperacionNoExiste;
}

void TestCatalogoInformes::mensajesSinInforme()
{
    QFETCH(int, informe);
    QFETCH(QString, codigo);
    QFETCH(QString, caja);
    QFETCH(QString, mensaje);
    InformesFixture f;
    f.periodo();
    f.ctx.Codigo = codigo;
    f.ctx.Caja = caja;
    const InformePreparado r = preparar(f, InformeCatalogo(informe));
    QCOMPARE(r.mensaje, mensaje);
    QVERIFY(!r.pedido);
}

QTEST_GUILESS_MAIN(TestCatalogoInformes)
#include "tst_cataloginformes.moc"
