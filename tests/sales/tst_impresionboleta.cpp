/*
 * Tests receipt printing. The paged text receipt (BoletaTexto, with a page length) and the
 * continuous one (BoletaTextoLarga) are checked byte for byte against golden files and line by
 * line. LeerBoleta is checked reading a registered operation from the database. ImprimirBoleta,
 * ReimprimirBoleta and VerBoleta are checked against a port file or a report template, with
 * template output captured by SalidaGrabada. The IMPBOLETA layout is saved, read back and turned
 * into a test page. venta builds synthetic receipts, lineas splits printer bytes back into CR-LF
 * lines, and the Venta fixture seeds a temporary database holding operation 77.
 */
#include "TestSupport.h"
#include "SalidaGrabada.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "reports/Informe.h"
#include "sales/ImpresionBoleta.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace abarrix;

namespace {

// Every printer command these tests look for starts with this byte: the code page prefix ESC t 2,
// the page opener ESC C plus one byte, and the closing ESC f.
const QByteArray kEsc("\x1b");
// Compared verbatim with the prompter's recorded text, so the doubled spaces and marks must match
// what the printing code emits.
const QString kFaltaImpresora =
    QStringLiteral("¡¡ Falta conectar la impresora de boletas  o Desactive la  casilla Imprimir Boleta !!");

// A sale of `n` lines: varied quantities, prices and descriptions; every third line exempt.
DatosBoleta venta(int n, const QString& descripcion = {}, double precio = 0)
{
    DatosBoleta b;
    b.nroBoleta = QStringLiteral("10234");
    b.fecha = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 42));
    for (int i = 0; i < n; ++i) {
        LineaBoleta l;
        l.codigo = QString::number(1000 + i);
        l.descripcion = descripcion.isEmpty() ? QStringLiteral("PRODUCTO %1").arg(i + 1) : descripcion;
        // Odd indices get 1.5, which exercises the decimal quantity format "01,50" next to the
        // whole "02,00".
        l.cantidad = i % 2 ? 1.5 : 2;
        // A precio of 0 means "use the 990 + 10·i sequence"; any nonzero argument gives every line
        // the same price.
        l.precio = precio ? precio : 990 + 10 * i;
        // Each line total is rounded on its own, so b.total is the sum of the rounded amounts that
        // the receipt prints.
        l.total = money::round(l.cantidad * l.precio);
        l.exento = i % 3 == 2;
        b.lineas.append(l);
        b.total += l.total;
    }
    // Subtotal starts equal to total; tests model a discount by lowering total alone, as
    // boletaLargaSinRelleno does.
    b.subtotal = b.total;
    return b;
}

QString goldenPath(const QString& nombre)
{
    // Golden files live in the source tree named after the data row's `nombre`, so
    // ABARRIX_SOURCE_DIR must point at the checkout.
    return qEnvironmentVariable("ABARRIX_SOURCE_DIR") + QStringLiteral("/tests/sales/golden/") + nombre
           + QStringLiteral(".bin");
}

// The receipt's lines as the printer gets them, without the code page selection.
QList<QByteArray> lineas(const QByteArray& bytes)
{
    QByteArray cuerpo = bytes;
    // Only a prefix at the very start is removed; every other ESC sequence stays inside its own
    // line so tests can compare it.
    if (cuerpo.startsWith(kEsc + "t\x02"))
        cuerpo.remove(0, 3);
    QList<QByteArray> partes = cuerpo.split('\n');
    // A receipt ending in LF leaves an empty last element after split, which would otherwise count
    // as an extra line.
    if (!partes.isEmpty() && partes.last().isEmpty())
        partes.removeLast();
    for (QByteArray& p : partes) {
        if (!p.endsWith('\r'))
            qWarning("line without CR");
        // Drops the CR that ends each printer line, so expectations are written without it.
        p.chop(1);
    }
    return partes;
}

