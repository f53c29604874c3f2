// The sender of the electronic receipts against a local stand-in of the SII's service: token,
// upload, track id and status; retries with a growing wait; an offline shop keeps its queue; a
// refused envelope is marked so; the sender on its own thread.
#include "EnvioFixture.h"
#include "ServicioSiiLocal.h"

#include "dte/EnvioSii.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <atomic>
#include <stdexcept>

using namespace abarrix;
using namespace abarrix::dte;
using test::FixtureEnvio;
using test::ServicioSiiLocal;

namespace {

// The stand-in, a client of it, and a clock the test moves by hand.
struct Banco {
    // Fixture database holding the queue of envelopes.
    FixtureEnvio f;
    ServicioSiiLocal sii;
    QNetworkAccessManager red;
    ConfigEnvioSii config;
    // The clock starts at a fixed instant and moves only through avanzar, so each expected
    // next-attempt time follows exactly from it.
    QDateTime ahora{QDate(2026, 3, 7), QTime(10, 0)};
    // Members are built in declaration order, so config is set before cliente and envio are
    // constructed from it, and cliente before envio.
    ClienteSii cliente;
    EnvioSii envio;

    explicit Banco(FirmaSemilla firma = &test::firmaDePrueba)
        : config(configDe(sii.base())),
          cliente(red, config, std::move(firma)),
          envio(f.db(), cliente, config, [this] { return ahora; })
    {
    }

    static ConfigEnvioSii configDe(const QUrl& base)
    {
        ConfigEnvioSii c;
        c.servicio = base;
        c.envio = base;
        c.esperaBase = std::chrono::seconds(60);
        c.esperaMaxima = std::chrono::seconds(300);
        c.esperaConsulta = std::chrono::seconds(30);
        c.plazoRespuesta = std::chrono::seconds(10);
        return c;
    }

    // These three helpers read one column of the envelope's row.
    QString estado(int id) { return f.campo(id, QStringLiteral("ESTADO")).toString(); }
    int intentos(int id) { return f.campo(id, QStringLiteral("INTENTOS")).toInt(); }
    QDateTime proximo(int id) { return f.campo(id, QStringLiteral("PROXIMOINTENTO")).toDateTime(); }
    void avanzar(int segundos) { ahora = ahora.addSecs(segundos); }
};

}  // namespace

class TestEnvioSii : public QObject {
    Q_OBJECT

private slots:
    void entregaConTokenYConsultaElEstado()
    {
        Banco b;
        const int id = b.f.agregarEnvio(test::envioDePrueba(41));
        // procesar returns how many envelopes it handled in the pass; here the one upload counts
        // 1.
        QCOMPARE(b.envio.procesar(), 1);

        // A seed, signed and exchanged for a token; then the envelope as a multipart upload.
        QCOMPARE(b.sii.pedidosA("boleta.electronica.semilla").size(), 1);
        const auto token = b.sii.pedidosA("boleta.electronica.token");
        QCOMPARE(token.size(), 1);
        QVERIFY(token[0].cuerpo.contains("<Signature>"));
        const auto subidas = b.sii.pedidosA("boleta.electronica.envio");
        QCOMPARE(subidas.size(), 1);
        // The token travels as a cookie on the upload.
        QVERIFY(subidas[0].cabeceras.value("cookie").startsWith("TOKEN=TK"));
        // Sender and company RUTs are split into number and check digit fields.
        QCOMPARE(subidas[0].campos.value("rutSender"), QByteArray("11222333"));
        QCOMPARE(subidas[0].campos.value("dvSender"), QByteArray("K"));
        QCOMPARE(subidas[0].campos.value("rutCompany"), QByteArray("76123456"));
        QCOMPARE(subidas[0].campos.value("dvCompany"), QByteArray("0"));
        // Declared ISO-8859-1, so it travels in that encoding.
        QCOMPARE(subidas[0].campos.value("archivo"), test::envioDePrueba(41).toLatin1());

        QCOMPARE(b.estado(id), QString("ENVIADO"));
        QCOMPARE(b.f.campo(id, "TRACKID").toString(), QString("100000000000001"));
        // After the upload, the status is due esperaConsulta (30 s) later.
        QCOMPARE(b.proximo(id), b.ahora.addSecs(30));

        // Not asked about before its time.
        b.avanzar(29);
        // At 29 s nothing is due, so the pass handles 0 envelopes; at 30 s it sends the query.
        QCOMPARE(b.envio.procesar(), 0);
        b.avanzar(1);
        QCOMPARE(b.envio.procesar(), 1);
        // The status query path is the company RUT, its check digit and the track id.
        const auto consultas = b.sii.pedidosA("76123456-0-100000000000001");
        QCOMPARE(consultas.size(), 1);
        QCOMPARE(consultas[0].metodo, QByteArray("GET"));
        QCOMPARE(b.estado(id), QString("ACEPTADO"));
        // An accepted envelope has no next attempt.
        QVERIFY(b.f.campo(id, "PROXIMOINTENTO").isNull());
        // The token served both calls; an accepted envelope is left alone.
        QCOMPARE(b.sii.pedidosA("boleta.electronica.token").size(), 1);
        b.avanzar(3600);
        QCOMPARE(b.envio.procesar(), 0);
    }

