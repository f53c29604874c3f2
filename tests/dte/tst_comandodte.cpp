// "abarrix dte ...": the verbs on a shop database, the help, and the password kept off the
// command line.
#include "DteFixture.h"
#include "ServicioSiiLocal.h"

#include "dte/ComandoDte.h"
#include "reports/Informe.h"
#include "sales/RegistroVenta.h"

#include <QRegularExpression>
#include <QTest>

using namespace abarrix;

namespace {

// Password the test certificates are built with. The password callback also returns it unless a
// test changes Comando::clave, which is how the wrong-password path is reached.
const QByteArray kClave = "otra clave 456";

// What one run of the command leaves: its exit code and all it wrote to standard output and to
// standard error, captured as text.
struct Ejecucion {
    int codigo;
    QString salida;
    QString errores;
};

// Runs the dte command against the fixture's data root and database as if from the shell. Output
// is captured in strings, and the password comes from a callback rather than from the argument
// list.
class Comando {
public:
    explicit Comando(test::VentaFixture& f) : m_f(f) {}

    // Each call builds a fresh EntornoDte over two local QTextStreams. The callback counts every
    // password request and answers with whatever clave holds at the moment it is asked.
    Ejecucion operator()(const QStringList& args)
    {
        QString salida, errores;
        QTextStream out(&salida), err(&errores);
        dte::EntornoDte entorno{m_f.root.root(), m_f.db(), out, err, [this] {
                                    ++clavesPedidas;
                                    return clave;
                                }};
        const int codigo = dte::EjecutarComandoDte(entorno, args);
        // The streams buffer their text, so they are flushed before salida and errores are
        // returned; without this the comparisons could see truncated strings.
        out.flush();
        err.flush();
        return {codigo, salida, errores};
    }

    // Writes the bytes to a file in this object's temporary directory and returns its path, for
    // verbs that take a file argument. The file lasts as long as the Comando.
    QString archivo(const QString& nombre, const QByteArray& datos)
    {
        const QString ruta = m_dir.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return ruta;
    }

    // Tests change this between calls to feed a wrong or a right password to the next verb that
    // asks.
    QByteArray clave = kClave;
    // Counts requests across every call on this object. Two cargar-certificado runs must make
    // exactly 2 requests.
    int clavesPedidas = 0;

private:
    test::VentaFixture& m_f;
    QTemporaryDir m_dir;
};

}  // namespace