// Members are built in declaration order, and each uses the ones above it: the database file sits
// under the temporary root, and the context takes root, database and prompter.
struct Venta {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/boleta.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};

    Venta()
    {
        Database& db = base.db();
        // Product 0002 has IMPUESTO 2, which LeerBoleta reads as exempt; 0001 is taxable.
        db.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, IMPUESTO, PRECIOVENTA) values ('0001', 'PAN AMASADO', 0, 1200)");
        db.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, IMPUESTO, PRECIOVENTA) values ('0002', 'HUEVOS DE CAMPO', 2, 250)");
        db.exec("insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA, SUBTOTAL, DESCUENTO, TOTAL, NRODOC) "
                "values (77, 0, '2026-03-07 09:05:00', 3700, 100, 3600, 501)");
        // The line discount of 100 on the bread makes its line total 2400 - 100 = 2300, while the
        // operation's TOTAL of 3600 already includes it.
        db.exec("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, SUBTOTAL, DESCUENTO) values (77, '0001', 2, 1200, 2400, 100)");
        db.exec("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, SUBTOTAL, DESCUENTO) values (77, '0002', 5, 250, 1250, 0)");
        // This BOLETAS row gives operation 77 the receipt number 8123, which takes precedence over
        // the operation's NRODOC 501.
        db.exec("insert into BOLETAS (BOLETA, FECHA, MONTO, CAJA, NROOPER) values (8123, '2026-03-07 09:05:00', 3600, 'CAJA1', 77)");
        ctx.CajaActual = "CAJA1";
        ctx.NombreLocal = "Almacén Doña Rosa";
        ctx.DireccionLocal = "Pasaje Ñuble 12";
        ctx.UsuarioActual = "ANA";
        // LargoBoleta 2 is the page length used when printing to the port;
        // imprimeEnElPuertoYReimprime compares with BoletaTexto(..., 2) for that reason.
        ctx.CopiasBoleta = 2;
        ctx.LargoBoleta = 2;
        // The template tests need the VtaConta*.rpt files installed under the data root.
        reports::instalarPlantillas(root.root());
    }
};

using test::SalidaGrabada;

}  // namespace

class TestImpresionBoleta : public QObject {
    Q_OBJECT
private slots:
    void bytesDeLaBoleta_data();
    void bytesDeLaBoleta();
    void paginaDeTresLineasSeRellena();
    void ventaLargaContinuaYSumaTodo();
    void largoDesconocidoNoImprime();
    void castellanoEnCp850();
    void boletaLargaSinRelleno();
    void leeLaOperacionRegistrada();
    void productoFaltanteEsErrorDeLectura();
    void imprimeEnElPuertoYReimprime();
    void boletaConPlantillaConCopias();
    void paginaDePrueba();
};

// A `tipo` of "1" selects the paged format with `largo`; any other value selects the continuous
// format with `decimales`. Line counts sit just under, at or over a page's capacity; for example,
// 7 lines fill a page of length 1 and 9 overflow it.
void TestImpresionBoleta::bytesDeLaBoleta_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("largo");
    QTest::addColumn<bool>("decimales");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<QString>("descripcion");
    QTest::addColumn<double>("precio");

    QTest::newRow("corta, largo 1") << "largo1_corta" << "1" << 1 << false << 3 << "" << 0.0;
    QTest::newRow("justo llena, largo 1") << "largo1_llena" << "1" << 1 << false << 7 << "" << 0.0;
    QTest::newRow("desborde, largo 1") << "largo1_desborde" << "1" << 1 << false << 9 << "" << 0.0;
    QTest::newRow("corta, largo 2") << "largo2_corta" << "1" << 2 << false << 3 << "" << 0.0;
    QTest::newRow("justo llena, largo 3") << "largo3_llena" << "1" << 3 << false << 17 << "" << 0.0;
    QTest::newRow("corta, largo 4") << "largo4_corta" << "1" << 4 << false << 2 << "" << 0.0;
    QTest::newRow("desborde, largo 4") << "largo4_desborde" << "1" << 4 << false << 41 << "" << 0.0;
    QTest::newRow("sin líneas, largo 2") << "largo2_vacia" << "1" << 2 << false << 0 << "" << 0.0;
    QTest::newRow("descripción larga") << "descripcion_larga" << "1" << 2 << false << 2 << "AZÚCAR FLOR IANSA 1KG" << 0.0;
    QTest::newRow("precio ancho") << "precio_ancho" << "1" << 2 << false << 2 << "" << 1234567.0;
    QTest::newRow("larga sin decimales") << "larga_enteros" << "2" << 0 << false << 9 << "" << 0.0;
    QTest::newRow("larga con decimales") << "larga_decimales" << "2" << 0 << true << 9 << "" << 0.0;
}