    // EPR with all accepted gives ACEPTADO, with any rejection RECHAZADO, and with reparos but
    // none rejected REPAROS. RSC and RFR reject outright; REC and FOK leave it ENVIADO.
    void estadoDeLaConsulta_data()
    {
        QTest::addColumn<QString>("estadoSii");
        QTest::addColumn<int>("aceptados");
        QTest::addColumn<int>("rechazados");
        QTest::addColumn<int>("reparos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("procesado, aceptado") << "EPR" << 3 << 0 << 0 << "ACEPTADO";
        QTest::newRow("procesado, una rechazada") << "EPR" << 2 << 1 << 0 << "RECHAZADO";
        QTest::newRow("procesado, con reparos") << "EPR" << 2 << 0 << 1 << "REPAROS";
        QTest::newRow("error de esquema") << "RSC" << 0 << 0 << 0 << "RECHAZADO";
        QTest::newRow("error de firma") << "RFR" << 0 << 0 << 0 << "RECHAZADO";
        QTest::newRow("recibido, en proceso") << "REC" << 0 << 0 << 0 << "ENVIADO";
        QTest::newRow("firma validada, en proceso") << "FOK" << 0 << 0 << 0 << "ENVIADO";
    }

    void estadoDeLaConsulta()
    {
        QFETCH(QString, estadoSii);
        QFETCH(int, aceptados);
        QFETCH(int, rechazados);
        QFETCH(int, reparos);
        QFETCH(QString, esperado);
        Banco b;
        const int id = b.f.agregarEnvio(test::envioDePrueba(7));
        // The first pass uploads. The reply is set before the query, and 30 s later the query is
        // due.
        b.envio.procesar();
        b.sii.responderEstado(estadoSii, aceptados, rechazados, reparos);
        b.avanzar(30);
        QCOMPARE(b.envio.procesar(), 1);
        QCOMPARE(b.estado(id), esperado);
        QVERIFY(b.f.campo(id, "RESPUESTA").toString().contains(estadoSii));
        // Still in process counts as attempt 1, so the next query comes after esperaBase, 60 s.
        if (esperado == "ENVIADO") {
            // Asked again after the first wait.
            QCOMPARE(b.intentos(id), 1);
            QCOMPARE(b.proximo(id), b.ahora.addSecs(60));
        }
    }

    void reintentaConEsperaCreciente()
    {
        Banco b;
        const int id = b.f.agregarEnvio(test::envioDePrueba(8));
        b.sii.fallarProximos(100);
        // 60, 120, 240 seconds, then never more than the longest wait (300).
        const QList<int> esperas{60, 120, 240, 300, 300};
        for (int i = 0; i < esperas.size(); ++i) {
            QCOMPARE(b.envio.procesar(), 1);
            QCOMPARE(b.estado(id), QString("PENDIENTE"));
            QCOMPARE(b.intentos(id), i + 1);
            QCOMPARE(b.proximo(id), b.ahora.addSecs(esperas[i]));
            QVERIFY(b.f.campo(id, "RESPUESTA").toString().contains("HTTP 500"));
            const qsizetype pedidos = b.sii.pedidos().size();
            // One second early the pass does nothing and sends no request.
            b.avanzar(esperas[i] - 1);
            QCOMPARE(b.envio.procesar(), 0);  // not before its time
            QCOMPARE(b.sii.pedidos().size(), pedidos);
            b.avanzar(1);
        }
        b.sii.fallarProximos(0);
        QCOMPARE(b.envio.procesar(), 1);
        QCOMPARE(b.estado(id), QString("ENVIADO"));
        // A successful upload resets the attempt count to 0.
        QCOMPARE(b.intentos(id), 0);
    }

    void sinRedLaColaEspera()
    {
        Banco b;
        const int uno = b.f.agregarEnvio(test::envioDePrueba(1));
        const int dos = b.f.agregarEnvio(test::envioDePrueba(2));
        b.sii.apagar();
        // Offline, both envelopes are tried in the same pass, and each keeps one failed attempt
        // and its error text.
        QCOMPARE(b.envio.procesar(), 2);
        for (int id : {uno, dos}) {
            QCOMPARE(b.estado(id), QString("PENDIENTE"));
            QCOMPARE(b.intentos(id), 1);
            QVERIFY(!b.f.campo(id, "RESPUESTA").toString().isEmpty());
        }
        b.sii.encender();
        b.avanzar(60);
        QCOMPARE(b.envio.procesar(), 2);
        QCOMPARE(b.estado(uno), QString("ENVIADO"));
        QCOMPARE(b.estado(dos), QString("ENVIADO"));
        QCOMPARE(b.sii.recibidos().size(), 2);
    }

    void sobreRechazadoQuedaMarcado()
    {
        Banco b;
        const int id = b.f.agregarEnvio(test::envioDePrueba(3));
        // A refused upload is final: RECHAZADO with the service's message, and no retry even a day
        // later.
        b.sii.rechazarProximaSubida(R"({"error":"Archivo no cumple esquema"})");
        QCOMPARE(b.envio.procesar(), 1);
        QCOMPARE(b.estado(id), QString("RECHAZADO"));
        QVERIFY(b.f.campo(id, "RESPUESTA").toString().contains("Archivo no cumple esquema"));
        b.avanzar(86400);
        QCOMPARE(b.envio.procesar(), 0);
        QCOMPARE(b.sii.recibidos().size(), 0);
    }

    void tokenVencidoSeRenueva()
    {
        Banco b;
        const int id = b.f.agregarEnvio(test::envioDePrueba(4));
        b.envio.procesar();
        // With tokens expired, the status query needs a second token, and the sender then reaches
        // ACEPTADO.
        b.sii.vencerTokens();
        b.avanzar(30);
        QCOMPARE(b.envio.procesar(), 1);
        QCOMPARE(b.estado(id), QString("ACEPTADO"));
        QCOMPARE(b.sii.pedidosA("boleta.electronica.token").size(), 2);
    }

    void semillaSinFirmaNoEntrega_data()
    {
        // An empty signer fails with No hay certificado. A signer returning the seed unchanged is
        // refused by the service. Both cases count as one failed attempt and send no upload.
        QTest::addColumn<bool>("sinFirmador");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sin certificado") << true << "No hay certificado";
        QTest::newRow("firma que el servicio no acepta") << false << "Firma no valida";
    }

    void semillaSinFirmaNoEntrega()
    {
        QFETCH(bool, sinFirmador);
        QFETCH(QString, motivo);
        Banco b(sinFirmador ? FirmaSemilla{} : FirmaSemilla([](const QByteArray& xml) { return xml; }));
        const int id = b.f.agregarEnvio(test::envioDePrueba(5));
        QCOMPARE(b.envio.procesar(), 1);
        QCOMPARE(b.estado(id), QString("PENDIENTE"));
        QCOMPARE(b.intentos(id), 1);
        QVERIFY2(b.f.campo(id, "RESPUESTA").toString().contains(motivo), qPrintable(b.f.campo(id, "RESPUESTA").toString()));
        QCOMPARE(b.sii.pedidosA("boleta.electronica.envio").size(), 0);
    }

    // procesarUno sends one envelope at once even before its next attempt is due, and refuses one
    // already accepted.
    void unoAhoraAunqueEspere()
    {
        Banco b;
        const int id = b.f.agregarEnvio(test::envioDePrueba(6));
        const int aceptado = b.f.agregarEnvio(test::envioDePrueba(9), "ACEPTADO", "99");
        b.sii.apagar();
        b.envio.procesar();
        b.sii.encender();
        // The failed try set the next attempt 60 s ahead, so a normal pass handles 0 envelopes.
        QCOMPARE(b.envio.procesar(), 0);  // waiting its turn
        QVERIFY(b.envio.procesarUno(id));
        QCOMPARE(b.estado(id), QString("ENVIADO"));
        QVERIFY(!b.envio.procesarUno(aceptado));
    }

    // Without settings the certification URLs apply. A changed UrlServicio is used, and deleting
    // UrlEnvio falls back to its default.
    void ajustesDelServicio()
    {
        FixtureEnvio f;
        ConfigEnvioSii c = leerConfigEnvio(f.db());
        QCOMPARE(c.servicio, QUrl(kUrlServicioCertificacion));
        QCOMPARE(c.envio, QUrl(kUrlEnvioCertificacion));
        f.db().exec("update DTE_AJUSTES set VALOR = 'https://api.sii.cl/recursos/v1/' where NOMBRE = 'UrlServicio'");
        f.db().exec("delete from DTE_AJUSTES where NOMBRE = 'UrlEnvio'");
        c = leerConfigEnvio(f.db());
        QCOMPARE(c.servicio, QUrl("https://api.sii.cl/recursos/v1/"));
        QCOMPARE(c.envio, QUrl(kUrlEnvioCertificacion));
    }

    void enSuPropioHilo()
    {
        FixtureEnvio f;
        ServicioSiiLocal sii;
        f.db().exec("update DTE_AJUSTES set VALOR = :u", {{"u", sii.base().toString()}});
        const int id = f.agregarEnvio(test::envioDePrueba(10));
        // Off, or without a signer: nothing starts.
        QVERIFY(!IniciarEnvioSii(f.params(), false, &test::firmaDePrueba));
        QVERIFY(!IniciarEnvioSii(f.params(), true, {}));
        // Passes run every 50 ms on the sender's own thread.
        ServicioEnvioSii servicio(f.params(), &test::firmaDePrueba, std::chrono::milliseconds(50));
        servicio.iniciar();
        // This thread stays free (it serves the stand-in meanwhile) while the sender works.
        QTRY_COMPARE_WITH_TIMEOUT(f.campo(id, "ESTADO").toString(), QString("ENVIADO"), 20000);
        QCOMPARE(sii.recibidos().size(), 1);
    }

    // The work before each pass runs on the sender's own connection, and its failure (an
    // incomplete issuer) does not stop the delivery of the queue.
    void pasoPrevioAntesDeCadaPasada()
    {
        FixtureEnvio f;
        ServicioSiiLocal sii;
        f.db().exec("update DTE_AJUSTES set VALOR = :u", {{"u", sii.base().toString()}});
        const int id = f.agregarEnvio(test::envioDePrueba(10));
        // Atomic because the hook runs on the sender's thread while the test reads the values.
        std::atomic<int> pasadas = 0;
        std::atomic<bool> otraConexion = false;
        ServicioEnvioSii servicio(f.params(), &test::firmaDePrueba, std::chrono::milliseconds(50),
                                  [&](Database& db) {
                                      // Compares addresses to show the hook gets a Database other
                                      // than the fixture's. It throws on every pass, yet the
                                      // envelope is still delivered.
                                      otraConexion = &db != &f.db();
                                      ++pasadas;
                                      throw std::runtime_error("Falta el RUT del emisor.");
                                  });
        servicio.iniciar();
        QTRY_COMPARE_WITH_TIMEOUT(f.campo(id, "ESTADO").toString(), QString("ENVIADO"), 20000);
        QVERIFY(pasadas >= 1);
        QVERIFY(otraConexion);
    }
};

QTEST_GUILESS_MAIN(TestEnvioSii)
#include "tst_enviosii.moc"
