// The sending queue seen and worked from the commands (`abarrix dte cola`, `reenviar`,
// `imprimir`) and from the queue screen.
#include "EnvioFixture.h"
#include "SalidaGrabada.h"
#include "ServicioSiiLocal.h"

#include "dte/ColaDte.h"
#include "dte/ComandosEnvio.h"
#include "dte/ui/TColaDte.h"
#include "foundation/AppContext.h"
#include "reports/Informe.h"
#include "sales/ImpresionBoleta.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextStream>

using namespace abarrix;
using namespace abarrix::dte;

namespace {

// A queue of every state: two documents in a pending envelope, one uploaded, one accepted and
// one refused.
struct Cola {
    // f is declared first and prompter before ctx, because ctx is built from the fixture's root
    // and database and from the prompter.
    test::FixtureEnvio f;
    test::ScriptedPrompter prompter;
    AppContext ctx{f.root().root(), f.db(), prompter};
    test::SalidaGrabada salida;
    int pendiente = 0;
    int enviado = 0;
    int aceptado = 0;
    int rechazado = 0;

    // Envelope ids grow in the order added, so pendiente < enviado < aceptado < rechazado. The
    // newest-first listings rely on this order.
    Cola()
    {
        pendiente = f.agregarEnvio(test::envioDePrueba(1201));
        // Gives the pending envelope two failed tries, a next-try time and a failure text, all of
        // which the queue listing prints.
        f.db().exec("update DTE_ENVIO set INTENTOS = 2, PROXIMOINTENTO = '2026-03-07 10:05:00', "
                    "RESPUESTA = 'Connection refused' where ID = :id", {{"id", pendiente}});
        enviado = f.agregarEnvio(test::envioDePrueba(1203), "ENVIADO", "100000000000007");
        aceptado = f.agregarEnvio(test::envioDePrueba(1200), "ACEPTADO", "100000000000003");
        rechazado = f.agregarEnvio(test::envioDePrueba(1199), "RECHAZADO", "100000000000002");
        f.db().exec("update DTE_ENVIO set RESPUESTA = 'RSC: error de esquema' where ID = :id", {{"id", rechazado}});
        // Sale 77 gives document 1201 a registered sale, whose 3600 the reprint shows as the
        // amount to pay.
        f.agregarVenta(77);
        // Folio 1202 is added before 1201, yet the listing must show "1201, 1202", so the output
        // does not follow insertion order.
        f.agregarDocumento(1202, 78, 990, pendiente);
        f.agregarDocumento(1201, 77, 3600, pendiente);
        f.agregarDocumento(1203, 79, 500, enviado);
        ctx.TipoBoleta = "2";
        // The receipt printer port is a file in the temporary root, so the printed bytes can be
        // read back. Before any printing the file does not exist.
        ctx.PuertoBoleta = f.root().path() + "/lp0";
    }

    QString estado(int id) { return f.campo(id, "ESTADO").toString(); }
};

// The strings are declared before the streams that write into them, so they already exist when the
// streams are built.
struct Salidas {
    QString texto;
    QString error;
    QTextStream out{&texto};
    QTextStream err{&error};
};

}  // namespace

class TestColaDte : public QObject {
    Q_OBJECT

private slots:
    void comandoCola()
    {
        Cola c;
        Salidas s;
        QCOMPARE(ComandoCola(c.f.db(), s.out, s.err), 0);
        const QStringList lineas = s.texto.split('\n', Qt::SkipEmptyParts);
        QVERIFY(lineas.first().contains("Estado"));
        QVERIFY(lineas.first().contains("Track ID"));
        // Newest first; a pending envelope with its folios, tries, next try and the failure.
        const int i = int(lineas.indexOf(QRegularExpression(QStringLiteral("^ +%1 .*PENDIENTE.*").arg(c.pendiente))));
        QVERIFY2(i > 0, qPrintable(s.texto));
        QVERIFY(lineas[i].contains("07/03/2026 10:05"));
        QVERIFY(lineas[i].endsWith("1201, 1202"));
        // Two tries are followed by the next-try time.
        QVERIFY(lineas[i].contains(QRegularExpression(" 2  07/03/2026 10:05")));
        // The last answer goes on its own line under the envelope's row.
        QCOMPARE(lineas[i + 1].trimmed(), QString("Respuesta: Connection refused"));
        QVERIFY(s.texto.contains(QRegularExpression("ENVIADO +100000000000007 .*1203")));
        QVERIFY(s.texto.contains("Respuesta: RSC: error de esquema"));
        // The first output line is the header, so the newest envelope, the refused one, sits right
        // below it.
        QVERIFY(lineas[1].trimmed().startsWith(QString::number(c.rechazado)));
        QVERIFY(s.error.isEmpty());

        // A database with no envelopes prints a single message line and still exits with 0.
        test::FixtureEnvio vacia;
        Salidas v;
        QCOMPARE(ComandoCola(vacia.db(), v.out, v.err), 0);
        QCOMPARE(v.texto, QString("No hay envíos de boletas electrónicas.\n"));
    }

