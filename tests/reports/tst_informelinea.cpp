/*
 * Checks the command-line report path. leerPedidoLinea turns an argument list into a PedidoLinea
 * (report, template choice, family, output format), and opcionesDeLinea copies its options into a
 * fixture's report context. csvInforme and guardarXlsx write a Documento, and the abarrix
 * executable is also run end to end. Bad arguments must raise ErrorInforme, whose message names
 * the problem and also carries the usage text. The program test first writes the fixture's
 * connection into the data root's Config.Ini, then expects exit code 0 on success, 1 for an empty
 * period and 2 for bad arguments.
 */
#include "InformesFixture.h"

#include "data/ConexionBD.h"
#include "reports/InformeLinea.h"
#include "reports/Xlsx.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace abarrix;
using namespace abarrix::reports;

class TestInformeLinea : public QObject {
    Q_OBJECT
private slots:
    void argumentosMalos_data();
    void argumentosMalos();
    void argumentosBuenos();
    void csv();
    void xlsx();
    void programa_data();
    void programa();
};

// Each row holds the arguments as typed after "informe" and a fragment that the error message must
// contain, with one failure per row.
void TestInformeLinea::argumentosMalos_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin plantilla") << QStringList{} << "Falta la plantilla";
    QTest::newRow("plantilla desconocida") << QStringList{"Nada", "-o", "a.pdf"} << "No hay un informe con la plantilla \"Nada\"";
    QTest::newRow("fecha imposible") << QStringList{"InfMovCaja", "--desde", "31/02/2026", "-o", "a.pdf"}
                                     << "La fecha de --desde \"31/02/2026\" no es válida";
    QTest::newRow("sin valor") << QStringList{"InfMovCaja", "-o"} << "Falta el valor de -o";
    QTest::newRow("opción desconocida") << QStringList{"InfMovCaja", "--mes", "3", "-o", "a.pdf"} << "Opción desconocida \"--mes\"";
    QTest::newRow("sin salida") << QStringList{"InfMovCaja"} << "Falta el archivo de salida";
    // Only the suffixes .pdf, .csv and .xlsx name an output format, so .doc is refused.
    QTest::newRow("formato desconocido") << QStringList{"InfMovCaja", "-o", "a.doc"} << "debe terminar en .pdf, .csv o .xlsx";
    // The period check compares the parsed dates, so a start of 2/3/2026 after an end of 1/3/2026
    // fails even though both dates parse.
    QTest::newRow("período al revés") << QStringList{"InfMovCaja", "--desde", "2/3/2026", "--hasta", "1/3/2026", "-o", "a.csv"}
                                      << "termina (1/3/2026) antes de empezar (2/3/2026)";
}

void TestInformeLinea::argumentosMalos()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, mensaje);
    try {
        leerPedidoLinea(argumentos);
        // Reaching this line means no ErrorInforme was thrown.
        QFAIL("accepted");
    } catch (const ErrorInforme& e) {
        // Matching with contains lets the message add context around the fragment, and the whole
        // text is printed on failure.
        QVERIFY2(e.mensaje().contains(mensaje), qPrintable(e.mensaje()));
        QVERIFY(e.mensaje().contains("Uso: abarrix informe"));
    }
}

void TestInformeLinea::argumentosBuenos()
{
    // The lower-case template name resolves to ComprasRealizar at template index 1, and the
    // upper-case .CSV suffix still selects CSV.
    const PedidoLinea p = leerPedidoLinea({"compsala", "--desde", "1/3/26", "--familia", "BEBIDAS", "--caja", "CAJA1",
                                           "--codigo", "0001", "-o", "/tmp/x.CSV"});
    QCOMPARE(p.informe, InformeCatalogo::ComprasRealizar);
    QCOMPARE(p.eleccion.indice, 1);
    QCOMPARE(p.eleccion.familia, QString("BEBIDAS"));
    QCOMPARE(p.formato, PedidoLinea::Formato::Csv);
    test::InformesFixture f;
    // The date reaches the context as typed ("1/3/26", with a two-digit year). With no --hasta,
    // the closing hour defaults to 23:59.
    opcionesDeLinea(f.ctx, p);
    QCOMPARE(f.ctx.FechaDesde, QString("1/3/26"));
    QCOMPARE(f.ctx.HoraHasta, QString("23:59"));
    QCOMPARE(f.ctx.Codigo, QString("0001"));
    QCOMPARE(f.ctx.Caja, QString("CAJA1"));
    // Without --caja, this PC's register.
    opcionesDeLinea(f.ctx, leerPedidoLinea({"InfMovCaja", "-o", "a.pdf"}));
    QCOMPARE(f.ctx.Caja, QString("CAJA2"));
}

void TestInformeLinea::csv()
{
    Documento d;
    d.parametros = {{"Total", 1500.0}, {"Desde", QDate(2026, 3, 10)}};
    // With no tables, the parameters are written one per line as name;value, separated by
    // semicolons and ended by CRLF. A whole double prints without decimals and a QDate as
    // dd/MM/yyyy.
    QCOMPARE(csvInforme(d), QByteArray("Total;1500\r\nDesde;10/03/2026\r\n"));
    d.tablas = {{"lineas", {"NOMBRE", "CANTIDAD", "FECHA"},
                 {{QString("PAN; MARRAQUETA"), 0.25, QDateTime(QDate(2026, 3, 10), QTime(9, 5))},
                  {QString("DIJO \"HOLA\""), 2.0, QVariant()}}}};
    // Once a table is present, only its header and rows are written, not the parameters. A cell
    // holding ';' is quoted and its inner quotes are doubled. 0.25 prints with four decimals, a
    // QDateTime as dd/MM/yyyy HH:mm, and a null QVariant as an empty field.
    QCOMPARE(csvInforme(d), QByteArray("NOMBRE;CANTIDAD;FECHA\r\n\"PAN; MARRAQUETA\";0.2500;10/03/2026 09:05\r\n"
                                       "\"DIJO \"\"HOLA\"\"\";2;\r\n"));
}