void TestImpresionBoleta::bytesDeLaBoleta()
{
    QFETCH(QString, nombre);
    QFETCH(QString, tipo);
    QFETCH(int, largo);
    QFETCH(bool, decimales);
    QFETCH(int, lineas);
    QFETCH(QString, descripcion);
    QFETCH(double, precio);

    const DatosBoleta b = venta(lineas, descripcion, precio);
    // Both formats are built from the same synthetic sale, so a golden mismatch comes from the
    // layout, not from the data.
    const QByteArray bytes = tipo == "1" ? BoletaTexto(b, largo) : BoletaTextoLarga(b, decimales);
    QFile golden(goldenPath(nombre));
    // With ABARRIX_UPDATE_GOLDEN set, the current output is written first, so the comparison below
    // passes and only records new expectations.
    if (qEnvironmentVariableIsSet("ABARRIX_UPDATE_GOLDEN")) {
        QVERIFY(golden.open(QIODevice::WriteOnly));
        golden.write(bytes);
        golden.close();
    }
    // The file name appears in the failure message, which shows a missing golden file at once.
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
    QCOMPARE(bytes, golden.readAll());
}

void TestImpresionBoleta::paginaDeTresLineasSeRellena()
{
    // At length 2 a page holds 12 product rows, so 3 products leave 9 padding lines.
    const QList<QByteArray> l = lineas(BoletaTexto(venta(3), 2));
    // ESC C 16, N.Bol, Fecha, 3 products, 9 blanks, two totals, ESC f.
    QCOMPARE(l.size(), 1 + 2 + 3 + 9 + 2 + 1);
    QCOMPARE(l[0], kEsc + "C\x10");
    QCOMPARE(l[1], QByteArray(" N.Bol : 10234"));
    QCOMPARE(l[2], QByteArray(" Fecha :07 marzo 2026 Hora:09:05"));
    QCOMPARE(l[3], QByteArray(" 02,00 PRODUCTO 1      990   1980"));
    QCOMPARE(l[4], QByteArray(" 01,50 PRODUCTO 2     1000   1500"));
    // The third product, at index 5, is not checked here; indices 6 to 14 are the padding lines,
    // each a single space.
    for (int i = 6; i < 15; ++i)
        QCOMPARE(l[i], QByteArray(" "));
    // Line 3 is exempt: taxable 1980 + 1500.
    QCOMPARE(l[15], QByteArray(" Total Afecto $:   3.480"));
    // 5500 is the sum of all three lines, formatted with thousands dots and right-justified to 8
    // characters.
    QCOMPARE(l[16], QByteArray(" A Pagar       :   5.500"));
    QCOMPARE(l[17], kEsc + "f");
}

void TestImpresionBoleta::ventaLargaContinuaYSumaTodo()
{
    const DatosBoleta b = venta(9);
    // Length 1 holds 7 products per page, so 9 products need a second page holding products 8 and
    // 9 plus 5 padding lines.
    const QList<QByteArray> l = lineas(BoletaTexto(b, 1));
    // Two pages of 1 + 2 + 7 + 2 + 1 lines each.
    QCOMPARE(l.size(), 26);
    // Page 2 opens at index 13 (13 lines per page) with a different byte after ESC C than page 1's
    // 16.
    QCOMPARE(l[13], kEsc + "C\x11");
    // The text is written here in UTF-8, and its ú is swapped for the CP850 byte that the printer
    // output carries.
    QCOMPARE(l[10], QByteArray(" Continúa en la hoja siguiente").replace("\xc3\xba", "\xa3"));
    QCOMPARE(l[11], QByteArray(" Hoja 1 de 2"));
    // Product 8 is index 7: quantity 1.5, price 990 + 70 = 1060, total 1590.
    QCOMPARE(l[16], QByteArray(" 01,50 PRODUCTO 8     1060   1590"));
    QCOMPARE(l[17], QByteArray(" 02,00 PRODUCTO 9     1070   2140"));
    // The totals cover all nine lines, not the first seven.
    QCOMPARE(l[24], QByteArray(" A Pagar       :") + money::formatThousands(b.total).rightJustified(8).toLatin1());
    QCOMPARE(l[23], QByteArray(" Total Afecto $:") + money::formatThousands(b.afecto()).rightJustified(8).toLatin1());
}

