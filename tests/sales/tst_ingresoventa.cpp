/*
 * Tests the sale entry logic. IngresoVentas holds up to three VentaEnCurso sales, and text is fed
 * into them as if the cashier typed it and pressed Enter. Each test then checks the screen boxes
 * (cajas), the state flags (estado), the focus, the prompter's messages and the rows stored for
 * register CAJA1 in the table of that sale. Servicios scripts the screens that entry calls out to:
 * product search, product maintenance, sounds and the legacy catalogue. Fixture seeds products,
 * sets the till state and activates the sales; its helpers read one product's row back from the
 * table that tablaVenta names for a sale number.
 */
#include "ProductosVenta.h"
#include "TestSupport.h"

#include "data/IniFile.h"
#include "foundation/AppContext.h"
#include "sales/Descuento.h"
#include "sales/IngresoVenta.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <functional>

using namespace abarrix;

// Registers FocoIngreso with Qt's metatype system so it can be held in a QVariant.
Q_DECLARE_METATYPE(abarrix::FocoIngreso)

namespace {

const QString kArroz = "1111";    // unit, 1000, bar code 7801234567890, extended code 11
const QString kQueso = "2222";    // kilo, 3000
const QString kExento = "3333";   // unit, 500, exempt
const QString kBalanza = "1234";  // kilo, 1002
const QString kSinStock = "4444"; // unit, no stock row
const QString kBarra = "7801234567890";

// What the other screens would do, scripted.
class Servicios : public ServiciosIngreso {
public:
    // An empty optional makes the search behave as cancelled; tests set a code to simulate a pick.
    std::optional<QString> busqueda;
    // By default maintenance is abandoned without saving; tests replace this to insert a product
    // and report success.
    std::function<bool(const QString&)> mantener = [](const QString&) { return false; };
    QStringList sonidos;
    // Records each code handed to maintenance, so tests can see whether and with what code it was
    // opened.
    QStringList mantenidos;
    std::optional<ProductoLegado> legado;

    std::optional<QString> buscarProducto() override { return busqueda; }
    bool mantenerProducto(const QString& codigo) override
    {
        mantenidos << codigo;
        return mantener(codigo);
    }
    void sonido(const QString& archivo) override { sonidos << archivo; }
    std::optional<ProductoLegado> productoLegado(const QString&, const QString& codigo) override
    {
        // The first argument is ignored; the scripted product is returned only for an exact match
        // on its bar code.
        return legado && legado->codBarra == codigo ? legado : std::nullopt;
    }
};

struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/ingreso.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    Servicios servicios;
    // Declared last because it keeps references to ctx and servicios, which must already be built.
    IngresoVentas ventas{ctx, servicios};

    Fixture()
    {
        // Starts from empty sale tables, so row counts and sums come only from what each test
        // types.
        test::vaciarVentas(db());
        ctx.CajaActual = "CAJA1";
        // TresVentas allows switching among sales 1 to 3; PrefijoBalanza makes 13-character codes
        // starting with "20" scale labels.
        ctx.TresVentas = true;
        ctx.PrefijoBalanza = "20";
        ctx.Till.VentaActual = 1;
        ctx.Till.ContinuarVenta = true;
        // Starts true; totalizar tests check whether it is cleared.
        ctx.Till.RevisarDescuentos = true;
        test::insertarProducto(db(), kArroz, "Arroz", "Unidad", 1000, 0, "11", kBarra);
        test::insertarProducto(db(), kQueso, "Queso", "Kilo", 3000);
        test::insertarProducto(db(), kExento, "Libro", "Unidad", 500, 2);
        test::insertarProducto(db(), kBalanza, "Jamon", "Kilo", 1002);
        test::insertarProducto(db(), "5301", "Especial", "Unidad", 100);
        test::insertarProducto(db(), kSinStock, "Fantasma", "Unidad", 100, 0, {}, {}, false);
        // Activation runs after the products exist; tests that change context flags that
        // activation depends on call it again.
        ventas.activar();
    }
    Database& db() { return base.db(); }
    VentaEnCurso& venta() { return ventas.actual(); }

    // Enter with each text in turn on the current sale.
    void teclear(const QStringList& textos)
    {
        for (const QString& t : textos)
            venta().enter(t);
    }
    // Quantity of this register's line of `codigo` in sale `numero`; -1 when there is none.
    double cantidad(const QString& codigo, int numero = 1)
    {
        // tablaVenta(numero) chooses the table that holds that sale's lines, and rows of other
        // registers in it are filtered out.
        const QVariant v = db().scalar(
            QStringLiteral("select CANTIDAD from %1 where CAJA = 'CAJA1' and CODIDBASICO = :c").arg(tablaVenta(numero)),
            {{"c", codigo}});
        return v.isValid() ? v.toDouble() : -1;
    }
    // With no row the invalid value becomes 0, unlike cantidad's -1.
    double subtotal(const QString& codigo, int numero = 1)
    {
        return db().scalar(
                   QStringLiteral("select SUBTOTAL from %1 where CAJA = 'CAJA1' and CODIDBASICO = :c").arg(tablaVenta(numero)),
                   {{"c", codigo}})
            .toDouble();
    }
    int lineas(int numero = 1) { return ventas.venta(numero).cantidadLineas(); }
};

}  // namespace