    void comandoReenviar_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("error");
        // Bad arguments exit with 2 and print the usage text; an id that is well formed but absent
        // exits with 1.
        QTest::newRow("sin id") << QStringList{} << 2 << kUsoReenviar;
        QTest::newRow("id no numérico") << QStringList{"x"} << 2 << kUsoReenviar;
        QTest::newRow("id cero") << QStringList{"0"} << 2 << kUsoReenviar;
        QTest::newRow("dos ids") << QStringList{"1", "2"} << 2 << kUsoReenviar;
        QTest::newRow("no existe") << QStringList{"99"} << 1 << "No existe el envío 99.";
    }

    void comandoReenviar()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, error);
        Cola c;
        Salidas s;
        QCOMPARE(ComandoReenviar(c.f.db(), args, s.out, s.err), codigo);
        QCOMPARE(s.error.trimmed(), error);
        // None of these cases writes anything to standard output.
        QVERIFY(s.texto.isEmpty());
    }

    void reenviarSegunEstado()
    {
        Cola c;
        Salidas s;
        // Accepted: the SII has it already.
        QCOMPARE(ComandoReenviar(c.f.db(), {QString::number(c.aceptado)}, s.out, s.err), 1);
        QCOMPARE(s.error.trimmed(), QString("El envío %1 ya fue aceptado por el SII.").arg(c.aceptado));
        // Refused: uploaded afresh, tries from zero.
        QCOMPARE(ComandoReenviar(c.f.db(), {QString::number(c.rechazado)}, s.out, s.err), 0);
        QCOMPARE(c.estado(c.rechazado), QString("PENDIENTE"));
        QVERIFY(c.f.campo(c.rechazado, "TRACKID").isNull());
        QVERIFY(s.texto.contains(QString("El envío %1 se enviará al SII en cuanto haya conexión.").arg(c.rechazado)));
        // Pending and waiting: first in line now.
        QCOMPARE(ComandoReenviar(c.f.db(), {QString::number(c.pendiente)}, s.out, s.err), 0);
        QCOMPARE(c.f.campo(c.pendiente, "INTENTOS").toInt(), 0);
        QVERIFY(c.f.campo(c.pendiente, "PROXIMOINTENTO").isNull());
        // Uploaded: keeps its track id, asked about now.
        c.f.db().exec("update DTE_ENVIO set PROXIMOINTENTO = '2030-01-01' where ID = :id", {{"id", c.enviado}});
        QCOMPARE(ComandoReenviar(c.f.db(), {QString::number(c.enviado)}, s.out, s.err), 0);
        QCOMPARE(c.estado(c.enviado), QString("ENVIADO"));
        QCOMPARE(c.f.campo(c.enviado, "TRACKID").toString(), QString("100000000000007"));
        QVERIFY(c.f.campo(c.enviado, "PROXIMOINTENTO").isNull());
    }

    void reenviarAhoraConElServicio()
    {
        Cola c;
        test::ServicioSiiLocal sii;
        // Points every row of DTE_AJUSTES at the local service. Passing a signer to the command
        // makes it upload at once instead of only queueing.
        c.f.db().exec("update DTE_AJUSTES set VALOR = :u", {{"u", sii.base().toString()}});
        Salidas s;
        QCOMPARE(ComandoReenviar(c.f.db(), {QString::number(c.pendiente)}, s.out, s.err, &test::firmaDePrueba), 0);
        QCOMPARE(s.texto.trimmed(), QString("Envío %1: ENVIADO, track id 100000000000001").arg(c.pendiente));
        // Offline: it says why and stays in the queue.
        sii.apagar();
        Salidas o;
        QCOMPARE(ComandoReenviar(c.f.db(), {QString::number(c.rechazado)}, o.out, o.err, &test::firmaDePrueba), 0);
        QVERIFY(o.texto.startsWith(QString("Envío %1: PENDIENTE\nRespuesta: ").arg(c.rechazado)));
        // The resend resets the tries to zero, and the failed upload then counts one.
        QCOMPARE(c.f.campo(c.rechazado, "INTENTOS").toInt(), 1);
    }

    void comandoImprimir_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin folio") << QStringList{} << 2 << kUsoImprimir << "";
        QTest::newRow("tipo desconocido") << QStringList{"1201", "--tipo", "33"} << 2 << kUsoImprimir << "";
        QTest::newRow("tipo sin valor") << QStringList{"1201", "--tipo"} << 2 << kUsoImprimir << "";
        QTest::newRow("dos folios") << QStringList{"1201", "1202"} << 2 << kUsoImprimir << "";
        // A folio that is not found exits with 1, and its message goes through the prompter rather
        // than the error stream.
        QTest::newRow("folio inexistente") << QStringList{"5000"} << 1 << ""
                                           << "No existe la boleta electrónica de tipo 39 y folio 5000.";
        // --tipo may come before the folio; the lookup still fails because 1201 exists only as
        // type 39.
        QTest::newRow("otro tipo") << QStringList{"--tipo", "41", "1201"} << 1 << ""
                                   << "No existe la boleta electrónica de tipo 41 y folio 1201.";
        QTest::newRow("impresa") << QStringList{"1201"} << 0 << "" << "";
    }

    void comandoImprimir()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, error);
        QFETCH(QString, mensaje);
        Cola c;
        Salidas s;
        QCOMPARE(ComandoImprimir(c.ctx, args, c.salida, s.out, s.err), codigo);
        QCOMPARE(s.error.trimmed(), error);
        QCOMPARE(c.prompter.texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        QFile puerto(c.ctx.PuertoBoleta);
        // A failing command must not create the printer port file.
        if (codigo != 0) {
            QVERIFY(!puerto.exists());
            return;
        }
        QCOMPARE(s.texto.trimmed(), QString("Boleta electrónica 39 N° 1201 impresa."));
        QVERIFY(puerto.open(QIODevice::ReadOnly));
        const QByteArray bytes = puerto.readAll();
        // The printer receives code page 850 text, so the expected heading is encoded the same
        // way.
        QVERIFY(bytes.contains(cp850("BOLETA ELECTRÓNICA N° 1201")));
        // The total 3600 is printed with a thousands dot and ends in CRLF.
        QVERIFY(bytes.contains(" A Pagar       :   3.600\r\n"));
    }

    void pantallaDeLaCola()
    {
        Cola c;
        TColaDte pantalla(c.ctx, &c.salida);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
        auto* envios = pantalla.findChild<QTableView*>("GrillaEnvios");
        auto* documentos = pantalla.findChild<QTableView*>("GrillaDocumentos");
        // Four envelopes, newest first: the refused one at the top and the pending one at the
        // bottom.
        QCOMPARE(envios->model()->rowCount(), 4);
        QCOMPARE(envios->model()->index(0, 0).data().toInt(), c.rechazado);

        // The pending envelope: its two documents and its last answer.
        const int fila = 3;
        QCOMPARE(envios->model()->index(fila, 0).data().toInt(), c.pendiente);
        // Selecting an envelope fills the documents grid with its two documents: 1201 on the first
        // row and 1202's amount of 990 in column 4 of the second.
        envios->setCurrentIndex(envios->model()->index(fila, 0));
        QCOMPARE(documentos->model()->rowCount(), 2);
        QCOMPARE(documentos->model()->index(0, 1).data().toInt(), 1201);
        QCOMPARE(documentos->model()->index(1, 4).data().toString(), QString("990"));

        // Setting ABARRIX_CAPTURA saves a picture of the screen to the path it names.
        if (qEnvironmentVariableIsSet("ABARRIX_CAPTURA"))
            pantalla.grab().save(qEnvironmentVariable("ABARRIX_CAPTURA"));

        // Printing the chosen document again, stamp included.
        pantalla.findChild<QPushButton*>("Imprimir")->click();
        // The reprint of the selected document goes to the same port file as the command does.
        QFile puerto(c.ctx.PuertoBoleta);
        QVERIFY(puerto.open(QIODevice::ReadOnly));
        QVERIFY(puerto.readAll().contains(cp850("BOLETA ELECTRÓNICA N° 1201")));

        // Resending the refused one.
        envios->setCurrentIndex(envios->model()->index(0, 0));
        pantalla.findChild<QPushButton*>("Reenviar")->click();
        QCOMPARE(c.prompter.texts().last(),
                 QString("El envío %1 se enviará al SII en cuanto haya conexión.").arg(c.rechazado));
        QCOMPARE(c.estado(c.rechazado), QString("PENDIENTE"));
        QCOMPARE(envios->model()->index(0, 2).data().toString(), QString("PENDIENTE"));
        // The grid is refreshed with the new state, and the selection stays on the same row.
        QCOMPARE(envios->currentIndex().row(), 0);
        // An accepted one stays as it is.
        envios->setCurrentIndex(envios->model()->index(1, 0));
        QCOMPARE(envios->model()->index(1, 0).data().toInt(), c.aceptado);
        pantalla.findChild<QPushButton*>("Reenviar")->click();
        QCOMPARE(c.prompter.texts().last(), QString("El envío %1 ya fue aceptado por el SII.").arg(c.aceptado));

        // Escape ends.
        QTest::keyClick(envios, Qt::Key_Escape);
        // QTRY_VERIFY polls, since the window may still be visible when the key event returns.
        QTRY_VERIFY(!pantalla.isVisible());
    }
};

// Widgets are shown, so this test needs a full application object.
QTEST_MAIN(TestColaDte)
#include "tst_coladte.moc"