void TestImpresionBoleta::largoDesconocidoNoImprime()
{
    // Only lengths that have a layout produce bytes; 0 and 5 both give an empty result, so nothing
    // is sent to the printer.
    QVERIFY(BoletaTexto(venta(3), 0).isEmpty());
    QVERIFY(BoletaTexto(venta(3), 5).isEmpty());
}

void TestImpresionBoleta::castellanoEnCp850()
{
    const QByteArray bytes = BoletaTexto(venta(1, QStringLiteral("ÑANDÚ ÁÉÍÓáéíóúñü¿¡€")), 2);
    QVERIFY(bytes.startsWith(kEsc + "t\x02"));
    // Accented capitals and small letters each map to a single byte, so the 12-character
    // description stays 12 bytes wide.
    QVERIFY(bytes.contains(QByteArray("\xa5" "AND\xe9 \xb5\x90\xd6\xe0\xa0\x82" " ")));
    // Cut at 12 characters, so the rest never reaches the printer.
    QVERIFY(!bytes.contains('\xa4'));
    // The description starts at column 7, after " 02,00 "; the third character has no CP850 byte
    // and comes out as '?'.
    QCOMPARE(lineas(BoletaTexto(venta(1, QStringLiteral("Ñ¿€xxxxxxxxxxxxx")), 2))[3].mid(7, 3), QByteArray("\xa5\xa8?"));
}

void TestImpresionBoleta::boletaLargaSinRelleno()
{
    // Totals: 1980 + 1500 + 2020 + 1530 = 7030, lowered to 6930 by the hidden discount; the exempt
    // line is 2020.
    DatosBoleta b = venta(4);
    b.total -= 100;  // a discount the lines do not show
    const QList<QByteArray> enteros = lineas(BoletaTextoLarga(b, false));
    // Unlike the paged format, no padding lines follow the four products.
    QCOMPARE(enteros.size(), 1 + 2 + 4 + 2 + 1);
    // A weighed quantity keeps its decimals even where amounts are whole: 1.5 kg is no "2".
    QCOMPARE(enteros[3], QByteArray(" 2 PRODUCTO 1      990   1980"));
    QCOMPARE(enteros[4], QByteArray(" 01,50 PRODUCTO 2     1000   1500"));
    // In this format "A Pagar" comes before "Total Afecto", the reverse of the paged order, and it
    // uses the discounted total.
    QCOMPARE(enteros[7], QByteArray(" A Pagar       :") + money::formatThousands(b.total).rightJustified(8).toLatin1());
    // Taxable amount = discounted total - exempt line: 6930 - 2020 = 4910.
    QCOMPARE(enteros[8], QByteArray(" Total Afecto $:") + money::formatThousands(b.total - 2020).rightJustified(8).toLatin1());
    // With decimals on, the fractional quantity line prints the same as without them.
    QCOMPARE(lineas(BoletaTextoLarga(b, true))[4], QByteArray(" 01,50 PRODUCTO 2     1000   1500"));
}

void TestImpresionBoleta::leeLaOperacionRegistrada()
{
    Venta v;
    const DatosBoleta b = LeerBoleta(v.base.db(), 77);
    QCOMPARE(b.nroBoleta, QString("8123"));
    // FECHA has no seconds, so the time is 09:05:00.
    QCOMPARE(b.fecha, QDateTime(QDate(2026, 3, 7), QTime(9, 5)));
    QCOMPARE(b.total, 3600.0);
    QCOMPARE(b.descuento, 100.0);
    QCOMPARE(b.lineas.size(), 2);
    QCOMPARE(b.lineas[0].descripcion, QString("PAN AMASADO"));
    // The line total subtracts the line discount: 2400 - 100.
    QCOMPARE(b.lineas[0].total, 2300.0);
    QCOMPARE(b.lineas[1].exento, true);
    QCOMPARE(b.exento(), 1250.0);
    // Taxable = total - exempt = 3600 - 1250; the operation discount is already inside the 3600.
    QCOMPARE(b.afecto(), 2350.0);

    // Without a BOLETAS row the operation's document number is the receipt number.
    v.base.db().exec("delete from BOLETAS");
    QCOMPARE(LeerBoleta(v.base.db(), 77).nroBoleta, QString("501"));
}

