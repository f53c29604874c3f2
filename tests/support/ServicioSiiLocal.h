#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace abarrix::test {

// A stand-in of the SII's receipt service on the loopback, speaking its REST protocol:
//   GET  /recursos/v1/boleta.electronica.semilla             → <SEMILLA> in an XML answer
//   POST /recursos/v1/boleta.electronica.token                ← the signed <getToken>; → <TOKEN>
//   POST /recursos/v1/boleta.electronica.envio                ← multipart rutSender, dvSender,
//        rutCompany, dvCompany, archivo; Cookie TOKEN=…       → JSON with "trackid"
//   GET  /recursos/v1/boleta.electronica.envio/RUT-DV-TRACKID → JSON with "estado" (and counts)
// It answers in the same thread's event loop, so a blocking client waiting in a local loop is
// served. Failures can be scripted: it can be down, answer 500, refuse tokens or envelopes.
class ServicioSiiLocal : public QObject {
public:
    struct Pedido {
        QByteArray metodo;
        QString ruta;
        QMap<QByteArray, QByteArray> cabeceras;  // lower-case names
        QByteArray cuerpo;
        QMap<QString, QByteArray> campos;  // multipart form fields by name
    };

    ServicioSiiLocal();
    ~ServicioSiiLocal() override;

    // The base the client is given, "http://127.0.0.1:PORT/recursos/v1/".
    QUrl base() const;

    // Down: connections are refused (the shop offline); up again on the same port.
    void apagar();
    void encender();

    // The next `n` requests answer 500.
    void fallarProximos(int n) { m_fallas = n; }
    // Tokens given so far stop being accepted (they expired).
    void vencerTokens() { m_tokensValidos.clear(); }
    // The next upload answers 400 with this text (the service could not take the file).
    void rechazarProximaSubida(const QByteArray& texto) { m_rechazoSubida = texto; }
    // The status answer for every track id from now on: "estado" and, for EPR, the counts.
    void responderEstado(const QString& estado, int aceptados = 1, int rechazados = 0, int reparos = 0);

    const QList<Pedido>& pedidos() const { return m_pedidos; }
    QList<Pedido> pedidosA(const QString& finRuta) const;
    // The envelopes received, by track id.
    QMap<qint64, QByteArray> recibidos() const { return m_recibidos; }
    QString ultimaSemilla() const { return m_semilla; }

private:
    void leer(QTcpSocket* s);
    void atender(QTcpSocket* s, Pedido p);
    void responder(QTcpSocket* s, int http, const QByteArray& tipo, const QByteArray& cuerpo);
    bool tokenValido(const Pedido& p) const;

    QTcpServer* m_server;
    quint16 m_puerto = 0;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<Pedido> m_pedidos;
    int m_fallas = 0;
    QByteArray m_rechazoSubida;
    QString m_semilla;
    int m_contador = 0;
    QStringList m_tokensValidos;
    qint64 m_proximoTrack = 100000000000001;
    QMap<qint64, QByteArray> m_recibidos;
    QString m_estado = QStringLiteral("EPR");
    int m_aceptados = 1;
    int m_rechazados = 0;
    int m_reparos = 0;
};

// A stand-in for the certificate's signature of the seed: what the tests' signer adds.
QByteArray firmaDePrueba(const QByteArray& xml);

}  // namespace abarrix::test