class TestComandoDte : public QObject {
    Q_OBJECT

private slots:
    // Every row must print the usage text. --help writes it with code 0, and the three misuses (no
    // verb, unknown verb, cargar-caf without its file) write it with code 2. The test therefore
    // reads both streams together.
    void helpListsEveryVerb_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::newRow("--help") << QStringList{"--help"} << 0;
        QTest::newRow("nothing") << QStringList{} << 2;
        QTest::newRow("unknown verb") << QStringList{"borrar"} << 2;
        QTest::newRow("missing file") << QStringList{"cargar-caf"} << 2;
    }
    void helpListsEveryVerb()
    {
        QFETCH(QStringList, args);
        test::VentaFixture f;
        const Ejecucion e = Comando(f)(args);
        QTEST(e.codigo, "codigo");
        const QString ayuda = e.salida + e.errores;
        QVERIFY(ayuda.startsWith("Uso: abarrix dte"));
        // Each verb is looked for after two spaces, the indentation of the verb list, so a mention
        // elsewhere in the text does not count.
        for (const QString& verbo : {"cargar-caf", "cargar-certificado", "estado", "armar-envios", "cola", "reenviar ID",
                                     "imprimir FOLIO [--tipo 39|41]"})
            QVERIFY2(ayuda.contains("  " + verbo), qPrintable(verbo));
    }

    void loadCafAndCertificateThenQueue()
    {
        test::VentaFixture f;
        // The issuer is stored first because cargar-caf checks the CAF's RUT against it; the
        // second CAF, for another RUT, is refused with code 1.
        dte::GuardarEmisor(f.db(), test::emisorDePrueba());
        Comando dte(f);

        Ejecucion e = dte({"cargar-caf", dte.archivo("caf.xml", test::hacerCaf({.desde = 1, .hasta = 50}))});
        QCOMPARE(e.codigo, 0);
        QCOMPARE(e.salida, QString("CAF cargado: folios 1 a 50 de tipo 39.\n"));
        // A freshly loaded range of 50 folios already triggers the low-folio warning on standard
        // error, while the load still succeeds with code 0.
        QVERIFY(e.errores.startsWith("Quedan sólo 50 folios"));

        e = dte({"cargar-caf", dte.archivo("otro.xml", test::hacerCaf({.rut = "11111111-1"}))});
        QCOMPARE(e.codigo, 1);
        QVERIFY(e.errores.startsWith("El CAF es del RUT 11111111-1"));

        // With the wrong password the load fails, and the same file is then loaded with the right
        // one.
        dte.clave = "mala";
        e = dte({"cargar-certificado", dte.archivo("firma.p12", test::hacerPkcs12(kClave))});
        QCOMPARE(e.codigo, 1);
        QCOMPARE(e.errores, QString("La clave del certificado digital no es correcta.\n"));
        dte.clave = kClave;
        e = dte({"cargar-certificado", dte.archivo("firma.p12", test::hacerPkcs12(kClave))});
        QCOMPARE(e.codigo, 0);
        QVERIFY(e.salida.startsWith("Certificado de Juan Pérez Soto cargado; vence el "));
        // The password given to the callback must never be echoed on either stream.
        QVERIFY(!(e.salida + e.errores).contains(kClave));
        QCOMPARE(dte.clavesPedidas, 2);

        // One sale takes folio 1, so estado reports 49 folios left, 2 as the next one, and one
        // document still outside any envelope.
        test::agregarLinea(f.db(), 1, "0001", 1, "CAJA1");
        RegistraVenta(f.db(), test::ventaConBoleta(100));
        e = dte({"estado"});
        QVERIFY2(e.salida.contains("Boleta electrónica: activa\nTipo 39: 49 folios disponibles, siguiente 2.\n"),
                 qPrintable(e.salida));
        QVERIFY(e.salida.contains("Documentos sin envío: 1\n"));
        QVERIFY(e.salida.contains("Certificado de Juan Pérez Soto, vence el "));

        e = dte({"armar-envios"});
        QCOMPARE(e.errores, QString());
        QCOMPARE(e.salida, QString("Envíos armados: 1, con 1 documentos.\n"));
        // After armar-envios the document is inside one envelope waiting as PENDIENTE.
        QVERIFY(dte({"estado"}).salida.contains("Documentos sin envío: 0\nEnvíos PENDIENTE: 1\n"));
    }

    // A sale's receipt through the queue verbs: listed, resent with this PC's certificate (the
    // seed signed for real), printed again on the receipt printer as the settings say.
    void queueResendAndReprint()
    {
        test::BoletaFixture f;
        test::ServicioSiiLocal sii;
        f.db().exec("update DTE_AJUSTES set VALOR = :u", {{"u", sii.base().toString()}});
        const QString puerto = f.root.path() + "/lp0";
        // These VARIOS rows are the print settings imprimir follows; item 22 names the port, here
        // a plain file under the data root that the test reads back.
        f.db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (17, '', 2)");
        f.db().exec("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (22, :p, 0)", {{"p", puerto}});
        Comando dte(f);
        // With no envelope yet, cola prints a sentence instead of an empty table.
        QCOMPARE(dte({"cola"}).salida, QString("No hay envíos de boletas electrónicas.\n"));
        QCOMPARE(dte({"cargar-certificado", dte.archivo("firma.p12", test::hacerPkcs12(kClave))}).codigo, 0);
        test::agregarLinea(f.db(), 1, "0001", 1, "CAJA1");
        RegistraVenta(f.db(), test::ventaConBoleta(100));
        QCOMPARE(dte({"armar-envios"}).codigo, 0);
        // The newest envelope is the one just built; cola lists its ID and reenviar takes it.
        const int id = f.db().scalar("select max(ID) from DTE_ENVIO").toInt();

        Ejecucion e = dte({"cola"});
        QCOMPARE(e.codigo, 0);
        // The row is matched by its ID, the PENDIENTE state and a final count of 1 document, with
        // the spacing between columns left loose.
        QVERIFY2(e.salida.contains(QRegularExpression(QString("\\n +%1  .*PENDIENTE .* 1\\n").arg(id))),
                 qPrintable(e.salida));

        e = dte({"reenviar", QString::number(id)});
        QCOMPARE(e.errores, QString());
        QCOMPARE(e.salida, QString("Envío %1: ENVIADO, track id 100000000000001\n").arg(id));
        QCOMPARE(sii.recibidos().size(), 1);
        // An ID that is not a number is a usage error, code 2, like a missing argument.
        QCOMPARE(dte({"reenviar", "x"}).codigo, 2);

        e = dte({"imprimir", "1"});
        QCOMPARE(e.errores, QString());
        QCOMPARE(e.salida, QString("Boleta electrónica 39 N° 1 impresa.\n"));
        QFile impreso(puerto);
        QVERIFY(impreso.open(QIODevice::ReadOnly));
        // The receipt is encoded in cp850, so the degree sign of "N°" arrives as that code page's
        // byte.
        QVERIFY(impreso.readAll().contains("N\xf8 1"));  // cp850
        e = dte({"imprimir", "2"});
        QCOMPARE(e.codigo, 1);
        // Folio 2 was never issued, so the run ends with code 1 and a message naming the type and
        // folio.
        QCOMPARE(e.errores, QString("No existe la boleta electrónica de tipo 39 y folio 2.\n"));
        QCOMPARE(dte({"imprimir"}).codigo, 2);

        // Printed from a template, a receipt needs the screens.
        reports::instalarPlantillas(f.root.root());
        // With templates installed and this setting at 0, the receipt would print from a template,
        // which the command refuses and sends to the queue screen.
        f.db().exec("update VARIOS set VALOR = 0 where TIPOITEM = 17");
        e = dte({"imprimir", "1"});
        QCOMPARE(e.codigo, 1);
        QVERIFY2(e.errores.contains("reimprímala desde la cola de envío"), qPrintable(e.errores));
    }

    // Without this PC's certificate the envelope only goes first in line.
    void resendWithoutCertificateWaitsForItsPc()
    {
        test::VentaFixture f;
        // An envelope already rejected after 3 tries, on a PC with no certificate loaded.
        f.db().exec("insert into DTE_ENVIO (ID, XML, ESTADO, INTENTOS) values (7, '<x/>', 'RECHAZADO', 3)");
        const Ejecucion e = Comando(f)({"reenviar", "7"});
        QCOMPARE(e.codigo, 0);
        QCOMPARE(e.salida, QString("El envío 7 se enviará al SII en cuanto haya conexión.\n"));
        // reenviar still succeeds, but only puts the envelope back to PENDIENTE for the sender to
        // deliver.
        QCOMPARE(f.db().scalar("select ESTADO from DTE_ENVIO where ID = 7").toString(), QString("PENDIENTE"));
    }

    void queueWithoutCertificateIsRefused()
    {
        test::VentaFixture f;
        // armar-envios needs the certificate to sign, so without one it ends with code 1 and a
        // message on standard error.
        const Ejecucion e = Comando(f)({"armar-envios"});
        QCOMPARE(e.codigo, 1);
        QCOMPARE(e.errores, QString("No hay certificado digital cargado en este equipo.\n"));
    }
};

QTEST_GUILESS_MAIN(TestComandoDte)
#include "tst_comandodte.moc"
