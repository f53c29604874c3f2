// "abarrix dte ...": the verbs on a shop database, the help, and the password kept off the
// command line.
#include "DteFixture.h"

#include "dte/ComandoDte.h"
#include "sales/RegistroVenta.h"

#include <QTest>

using namespace abarrix;

namespace {

const QByteArray kClave = "otra clave 456";

struct Ejecucion {
    int codigo;
    QString salida;
    QString errores;
};

class Comando {
public:
    explicit Comando(test::VentaFixture& f) : m_f(f) {}

    Ejecucion operator()(const QStringList& args)
    {
        QString salida, errores;
        QTextStream out(&salida), err(&errores);
        dte::EntornoDte entorno{m_f.root.root(), m_f.db(), out, err, [this] {
                                    ++clavesPedidas;
                                    return clave;
                                }};
        const int codigo = dte::EjecutarComandoDte(entorno, args);
        out.flush();
        err.flush();
        return {codigo, salida, errores};
    }

    QString archivo(const QString& nombre, const QByteArray& datos)
    {
        const QString ruta = m_dir.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return ruta;
    }

    QByteArray clave = kClave;
    int clavesPedidas = 0;

private:
    test::VentaFixture& m_f;
    QTemporaryDir m_dir;
};

}  // namespace

class TestComandoDte : public QObject {
    Q_OBJECT

private slots:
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
        for (const QString& verbo : {"cargar-caf", "cargar-certificado", "estado", "armar-envios"})
            QVERIFY2(ayuda.contains("  " + verbo), qPrintable(verbo));
    }

    void loadCafAndCertificateThenQueue()
    {
        test::VentaFixture f;
        dte::GuardarEmisor(f.db(), test::emisorDePrueba());
        Comando dte(f);

        Ejecucion e = dte({"cargar-caf", dte.archivo("caf.xml", test::hacerCaf({.desde = 1, .hasta = 50}))});
        QCOMPARE(e.codigo, 0);
        QCOMPARE(e.salida, QString("CAF cargado: folios 1 a 50 de tipo 39.\n"));
        QVERIFY(e.errores.startsWith("Quedan sólo 50 folios"));

        e = dte({"cargar-caf", dte.archivo("otro.xml", test::hacerCaf({.rut = "11111111-1"}))});
        QCOMPARE(e.codigo, 1);
        QVERIFY(e.errores.startsWith("El CAF es del RUT 11111111-1"));

        dte.clave = "mala";
        e = dte({"cargar-certificado", dte.archivo("firma.p12", test::hacerPkcs12(kClave))});
        QCOMPARE(e.codigo, 1);
        QCOMPARE(e.errores, QString("La clave del certificado digital no es correcta.\n"));
        dte.clave = kClave;
        e = dte({"cargar-certificado", dte.archivo("firma.p12", test::hacerPkcs12(kClave))});
        QCOMPARE(e.codigo, 0);
        QVERIFY(e.salida.startsWith("Certificado de Juan Pérez Soto cargado; vence el "));
        QVERIFY(!(e.salida + e.errores).contains(kClave));
        QCOMPARE(dte.clavesPedidas, 2);

        test::agregarLinea(f.db(), 1, "0001", 1, "CAJA1");
        DatosRegistroVenta d;
        d.SUBTOTALVENTA = d.TOTALVENTA = 100;
        d.OPERCONBOL = 1;
        d.CAJA = 1;
        RegistraVenta(f.db(), d);
        e = dte({"estado"});
        QVERIFY2(e.salida.contains("Boleta electrónica: activa\nTipo 39: 49 folios disponibles, siguiente 2.\n"),
                 qPrintable(e.salida));
        QVERIFY(e.salida.contains("Documentos sin envío: 1\n"));
        QVERIFY(e.salida.contains("Certificado de Juan Pérez Soto, vence el "));

        e = dte({"armar-envios"});
        QCOMPARE(e.errores, QString());
        QCOMPARE(e.salida, QString("Envíos armados: 1, con 1 documentos.\n"));
        QVERIFY(dte({"estado"}).salida.contains("Documentos sin envío: 0\nEnvíos PENDIENTE: 1\n"));
    }

    void queueWithoutCertificateIsRefused()
    {
        test::VentaFixture f;
        const Ejecucion e = Comando(f)({"armar-envios"});
        QCOMPARE(e.codigo, 1);
        QCOMPARE(e.errores, QString("No hay certificado digital cargado en este equipo.\n"));
    }
};

QTEST_GUILESS_MAIN(TestComandoDte)
#include "tst_comandodte.moc"