void TestImpresionBoleta::productoFaltanteEsErrorDeLectura()
{
    Venta v;
    // With 0002 gone, operation 77 has a line without a product, and operation 78 does not exist
    // at all; both must raise the same ErrorBoleta.
    v.base.db().exec("delete from MAESPRDT where CODIDBASICO = '0002'");
    for (int op : {77, 78}) {
        try {
            LeerBoleta(v.base.db(), op);
            QFAIL("no error");
        } catch (const ErrorBoleta& e) {
            QCOMPARE(e.mensaje(), QString("Error en lectura Base Temporal. Contacte Distribuidor."));
        }
    }
    SalidaGrabada salida;
    v.ctx.TipoBoleta = "1";
    v.ctx.PuertoBoleta = v.root.path() + "/boleta.prn";
    // A read failure stops printing before the port is opened, so the port file is never created
    // and the error message reaches the prompter once.
    QVERIFY(!ImprimirBoleta(v.ctx, {77, 1, {}}, salida));
    QCOMPARE(v.prompter.texts(), QStringList{"Error en lectura Base Temporal. Contacte Distribuidor."});
    QVERIFY(!QFile::exists(v.ctx.PuertoBoleta));
}

void TestImpresionBoleta::imprimeEnElPuertoYReimprime()
{
    Venta v;
    SalidaGrabada salida;
    v.ctx.TipoBoleta = "1";
    // The port sits in a directory that does not exist, so opening it fails and the cashier is
    // asked to connect the printer.
    v.ctx.PuertoBoleta = v.root.path() + "/no/existe/lp0";
    QVERIFY(!ImprimirBoleta(v.ctx, {77, 1, "8123"}, salida));
    QCOMPARE(v.prompter.texts(), QStringList{kFaltaImpresora});
    // The sale stays registered: printed again once the printer is there.
    QCOMPARE(v.base.db().scalar("select count(*) from TRXSOPER where NROOPERACION = 77").toInt(), 2);
    v.ctx.PuertoBoleta = v.root.path() + "/lp0";
    // Reprinting reads operation 77 again and writes the paged receipt at LargoBoleta to the port
    // file.
    QVERIFY(ReimprimirBoleta(v.ctx, 77, salida));
    QFile puerto(v.ctx.PuertoBoleta);
    QVERIFY(puerto.open(QIODevice::ReadOnly));
    QCOMPARE(puerto.readAll(), BoletaTexto(LeerBoleta(v.base.db(), 77), 2));
    puerto.close();

    // A plain file as port grows with each receipt; the till's receipt number wins over the stored one.
    v.ctx.TipoBoleta = "2";
    // Type "2" writes the continuous format after the bytes already in the file; mid() below skips
    // the first receipt's length.
    QVERIFY(ImprimirBoleta(v.ctx, {77, 1, "9999"}, salida));
    QVERIFY(puerto.open(QIODevice::ReadOnly));
    const QByteArray larga = puerto.readAll().mid(BoletaTexto(LeerBoleta(v.base.db(), 77), 2).size());
    // Only the first 5 bytes are compared, because this receipt carries 9999 rather than the
    // stored number.
    QVERIFY(larga.startsWith(BoletaTextoLarga(LeerBoleta(v.base.db(), 77), false).left(5)));
    QVERIFY(larga.contains(" N.Bol : 9999\r\n"));
    QVERIFY(larga.contains(" A Pagar       :   3.600\r\n"));
    QVERIFY(larga.contains(" Total Afecto $:   2.350\r\n"));
    QCOMPARE(v.prompter.texts().size(), 1);
    // Text receipts go straight to the port, so nothing is recorded as printed through the report
    // output.
    QVERIFY(salida.impresos.isEmpty());
}