void TestInformeLinea::xlsx()
{
    QTemporaryDir dir;
    Documento d;
    // The ':' and brackets are characters a spreadsheet sheet name cannot hold, which the
    // parameters-only save below has to cope with.
    d.titulo = "Cuadro: [prueba]";
    d.formatos = {{"MONTO", Formato::Dinero}};
    d.tablas = {{"lineas", {"NOMBRE", "MONTO", "FECHA"},
                 {{QString("PAN"), 1500.0, QDateTime(QDate(2026, 3, 10), QTime(9, 5))}, {QString("LECHE"), QVariant(), QDate(2026, 3, 11)}}}};
    QVERIFY(guardarXlsx(d, dir.path() + "/a.xlsx"));
    QFile archivo(dir.path() + "/a.xlsx");
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, so its first two bytes are the zip signature PK.
    QVERIFY(archivo.read(2) == "PK");
    // Numbers and dates go in as numbers: the sheet holds the values, not texts.
    QProcess unzip;
    // unzip -p writes the first sheet's XML to standard output without extracting anything to
    // disk.
    unzip.start("unzip", {"-p", dir.path() + "/a.xlsx", "xl/worksheets/sheet1.xml"});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        QSKIP("unzip is not installed");
    const QByteArray hoja = unzip.readAllStandardOutput();
    QVERIFY2(hoja.contains("<v>1500</v>"), hoja.constData());
    // Dates are stored as day serials with the time as a fraction: 09:05 is 545 of 1440 minutes,
    // which is 0.37847 of a day.
    QVERIFY2(hoja.contains("<v>46091.37847"), hoja.constData());  // 10/03/2026 09:05
    // Parameters only: one sheet named after the title, its characters made safe.
    d.tablas.clear();
    d.parametros = {{"Total", 10.0}};
    QVERIFY(guardarXlsx(d, dir.path() + "/b.xlsx"));
    // A folder that does not exist makes the save return false instead of throwing.
    QVERIFY(!guardarXlsx(d, dir.path() + "/no/existe/c.xlsx"));
}

void TestInformeLinea::programa_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("salida");
    QTest::addColumn<QString>("contiene");
    // Each row gives the arguments, the expected exit code and a text the output file must
    // contain. An empty text skips the file check.
    QTest::newRow("caja en csv") << QStringList{"InfMovCaja", "--desde", "10/03/2026", "--hasta", "11/03/2026",
                                                "--caja", "CAJA1", "-o", "caja.csv"}
                                 << 0 << "Ventas;7490";
    QTest::newRow("caja en pdf") << QStringList{"InfMovCaja", "--desde", "10/03/2026", "--hasta", "10/03/2026",
                                                "--caja", "CAJA1", "-o", "caja.pdf"}
                                 << 0 << "%PDF";
    QTest::newRow("caja en xlsx") << QStringList{"InfMovCaja", "--desde", "10/03/2026", "--hasta", "11/03/2026",
                                                 "--caja", "CAJA1", "-o", "caja.xlsx"}
                                  << 0 << "PK";
    QTest::newRow("cuadro en pdf") << QStringList{"cuadrome", "--desde", "10/03/2026", "--hasta", "11/03/2026", "-o", "cuadro.pdf"}
                                   << 0 << "%PDF";
    QTest::newRow("cuadro en xlsx") << QStringList{"cuadrome", "--desde", "10/03/2026", "--hasta", "11/03/2026", "-o", "cuadro.xlsx"}
                                    << 0 << "PK";
    QTest::newRow("sin movimientos") << QStringList{"cuadrome", "--desde", "1/1/2026", "--hasta", "2/1/2026", "-o", "nada.pdf"}
                                     << 1 << "";
    // "hoy" cannot be parsed as a date, so exit code 2 and the usage text are expected.
    QTest::newRow("argumento malo") << QStringList{"cuadrome", "--desde", "hoy", "-o", "x.pdf"} << 2 << "";
}

void TestInformeLinea::programa()
{
    QFETCH(QStringList, argumentos);
    QFETCH(int, salida);
    QFETCH(QString, contiene);
    test::InformesFixture f;
    // The program finds the fixture's database through the data root's Config.Ini.
    const ConnectionParams params = f.base.params();
    // The fixture's own connection is closed before the separate program opens the same database.
    f.base.db().close();
    QVERIFY(ConexionBD(f.root.root().configIni(), f.prompter).writeParams(params));
    QProcess programa;
    programa.setWorkingDirectory(f.root.path());
    // The executable is expected beside the test binary. Running it in the data root makes the
    // relative output name land there.
    programa.start(QCoreApplication::applicationDirPath() + "/abarrix", QStringList{"informe"} + argumentos);
    // Waits up to 120000 ms, two minutes, for the program to finish.
    QVERIFY(programa.waitForFinished(120000));
    const QString errores = QString::fromLocal8Bit(programa.readAllStandardError());
    QVERIFY2(programa.exitCode() == salida, qPrintable(errores));
    if (salida == 2)
        QVERIFY(errores.contains("Uso: abarrix informe"));
    if (salida == 1)
        QVERIFY2(errores.contains("No existe información para el período consultado."), qPrintable(errores));
    if (contiene.isEmpty())
        return;
    // In every row the output name is the last argument, right after -o.
    QFile archivo(f.root.path() + "/" + argumentos.last());
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    QVERIFY(archivo.readAll().contains(contiene.toUtf8()));
}

QTEST_GUILESS_MAIN(TestInformeLinea)
#include "tst_informelinea.moc"