class TestIngresoVenta : public QObject {
    Q_OBJECT

private slots:
    void mismoProductoTresVeces()
    {
        Fixture f;
        f.teclear({kBarra, kBarra, kBarra});
        // Each repeated scan of the shown product folds into the pending line, and the quantity
        // box still shows "1".
        QCOMPARE(f.venta().cajas().Cantidad, "1");
        QCOMPARE(f.venta().foco(), FocoIngreso::Codigo);
        // The first Enter on an empty box writes the pending line with quantity 3 and moves focus
        // so a second Enter would totalize.
        f.teclear({""});  // writes the shown line, Enter again would totalize
        QCOMPARE(f.venta().foco(), FocoIngreso::Totalizar);
        QCOMPARE(f.lineas(), 1);
        QCOMPARE(f.cantidad(kArroz), 3.0);
        QCOMPARE(f.subtotal(kArroz), 3000.0);
        QCOMPARE(f.venta().estado().TotalAcumulado, 3000.0);
        QCOMPARE(f.venta().cajas().Total, "3000");
        QCOMPARE(f.venta().textoLineas(), "1  Productos en esta Venta");
        QVERIFY(f.prompter.entries().isEmpty());
    }

    // The three lookups: basic code, extended code, bar code.
    void buscaPorCadaCodigo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("basico") << kArroz;
        QTest::newRow("ampliado") << "11";
        QTest::newRow("barra") << kBarra;
    }
    void buscaPorCadaCodigo()
    {
        QFETCH(QString, texto);
        Fixture f;
        f.teclear({texto});
        const CajasVenta& c = f.venta().cajas();
        QCOMPARE(c.DespCodigo, kArroz);
        QCOMPARE(c.Descripcion, "Arroz");
        QCOMPARE(c.Precio, "1000");
        QCOMPARE(c.Medida, "Unidad");
        QCOMPARE(c.SubTotal, "1000");
        // The stock balance comes from insertarProducto's default stock row.
        QCOMPARE(c.Saldo, "Saldo: 10");
        QVERIFY(c.IngCodigo.isEmpty());
        QVERIFY(f.venta().estado().ProductoMostrado && f.venta().estado().LineaPendiente);
    }

    // A shown product on a line of 3 takes a signed quantity.
    void cantidadNegativa_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("queda");  // -1: no line
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("-2") << "-2" << 1.0 << QString();
        QTest::newRow("-3") << "-3" << -1.0 << QString();
        QTest::newRow("-4") << "-4" << 3.0
                            << "No puede ingresar cantidad o valor negativo mayor a la cantidad o valor de productos";
    }
    void cantidadNegativa()
    {
        QFETCH(QString, texto);
        QFETCH(double, queda);
        QFETCH(QString, mensaje);
        Fixture f;
        // "3" writes Arroz with quantity 3; scanning Arroz again shows it, so the next text is a
        // signed amount against that line.
        f.teclear({kArroz, "3", kArroz, texto});
        QCOMPARE(f.cantidad(kArroz), queda);
        QCOMPARE(f.prompter.texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        if (mensaje.isEmpty())
            QCOMPARE(f.venta().estado().TotalAcumulado, queda < 0 ? 0.0 : queda * 1000);
        QVERIFY(f.venta().cajas().IngCodigo.isEmpty());
    }

    void negativoEnProductoNuevo()
    {
        Fixture f;
        // A negative amount is refused when the product has no line yet, and nothing is stored.
        f.teclear({kArroz, "-1"});
        QCOMPARE(f.prompter.texts(), QStringList{"No puede ingresar cantidad negativa a un nuevo producto"});
        QCOMPARE(f.lineas(), 0);
    }

    // "5" is a quantity unless it is a product's extended code.
    // Back from the till after a discount, a product is added: the discount comes off the whole
    // sale, so each line's TOTAL is its SUBTOTAL again and the sums agree with the lines.
    void productoAgregadoQuitaElDescuento_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("subtotal");
        QTest::newRow("to a discounted line") << kArroz << 3000.0;
        QTest::newRow("a new line") << kExento << 2500.0;
    }
    void productoAgregadoQuitaElDescuento()
    {
        QFETCH(QString, codigo);
        QFETCH(double, subtotal);
        Fixture f;
        // Two scans and Enter store Arroz with quantity 2 and subtotal 2000, before the discount
        // is applied.
        f.teclear({kArroz, kArroz, ""});
        AplicarDescuento(f.db(), "CAJA1", 1, 2000, 155);
        // Adding Arroz gives 3 x 1000 = 3000; adding the exempt book gives 2000 + 500 = 2500.
        // Either way every DESCUENTO is reset to 0.
        f.teclear({codigo, ""});
        QSqlQuery q = f.db().exec("select sum(SUBTOTAL), sum(DESCUENTO), sum(TOTAL) from TMPVENTA where CAJA = 'CAJA1'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), subtotal);
        QCOMPARE(q.value(1).toDouble(), 0.0);
        QCOMPARE(q.value(2).toDouble(), subtotal);
        QCOMPARE(f.venta().estado().SubtotalAcumulado, subtotal);
        QCOMPARE(f.venta().estado().TotalAcumulado, subtotal);
        QCOMPARE(f.venta().cajas().Total, QString::number(subtotal));
    }

    void cincoCantidadOCodigo_data()
    {
        QTest::addColumn<bool>("esCodigo");
        QTest::newRow("cantidad") << false;
        QTest::newRow("codigo ampliado") << true;
    }
    void cincoCantidadOCodigo()
    {
        QFETCH(bool, esCodigo);
        Fixture f;
        if (esCodigo)
            test::insertarProducto(f.db(), "0005", "Pan", "Unidad", 200, 0, "5");
        f.teclear({kArroz, "5"});
        // As a code, "5" writes the pending Arroz with quantity 1 and shows Pan; as a quantity, it
        // writes Arroz x 5.
        QCOMPARE(f.cantidad(kArroz), esCodigo ? 1.0 : 5.0);
        QCOMPARE(f.venta().cajas().DespCodigo, esCodigo ? "0005" : kArroz);
        QCOMPARE(f.venta().estado().ProductoMostrado, esCodigo);
    }

    // Texts that are not a fit quantity for a pending line.
    void cantidadInvalida_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("error");
        QTest::newRow("1000") << "1000" << "Cantidad o Código no válido." << false;
        QTest::newRow("00") << "00" << "Debe ingresar cantidades distintas de 0." << false;
        QTest::newRow("texto corto") << "abc" << "'abc' no es un número válido." << true;
        // Too long for a quantity, the text is treated like "1000": a warning, not a number error.
        QTest::newRow("texto largo") << "abcdefgh" << "Cantidad o Código no válido." << false;
        // Not-a-number and infinity are no quantity, however they are spelled.
        for (const char* t : {"nan", "NaN", "-nan", "inf", "-Inf"})
            QTest::newRow(t) << t << QString("'%1' no es un número válido.").arg(t) << true;
    }
    void cantidadInvalida()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QFETCH(bool, error);
        Fixture f;
        f.teclear({kArroz, texto});
        QCOMPARE(f.prompter.texts(), QStringList{mensaje});
        // Only texts that fail to parse as numbers carry the error icon; out-of-range ones such as
        // "1000" are plain warnings.
        QCOMPARE(f.prompter.entries().first().icon == Prompter::Icon::Error, error);
        QCOMPARE(f.venta().foco(), FocoIngreso::CodigoSeleccionado);
        // After any refusal the pending line keeps its quantity of 1 and focus returns to the
        // selected code.
        QCOMPARE(f.venta().cajas().Cantidad, "1");
        QVERIFY(f.venta().estado().LineaPendiente);
        QCOMPARE(f.lineas(), 0);
    }

    void ceroDescarta()
    {
        Fixture f;
        // "0" on the shown book discards it and plays Cotizar.wav; the Arroz line already written
        // stays.
        f.teclear({kArroz, "", kExento, "0"});
        QCOMPARE(f.servicios.sonidos, QStringList{"Cotizar.wav"});
        QCOMPARE(f.lineas(), 1);
        const CajasVenta& c = f.venta().cajas();
        QVERIFY(c.DespCodigo.isEmpty() && c.Descripcion.isEmpty() && c.Precio.isEmpty());
        QCOMPARE(c.Total, "1000");
        QVERIFY(!f.venta().estado().ProductoMostrado && !f.venta().estado().LineaPendiente);
        f.teclear({""});  // nothing pending any more
        QCOMPARE(f.lineas(), 1);
        QCOMPARE(f.venta().foco(), FocoIngreso::Totalizar);
    }

    void etiquetaBalanza()
    {
        Fixture f;
        // The pending Arroz line is written before the label is handled; the label selects product
        // 1234 with quantity 1.25.
        f.teclear({kArroz, "2001234012509"});
        QCOMPARE(f.cantidad(kArroz), 1.0);  // the pending line went first
        const CajasVenta& c = f.venta().cajas();
        QCOMPARE(c.DespCodigo, kBalanza);
        QCOMPARE(c.Medida, "Kilo");
        QCOMPARE(c.Cantidad, "1,250");
        QCOMPARE(f.venta().estado().CantidadActual, 1.25);
        // 1002 x 1.25 = 1252.5, rounded to 1252.
        QCOMPARE(f.venta().estado().SubtotalLinea, 1252.0);  // 1252.5, half to even
        QCOMPARE(c.SubTotal, "1252");
        f.teclear({""});
        QCOMPARE(f.cantidad(kBalanza), 1.25);
        QCOMPARE(f.subtotal(kBalanza), 1252.0);
        // 1000 for Arroz plus 1252 for the weighed line.
        QCOMPARE(f.venta().estado().TotalAcumulado, 2252.0);
    }

    void etiquetaBalanzaInvalida()
    {
        Fixture f;
        // The label has the scale prefix but names no stored product, so it is refused and no
        // creation is offered.
        f.teclear({"2009999012509"});
        QCOMPARE(f.prompter.texts(),
                 QStringList{"Se esta reconociendo un código de barras de balanza, pero el producto no es válido..."});
        QCOMPARE(f.venta().foco(), FocoIngreso::CodigoSeleccionado);
    }

    // Seven characters are a code, never a scale label.
    void sieteCaracteresNoEsBalanza()
    {
        Fixture f;
        // Declines the creation offer, so maintenance is never opened.
        f.prompter.expectQuestion(false);
        f.teclear({"2012345"});
        QCOMPARE(f.prompter.texts(), QStringList{"¡¡ Este producto no existe  !! ¿ Desea crearlo ?"});
        QVERIFY(f.servicios.mantenidos.isEmpty());
    }

    void pesablePorCantidadYPorValor_data()
    {
        QTest::addColumn<bool>("porValor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("cantidadMostrada");
        QTest::newRow("cantidad") << false << "0.5" << "Cantidad:" << "0.5";
        QTest::newRow("cantidad con coma decimal") << false << "0,5" << "Cantidad:" << "0,5";
        // By value, 1500 pesos at 3000 per kilo gives 0.5 kg, shown as "0.50"; by quantity, the
        // box shows the text as typed.
        QTest::newRow("valor") << true << "1500" << "Valor:" << "0.50";
    }
    void pesablePorCantidadYPorValor()
    {
        QFETCH(bool, porValor);
        QFETCH(QString, texto);
        QFETCH(QString, etiqueta);
        QFETCH(QString, cantidadMostrada);
        Fixture f;
        f.ctx.VentasPorValor = porValor;
        f.teclear({kQueso});
        // A weighed product shows a blue label asking for quantity or value and writes no line
        // until one arrives.
        QCOMPARE(f.venta().cajas().Etiqueta, etiqueta);
        QVERIFY(f.venta().cajas().EtiquetaAzul);
        QVERIFY(f.venta().estado().EsperaCantidad);
        QCOMPARE(f.lineas(), 0);
        f.teclear({""});  // Enter on the empty box asks for the quantity
        QCOMPARE(f.prompter.texts(),
                 QStringList{porValor ? "Debe ingresar Valor." : "Debe ingresar cantidad."});
        f.teclear({texto});
        QCOMPARE(f.cantidad(kQueso), 0.5);
        QCOMPARE(f.subtotal(kQueso), 1500.0);
        QCOMPARE(f.venta().cajas().Cantidad, cantidadMostrada);
        QCOMPARE(f.venta().cajas().Etiqueta, "Producto:");
        QVERIFY(!f.venta().cajas().EtiquetaAzul);
        QVERIFY(!f.venta().estado().EsperaCantidad);
    }

    // A waiting weighed product refuses another code until its quantity comes.
    void pesableEsperaRechazaCodigo()
    {
        Fixture f;
        f.teclear({kQueso, kArroz});
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar cantidad."});
        QCOMPARE(f.venta().cajas().DespCodigo, kQueso);
        // Any text, not just another code, is refused until a quantity is given.
        f.teclear({"abc"});
        QCOMPARE(f.prompter.texts().last(), "Debe ingresar cantidad.");
        QCOMPARE(f.lineas(), 0);
    }

    // Every sale rounds a line amount to whole pesos, halves to even.
    void redondeoIgualEnLasTresVentas_data()
    {
        QTest::addColumn<int>("numero");
        QTest::newRow("venta 1") << 1;
        QTest::newRow("venta 2") << 2;
        QTest::newRow("venta 3") << 3;
    }
    void redondeoIgualEnLasTresVentas()
    {
        QFETCH(int, numero);
        Fixture f;
        f.ctx.Till.VentaActual = numero;
        test::insertarProducto(f.db(), "0007", "Palta", "Kilo", 1001);
        // Sale 1 stores in TMPVENTA; sales 2 and 3 use the tables tablaVenta names, and all three
        // must round alike.
        f.teclear({"0007", "0.5"});
        QCOMPARE(f.subtotal("0007", numero), 500.0);  // 500.5
        f.teclear({"0007", "1.5"});
        QCOMPARE(f.subtotal("0007", numero), 2002.0);  // 500 + 1502 (1501.5)
    }

    void alertaStockCritico_data()
    {
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("mensaje");  // empty: no alert
        QTest::newRow("bajo el minimo") << 2.0 << "Stock bajo el mínimo";
        QTest::newRow("negativo") << -1.0 << "Con stock negativo";
        QTest::newRow("sobre el minimo") << 3.0 << QString();
    }
    void alertaStockCritico()
    {
        QFETCH(double, saldo);
        QFETCH(QString, mensaje);
        Fixture f;
        f.ctx.ControlStockCritico = true;
        f.ctx.CarpetaDropBox = f.root.path() + "/dropbox";
        QDir().mkpath(f.ctx.CarpetaDropBox);
        // The trailing arguments are the stock balance and the minimum of 2, so a balance equal to
        // the minimum already counts as below it.
        test::insertarProducto(f.db(), "0008", "Aceite", "Unidad", 900, 0, {}, "780555", true, saldo, 2);
        // Show, discard with "0", show again: each showing appends one alert row.
        f.teclear({"0008", "0", "0008"});
        QFile archivo(f.ctx.CarpetaDropBox + "/AlertaStockCritico.txt");
        if (mensaje.isEmpty()) {
            QVERIFY(!archivo.exists());
            return;
        }
        QVERIFY(archivo.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList filas = QString::fromUtf8(archivo.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(filas.size(), 3);  // header and one line per showing
        QCOMPARE(filas[0], "Fecha Alerta\tCodigo Producto\tCodigo Barra\tDescripcion\tSaldo Actual\tStock Minimo\tMensaje");
        // The alert row holds today's date, code, bar code, description, balance, minimum and
        // message, tab-separated.
        QCOMPARE(filas[1], QStringList({QDate::currentDate().toString("dd/MM/yyyy"), "0008", "780555", "Aceite",
                                        QString::number(saldo), "2", mensaje})
                               .join('\t'));
        QCOMPARE(filas[2], filas[1]);
    }

    void alertaSinCarpetaNoEscribe()
    {
        Fixture f;
        f.ctx.ControlStockCritico = true;
        f.ctx.CarpetaDropBox = f.root.path() + "/no-existe";
        test::insertarProducto(f.db(), "0008", "Aceite", "Unidad", 900, 0, {}, {}, true, 0, 2);
        f.teclear({"0008"});
        // A missing folder is not created and no prompt is raised; the alert is simply skipped.
        QVERIFY(!QDir(f.ctx.CarpetaDropBox).exists());
        QVERIFY(f.prompter.entries().isEmpty());
    }

    void totalizarVentaVacia()
    {
        Fixture f;
        // A plain totalize of an empty sale warns and moves focus to Abortar.
        QVERIFY(!f.ventas.totalizar(false));
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar un producto para poder Totalizar."});
        QCOMPARE(f.venta().foco(), FocoIngreso::Abortar);

        f.prompter.clear();
        f.prompter.expectQuestion(false);
        // The quick totalize asks instead; declining leaves the sale open.
        QVERIFY(!f.ventas.totalizar(true));
        QCOMPARE(f.prompter.texts(), QStringList{"Desea terminar el ingreso de productos sin haber ingresado ninguno?"});
        QVERIFY(f.ctx.Till.ContinuarVenta);

        f.prompter.expectQuestion(true);
        // Accepting returns true and ends entry, because ContinuarVenta is cleared.
        QVERIFY(f.ventas.totalizar(true));
        QVERIFY(!f.ctx.Till.ContinuarVenta);
    }

    void totalizar_data()
    {
        QTest::addColumn<bool>("rapido");
        QTest::newRow("TOTALIZAR") << false;
        QTest::newRow("+ en TOTALIZAR") << true;
    }
    void totalizar()
    {
        QFETCH(bool, rapido);
        Fixture f;
        // Activated again after setting ImprimirBoleta.
        f.ctx.ImprimirBoleta = true;
        f.ventas.activar();
        f.teclear({kArroz, "2", kExento});  // the exempt product is still shown
        // Totalizing writes the shown book too, giving 2000 taxable and 500 exempt.
        QVERIFY(f.ventas.totalizar(rapido));
        QCOMPARE(f.lineas(), 2);
        const EstadoVenta& e = f.venta().estado();
        QCOMPARE(e.MontoAfecto, 2000.0);
        QCOMPARE(e.MontoExento, 500.0);
        QCOMPARE(e.TotalAcumulado, 2500.0);
        // Only a plain totalize marks the sale as totalized and keeps discounts to be reviewed;
        // the quick path clears RevisarDescuentos.
        QCOMPARE(f.ctx.Till.VentaTotalizada, rapido ? 0 : 1);
        QCOMPARE(f.ctx.Till.RevisarDescuentos, !rapido);
        QVERIFY(f.ctx.Till.ContinuarVenta);
        QVERIFY(f.ctx.Till.ImprimirEstaVenta);
        QVERIFY(!e.ProductoMostrado);
        // The entry boxes are cleared after totalizing.
        QVERIFY(f.venta().cajas().Total.isEmpty());
        QVERIFY(f.prompter.entries().isEmpty());
    }

    // The quantity of a waiting weighed product must come from the cashier.
    void totalizarConPesableEnEspera_data() { totalizar_data(); }
    void totalizarConPesableEnEspera()
    {
        QFETCH(bool, rapido);
        Fixture f;
        // Arroz is written by the empty Enter; Queso then waits for its quantity.
        f.teclear({kArroz, "", kQueso});
        QVERIFY(!f.ventas.totalizar(rapido));
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar cantidad."});
        QCOMPARE(f.lineas(), 1);
        QCOMPARE(f.cantidad(kQueso), -1.0);
        QVERIFY(f.venta().estado().EsperaCantidad);
        // A refused totalize leaves RevisarDescuentos at its starting value.
        QVERIFY(f.ctx.Till.RevisarDescuentos);
    }

    void abortar()
    {
        Fixture f;
        f.teclear({kArroz, "", kQueso});
        f.prompter.expectQuestion(false);
        // Declining keeps the sale open and changes nothing.
        QVERIFY(!f.ventas.abortar());
        QVERIFY(f.ctx.Till.ContinuarVenta);
        f.prompter.expectQuestion(true);
        QVERIFY(f.ventas.abortar());
        QCOMPARE(f.prompter.texts(),
                 QStringList({"Desea abortar el ingreso de productos?", "Desea abortar el ingreso de productos?"}));
        QVERIFY(!f.ctx.Till.ContinuarVenta);
        QCOMPARE(f.lineas(), 1);  // the till removes them
        const EstadoVenta& e = f.venta().estado();
        // After an accepted abort the pending and waiting flags are cleared and the label returns
        // to "Producto:".
        QVERIFY(!e.EsperaCantidad && !e.LineaPendiente && !e.ProductoMostrado);
        QCOMPARE(f.venta().cajas().Etiqueta, "Producto:");
    }

    // Closing with a product shown asks first.
    void cerrarConProductoMostrado()
    {
        Fixture f;
        f.teclear({kArroz, "", kExento});
        f.prompter.expectQuestion(false);
        // Declining keeps the shown product, so closing does not proceed.
        QVERIFY(!f.ventas.confirmarCierre());
        QCOMPARE(f.prompter.texts(), QStringList{"Desea terminar el ingreso de productos?"});
        QVERIFY(f.venta().estado().ProductoMostrado);
    }

    void cambioDeVentaConservaCadaUna()
    {
        Fixture f;
        // Switching stops at sales 1 and 3; both ends return false instead of wrapping around.
        QVERIFY(!f.ventas.cambiarVenta(-1));  // no wrap-around
        f.teclear({kArroz});
        QVERIFY(f.ventas.cambiarVenta(+1));
        QCOMPARE(f.ctx.Till.VentaActual, 2);
        // Sale 2 gets the book with quantity 2, 1000 in all, while sale 1 keeps Arroz shown and
        // not yet stored.
        f.teclear({kExento, "2"});
        QVERIFY(f.ventas.cambiarVenta(+1));
        QVERIFY(!f.ventas.cambiarVenta(+1));
        QCOMPARE(f.ctx.Till.VentaActual, 3);
        QVERIFY(f.ventas.cambiarVenta(-1) && f.ventas.cambiarVenta(-1));
        QCOMPARE(f.ctx.Till.VentaActual, 1);
        QCOMPARE(f.venta().cajas().DespCodigo, kArroz);
        QVERIFY(f.venta().estado().LineaPendiente);
        // ventasPendientes is true while any sale has something entered.
        QVERIFY(f.ventas.ventasPendientes());
        f.teclear({""});
        QCOMPARE(f.cantidad(kArroz, 1), 1.0);
        // The Arroz scanned in sale 1 never reached sale 2's table.
        QCOMPARE(f.cantidad(kArroz, 2), -1.0);
        QCOMPARE(f.cantidad(kExento, 2), 2.0);
        QCOMPARE(f.ventas.venta(2).estado().TotalAcumulado, 1000.0);
        QCOMPARE(f.ventas.venta(1).estado().TotalAcumulado, 1000.0);
    }

    void sinTresVentasNoCambia()
    {
        Fixture f;
        f.ctx.TresVentas = false;
        QVERIFY(!f.ventas.cambiarVenta(+1));
        QVERIFY(!f.ventas.cambiarVenta(-1));
        QCOMPARE(f.ctx.Till.VentaActual, 1);
    }

    // Another register's lines in the same table neither count nor let a line without
    // quantity in.
    void otraCajaNoCuenta()
    {
        Fixture f;
        f.db().exec("insert into TMPVENTA (CAJA, CODIDBASICO, CANTIDAD, SUBTOTAL, TOTAL) "
                    "values ('CAJA2', '1111', 4, 4000, 4000)");
        QVERIFY(!f.ventas.totalizar(false));
        QCOMPARE(f.prompter.texts(), QStringList{"Debe ingresar un producto para poder Totalizar."});
        f.prompter.clear();
        // A label weighing zero shows the product, and Enter refuses to store a non-positive
        // amount for a product not yet in the sale.
        f.teclear({"2001234000000", ""});  // a scale label weighing nothing
        QCOMPARE(f.prompter.texts(),
                 QStringList{"Sólo se permiten cantidades positivas a menos que el producto ya haya sido ingresado."});
        QCOMPARE(f.lineas(), 0);
        f.teclear({kArroz, ""});
        QCOMPARE(f.venta().estado().TotalAcumulado, 1000.0);
        // The other register's row is left untouched.
        QCOMPARE(f.db().scalar("select CANTIDAD from TMPVENTA where CAJA = 'CAJA2'").toDouble(), 4.0);
    }

    void productoSinStock()
    {
        Fixture f;
        // A product with no stock row is treated as a database problem: error icon and nothing
        // shown.
        f.teclear({kSinStock});
        QCOMPARE(f.prompter.texts(), QStringList{"Existen Problemas con la base. Contacte su distribuidor."});
        QCOMPARE(f.prompter.entries().first().icon, Prompter::Icon::Error);
        QVERIFY(!f.venta().estado().ProductoMostrado);
        f.prompter.clear();
        QVERIFY(!f.ventas.totalizar(false));
        QCOMPARE(f.lineas(), 0);
    }

    void codigoNoEncontrado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("letras") << "abc";
        // "9999" is numeric yet, like the other two texts, gets only the not-found message, with
        // no creation offer.
        QTest::newRow("cuatro cifras") << "9999";
        QTest::newRow("numero con letras") << "12a45";
    }
    void codigoNoEncontrado()
    {
        QFETCH(QString, texto);
        Fixture f;
        f.teclear({texto});
        QCOMPARE(f.prompter.texts(), QStringList{"Producto No Ingresado en la Base de Datos."});
        QCOMPARE(f.venta().foco(), FocoIngreso::CodigoSeleccionado);
    }

    // A numeric code not found offers creation; a product saved there is shown at once.
    void crearProductoNoEncontrado_data()
    {
        QTest::addColumn<bool>("crear");
        QTest::addColumn<bool>("grabado");
        QTest::newRow("no") << false << false;
        QTest::newRow("si, abandonado") << true << false;
        QTest::newRow("si, grabado") << true << true;
    }
    void crearProductoNoEncontrado()
    {
        QFETCH(bool, crear);
        QFETCH(bool, grabado);
        Fixture f;
        // When the row says grabado, maintenance inserts a product under bar code 55555, so the
        // lookup that follows finds 0009.
        f.servicios.mantener = [&](const QString&) {
            if (grabado)
                test::insertarProducto(f.db(), "0009", "Nuevo", "Unidad", 700, 0, {}, "55555");
            return grabado;
        };
        f.prompter.expectQuestion(crear);
        f.teclear({"55555"});
        QCOMPARE(f.prompter.texts(), QStringList{"¡¡ Este producto no existe  !! ¿ Desea crearlo ?"});
        // Maintenance is opened with an empty code when creation is accepted.
        QCOMPARE(f.servicios.mantenidos, crear ? QStringList{QString()} : QStringList{});
        QCOMPARE(f.venta().cajas().DespCodigo, grabado ? "0009" : QString());
        QCOMPARE(f.venta().foco(), grabado ? FocoIngreso::Codigo : FocoIngreso::CodigoSeleccionado);
    }

    // A numeric code found in the legacy catalogue is imported under the smallest free code,
    // then completed in product maintenance; declining the import offers creation. An import
    // that cannot be saved changes nothing: the stale row under the free code stays.
    void importarDelCatalogoLegado_data()
    {
        QTest::addColumn<bool>("importar");
        QTest::addColumn<bool>("falla");
        QTest::newRow("importa") << true << false;
        QTest::newRow("no importa") << false << false;
        QTest::newRow("no se puede grabar") << true << true;
    }
    void importarDelCatalogoLegado()
    {
        QFETCH(bool, importar);
        QFETCH(bool, falla);
        Fixture f;
        f.ctx.CarpetaValProd = f.root.path() + "/legado";
        QDir().mkpath(f.ctx.CarpetaValProd);
        // An empty MAESPRDT.DB file in CarpetaValProd stands for the legacy catalogue being
        // present; productLegado supplies its data.
        QFile tabla(f.ctx.CarpetaValProd + "/MAESPRDT.DB");
        QVERIFY(tabla.open(QIODevice::WriteOnly));
        tabla.close();
        // NUEVOPRD lists free codes, and 0100 is the smallest, so the import goes there.
        f.db().exec("delete from NUEVOPRD");
        f.db().exec("insert into NUEVOPRD (CODIDBASICO, DESCRIPCION) values ('0100', '*** DISPONIBLE ***')");
        f.db().exec("insert into NUEVOPRD (CODIDBASICO, DESCRIPCION) values ('0200', '*** DISPONIBLE ***')");
        // The trailing arguments give this product a stock of 50 and a minimum of 1, which a
        // failed import must leave in place.
        test::insertarProducto(f.db(), "0100", "Viejo", "Unidad", 1, 0, {}, {}, true, 50, 1);  // stale
        ProductoLegado p;
        p.codBarra = "7809999";
        p.descripcion = falla ? QString(60, 'x') : "Te Legado";  // wider than the column
        p.medida = "Unidad";
        p.impuesto = 0;
        // Shown as 1234 after rounding to whole pesos.
        p.precioVenta = 1234.5;
        f.servicios.legado = p;
        f.servicios.mantener = [](const QString&) { return true; };
        f.prompter.expectQuestion(importar);
        // When the import is declined, a second question offers creation, and it is declined too.
        if (!importar)
            f.prompter.expectQuestion(false);
        f.teclear({"7809999"});
        if (falla) {
            QCOMPARE(f.prompter.entries().last().icon, Prompter::Icon::Error);
            // A failed save shows an error and never opens maintenance.
            QVERIFY(f.servicios.mantenidos.isEmpty());
            QCOMPARE(f.db().scalar("select DESCRIPCION from MAESPRDT where CODIDBASICO = '0100'").toString(), "Viejo");
            QCOMPARE(f.db().scalar("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = '0100'").toDouble(), 50.0);
            QCOMPARE(f.db().scalar("select DESCRIPCION from NUEVOPRD where CODIDBASICO = '0100'").toString(),
                     "*** DISPONIBLE ***");
            return;
        }
        if (!importar) {
            QCOMPARE(f.prompter.texts().last(), "¡¡ Este producto no existe  !! ¿ Desea crearlo ?");
            QCOMPARE(f.db().scalar("select DESCRIPCION from MAESPRDT where CODIDBASICO = '0100'").toString(), "Viejo");
            return;
        }
        QCOMPARE(f.prompter.texts(), QStringList{"¡¡ Este producto no existe, pero fue encontrado  en la Base de "
                                                 "Datos Auxiliar !! ¿ Desea importarlo ?"});
        // Maintenance opens with the scanned bar code, not with the free code 0100.
        QCOMPARE(f.servicios.mantenidos, QStringList{"7809999"});
        QCOMPARE(f.venta().cajas().DespCodigo, "0100");  // shown once saved
        QCOMPARE(f.venta().cajas().Precio, "1234");       // whole pesos, half to even
        QCOMPARE(f.venta().cajas().Saldo, "Saldo: 0");
        QSqlQuery stock = f.db().exec("select MINNEGOCIO, MAXNEGOCIO, MINSALA, MAXSALA, ACTUALNEGOCIO "
                                      "from MAESTOCK where CODIDBASICO = '0100'");
        QVERIFY(stock.next());
        QCOMPARE(QList<double>({stock.value(0).toDouble(), stock.value(1).toDouble(), stock.value(2).toDouble(),
                                stock.value(3).toDouble(), stock.value(4).toDouble()}),
                 QList<double>({6, 12, 6, 12, 0}));
        QCOMPARE(f.db().scalar("select DESCRIPCION from NUEVOPRD where CODIDBASICO = '0100'").toString(), "Te Legado");
        // The imported product's extended code is set to its basic code.
        QCOMPARE(f.db().scalar("select CODIDAMPLIADO from MAESPRDT where CODIDBASICO = '0100'").toString(), "0100");
    }

    void busqueda_data()
    {
        QTest::addColumn<bool>("elegido");
        QTest::newRow("elegido") << true;
        QTest::newRow("cancelada") << false;
    }
    void busqueda()
    {
        QFETCH(bool, elegido);
        Fixture f;
        f.venta().cajas().IngCodigo = "xyz";
        if (elegido)
            f.servicios.busqueda = kExento;
        // Both outcomes clear the typed text; only a pick shows a product.
        f.venta().buscar();
        QCOMPARE(f.venta().estado().BusquedaCancelada, !elegido);
        QCOMPARE(f.venta().cajas().DespCodigo, elegido ? kExento : QString());
        QVERIFY(f.venta().cajas().IngCodigo.isEmpty());
    }

    void codigoEspecialSoloVentaUno_data() { redondeoIgualEnLasTresVentas_data(); }
    void codigoEspecialSoloVentaUno()
    {
        QFETCH(int, numero);
        Fixture f;
        f.ctx.Till.VentaActual = numero;
        f.teclear({"5301", ""});
        // Code 5301 sets the special sound flag only in sale 1.
        QCOMPARE(f.ctx.Till.SonidoEspecial, numero == 1);
    }

    // Parked lines outlive the program: a new start finds them and their sums.
    void ventaEstacionadaSobreviveReinicio()
    {
        Fixture f;
        f.teclear({kArroz, "", });
        f.ctx.Till.VentaActual = 2;
        // "3" writes the book with quantity 3, so sale 2 holds 1500.
        f.teclear({kExento, "3"});
        EstadoTill nuevo;
        // A fresh EstadoTill and a second IngresoVentas stand for a restart; activation rebuilds
        // the sums from the stored rows.
        f.ctx.Till = nuevo;
        f.ctx.Till.VentaActual = 1;
        IngresoVentas otra(f.ctx, f.servicios);
        otra.activar();
        QCOMPARE(f.ctx.Till.Ventas[0].TotalAcumulado, 1000.0);
        QCOMPARE(f.ctx.Till.Ventas[1].TotalAcumulado, 1500.0);
        QCOMPARE(otra.venta(2).cajas().Total, "1500");
        QVERIFY(otra.ventasPendientes());
    }

    // A database failure is told the same way in every sale, and nothing changes.
    void falloDeBaseSeInforma_data() { redondeoIgualEnLasTresVentas_data(); }
    void falloDeBaseSeInforma()
    {
        QFETCH(int, numero);
        Fixture f;
        f.ctx.Till.VentaActual = numero;
        f.teclear({kArroz});
        // With the database closed, writing the pending Arroz line fails on the next scan.
        f.db().close();
        f.teclear({kExento});
        // Exactly one error prompt, and the line stays pending.
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries().first().icon, Prompter::Icon::Error);
        QVERIFY(f.venta().estado().LineaPendiente);
        f.prompter.clear();
        QVERIFY(!f.ventas.totalizar(false));
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries().first().icon, Prompter::Icon::Error);
        QCOMPARE(f.ctx.Till.VentaTotalizada, 0);
    }

    // A scan is whole: when writing the previous line fails, that line stays pending and
    // shown, nothing is stored and the screen is told once, after the step, what it shows.
    void escaneoQueFallaNoDejaNada()
    {
        Fixture f;
        f.teclear({kArroz});
        // This check refuses positive quantities, so storing the pending Arroz line fails.
        f.db().exec("alter table TMPVENTA add constraint CK_PRUEBA check (CANTIDAD < 0)");
        int mostrado = 0;
        // The callback counts screen refreshes; it runs once per step, even when the step fails.
        f.venta().enter(kExento, [&] { ++mostrado; });
        QCOMPARE(f.prompter.entries().size(), 1);
        QCOMPARE(f.prompter.entries().first().icon, Prompter::Icon::Error);
        QCOMPARE(mostrado, 1);
        QCOMPARE(f.lineas(), 0);
        QVERIFY(f.venta().estado().LineaPendiente);
        QCOMPARE(f.venta().estado().CodigoActual, kArroz);
        QCOMPARE(f.venta().estado().TotalAcumulado, 0.0);
        // The failed step rolls back to the earlier screen: Arroz is still shown and nothing is
        // added to the total.
        QCOMPARE(f.venta().cajas().DespCodigo, kArroz);

        f.db().exec("alter table TMPVENTA drop constraint CK_PRUEBA");
        f.prompter.clear();
        // Once the constraint is dropped, the same scan stores Arroz and shows the book.
        f.venta().enter(kExento, [&] { ++mostrado; });
        QVERIFY(f.prompter.entries().isEmpty());
        QCOMPARE(mostrado, 2);
        QCOMPARE(f.cantidad(kArroz), 1.0);
        QCOMPARE(f.venta().cajas().DespCodigo, kExento);
        QCOMPARE(f.venta().estado().TotalAcumulado, 1000.0);
    }

    void casillasImprimirYRegistrar()
    {
        Fixture f;
        const auto ini = [&](const QString& clave) {
            IniFile i(f.ctx.root.configIni());
            i.load();
            // Both settings persist in section "Imagen" of the config INI as "S" or "N".
            return i.value("Imagen", clave);
        };
        f.ventas.setImprimir(true);
        // Turning printing on forces registering on and locks its checkbox.
        QVERIFY(f.ventas.registrar() && !f.ventas.registrarHabilitado());
        QVERIFY(f.ctx.ImprimirBoleta && f.ctx.RegistrarBoleta);
        QCOMPARE(ini("Imp"), "S");
        QCOMPARE(ini("GrabaBol"), "S");
        f.ventas.setRegistrar(false);  // locked while printing
        QVERIFY(f.ventas.registrar());
        f.ventas.setImprimir(false);
        QCOMPARE(ini("Imp"), "N");
        // Turning printing off unlocks the checkbox but leaves registering on.
        QVERIFY(f.ventas.registrarHabilitado() && f.ventas.registrar());
        f.ventas.setRegistrar(false);
        QCOMPARE(ini("GrabaBol"), "N");
        QVERIFY(!f.ctx.RegistrarBoleta);
    }
};

QTEST_GUILESS_MAIN(TestIngresoVenta)
#include "tst_ingresoventa.moc"