void TestImpresionBoleta::boletaConPlantillaConCopias()
{
    Venta v;
    SalidaGrabada salida;
    v.ctx.TipoBoleta = "0";
    // With the second value 2, the document comes from VtaConta2.rpt and is printed once with 2
    // recorded as its copies.
    QVERIFY(ImprimirBoleta(v.ctx, {77, 2, "8123"}, salida));
    QCOMPARE(salida.impresos.size(), 1);
    QCOMPARE(salida.copias, QList<int>{2});
    const reports::Documento& d = salida.impresos.first();
    QVERIFY(d.archivo.endsWith("/VtaConta2.rpt"));
    // Line totals appear with thousands dots ("2.300"), while total, taxable and discount appear
    // as bare numbers.
    for (const char* texto : {"Almacén Doña Rosa", "Pasaje Ñuble 12", "8123", "ANA", "CAJA1", "PAN AMASADO",
                              "HUEVOS DE CAMPO", "2.300", "3600", "2350", "100"})
        QVERIFY2(d.html.contains(QString::fromUtf8(texto)), texto);

    // The receipts menu shows it in the preview, whatever the receipt type.
    v.ctx.TipoBoleta = "1";
    // The preview always uses VtaConta.rpt and records to vistos, leaving the printed list at one.
    QVERIFY(VerBoleta(v.ctx, 77, salida));
    QCOMPARE(salida.vistos.size(), 1);
    QVERIFY(salida.vistos.first().archivo.endsWith("/VtaConta.rpt"));
    QVERIFY(salida.vistos.first().html.contains("PAN AMASADO"));
    QCOMPARE(salida.impresos.size(), 1);
    v.ctx.TipoBoleta = "0";

    // A missing template is named in the message; nothing is printed.
    QFile::remove(reports::rutaPlantilla(v.root.root(), "VtaConta3.rpt"));
    // Value 3 asks for VtaConta3.rpt, which was just removed, so printing fails and the printed
    // list stays at one entry.
    QVERIFY(!ImprimirBoleta(v.ctx, {77, 3, "8123"}, salida));
    QCOMPARE(salida.impresos.size(), 1);
    QCOMPARE(v.prompter.texts().size(), 1);
    QVERIFY(v.prompter.texts().first().contains("VtaConta3.rpt"));
}

void TestImpresionBoleta::paginaDePrueba()
{
    Venta v;
    QMap<QString, QString> valores;
    int n = 10;
    for (const QString& c : columnasImpBoleta())
        valores.insert(c, QString::number(n += 10));
    // Product rows start at vertical 400 and step 25, as textos[9], [14] and [20] show for rows 1
    // to 3.
    valores["POSPRODH"] = "400";
    valores["DISPRODH"] = "25";
    grabarImpBoleta(v.base.db(), valores);
    valores["FUENTE"] = "Arial";
    // A second save replaces the single IMPBOLETA row instead of adding one; non-numeric text such
    // as a font name is kept as given.
    grabarImpBoleta(v.base.db(), valores);
    QCOMPARE(v.base.db().scalar("select count(*) from IMPBOLETA").toInt(), 1);
    const QMap<QString, QString> leidos = leerImpBoleta(v.base.db());
    QCOMPARE(leidos, valores);

    const QList<TextoEnPosicion> textos = paginaPruebaImpBoleta(leidos, QDate(2026, 12, 13));
    // 9 header texts, then 3 product rows of 4 texts each; row 2 starts at index 13 and row 3 at
    // index 17.
    QCOMPARE(textos.size(), 9 + 3 * 4);
    QCOMPARE(textos[0], (TextoEnPosicion{leidos["NROBOLETAH"].toInt(), leidos["NROBOLETAV"].toInt(), "12304"}));
    QCOMPARE(textos[1], (TextoEnPosicion{leidos["FECHAH"].toInt(), leidos["FECHAV"].toInt(), "13 diciembre 26"}));
    QCOMPARE(textos[8].texto, QString("OPERACION"));
    QCOMPARE(textos[9], (TextoEnPosicion{leidos["CANTIDADH"].toInt(), 400, "Cantidad"}));
    QCOMPARE(textos[14], (TextoEnPosicion{leidos["DESCRIPCIONH"].toInt(), 425, "Descripcion producto 2"}));
    QCOMPARE(textos[20], (TextoEnPosicion{leidos["SUBTOTALH"].toInt(), 450, "Subtotal"}));
}

QTEST_GUILESS_MAIN(TestImpresionBoleta)
#include "tst_impresionboleta.moc"
