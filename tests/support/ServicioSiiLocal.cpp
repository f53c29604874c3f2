/*
 * Serves HTTP on the loopback through a QTcpServer. Bytes are gathered per socket until a whole
 * request (line, headers, Content-Length body, multipart fields) is there; each request is logged
 * in m_pedidos and then routed. A client must ask for a seed, post it signed to get a token, and
 * send that token as a cookie for uploads and status queries. Scripted failures, the current seed,
 * valid tokens, track ids and the status answer are state shared across requests.
 */
#include "ServicioSiiLocal.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace abarrix::test {

namespace {

// Routing strips this prefix when present, so a path that lacks it is matched as it stands.
const QString kBase = QStringLiteral("/recursos/v1/");

// Every XML answer has this envelope; callers pass "00" as ESTADO on success and a refusal code
// with a GLOSA otherwise.
QByteArray respuestaXml(const QByteArray& cuerpo, const QByteArray& estado, const QByteArray& glosa = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SII:RESPUESTA xmlns:SII=\"http://www.sii.cl/XMLSchema\">"
           "<SII:RESP_BODY>" + cuerpo + "</SII:RESP_BODY><SII:RESP_HDR><ESTADO>" + estado + "</ESTADO><GLOSA>" + glosa
           + "</GLOSA></SII:RESP_HDR></SII:RESPUESTA>";
}

// The parts of a multipart/form-data body by their field names.
QMap<QString, QByteArray> camposMultipart(const QByteArray& tipo, const QByteArray& cuerpo)
{
    QMap<QString, QByteArray> campos;
    const qsizetype i = tipo.indexOf("boundary=");
    if (i < 0)
        return campos;
    // "boundary=" is 9 characters long; a quoted value such as "abc" in quotes becomes abc.
    QByteArray limite = tipo.mid(i + 9);
    if (limite.startsWith('"'))
        limite = limite.mid(1, limite.indexOf('"', 1) - 1);
    const QByteArray separador = "--" + limite;
    qsizetype desde = cuerpo.indexOf(separador);
    while (desde >= 0) {
        desde += separador.size();
        // "--" right after a separator marks the closing delimiter, so no parts follow.
        if (cuerpo.mid(desde, 2) == "--")
            break;
        const qsizetype hasta = cuerpo.indexOf(separador, desde);
        if (hasta < 0)
            break;
        // Each part starts with CR LF after its separator and ends with CR LF before the next one:
        // for "--B\r\nH\r\n\r\nV\r\n--B", the part runs from desde+2 and is 4 bytes shorter than
        // the gap.
        const QByteArray parte = cuerpo.mid(desde + 2, hasta - desde - 4);  // without CR LF around
        const qsizetype finCabeceras = parte.indexOf("\r\n\r\n");
        const QByteArray cabeceras = parte.left(finCabeceras);
        const QRegularExpression nombre(QStringLiteral("name=\"([^\"]+)\""));
        const auto m = nombre.match(QString::fromLatin1(cabeceras));
        if (m.hasMatch())
            campos.insert(m.captured(1), parte.mid(finCabeceras + 4));
        // The next round starts at the separator just found, which is skipped again at the top of
        // the loop.
        desde = hasta;
    }
    return campos;
}

}  // namespace

QByteArray firmaDePrueba(const QByteArray& xml)
{
    QByteArray firmado = xml;
    // The element goes just before the last </getToken>, which is all the token route checks for.
    firmado.insert(firmado.lastIndexOf("</getToken>"), "<Signature>firma de prueba</Signature>");
    return firmado;
}

ServicioSiiLocal::ServicioSiiLocal() : m_server(new QTcpServer(this))
{
    QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several pending sockets, so all of them are
        // drained.
        while (QTcpSocket* s = m_server->nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { leer(s); });
            QObject::connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_buffers.remove(s);
                // The socket is deleted later because it is still emitting the signal being
                // handled.
                s->deleteLater();
            });
        }
    });
    // m_puerto starts at 0, so the first listen takes a free port; later calls to encender reuse
    // it.
    encender();
}

ServicioSiiLocal::~ServicioSiiLocal() = default;

QUrl ServicioSiiLocal::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_puerto).arg(kBase));
}

void ServicioSiiLocal::apagar()
{
    m_server->close();
    // Only sockets that have sent data have an entry in m_buffers, and those are dropped at once.
    for (QTcpSocket* s : m_buffers.keys())
        s->abort();
}

void ServicioSiiLocal::encender()
{
    // If the port was taken while the service was down, the test process stops here.
    if (!m_server->listen(QHostAddress::LocalHost, m_puerto))
        qFatal("ServicioSiiLocal: no se pudo escuchar en el puerto %d", m_puerto);
    m_puerto = m_server->serverPort();
}

void ServicioSiiLocal::responderEstado(const QString& estado, int aceptados, int rechazados, int reparos)
{
    m_estado = estado;
    m_aceptados = aceptados;
    m_rechazados = rechazados;
    m_reparos = reparos;
}

QList<ServicioSiiLocal::Pedido> ServicioSiiLocal::pedidosA(const QString& finRuta) const
{
    QList<Pedido> lista;
    for (const Pedido& p : m_pedidos)
        if (p.ruta.endsWith(finRuta))
            lista.append(p);
    return lista;
}

void ServicioSiiLocal::leer(QTcpSocket* s)
{
    // operator[] creates the buffer on the first read. Data may come in pieces, so parsing waits
    // for the blank line and then for the whole body.
    QByteArray& buffer = m_buffers[s];
    buffer += s->readAll();
    const qsizetype finCabecera = buffer.indexOf("\r\n\r\n");
    if (finCabecera < 0)
        return;
    Pedido p;
    const QList<QByteArray> lineas = buffer.left(finCabecera).split('\n');
    const QList<QByteArray> primera = lineas.first().trimmed().split(' ');
    p.metodo = primera.value(0);
    p.ruta = QString::fromLatin1(primera.value(1));
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const qsizetype dos = lineas[i].indexOf(':');
        if (dos > 0)
            p.cabeceras.insert(lineas[i].left(dos).trimmed().toLower(), lineas[i].mid(dos + 1).trimmed());
    }
    // A request without Content-Length is taken to have no body.
    const qsizetype largo = p.cabeceras.value("content-length", "0").toLongLong();
    if (buffer.size() < finCabecera + 4 + largo)
        return;
    p.cuerpo = buffer.mid(finCabecera + 4, largo);
    // The consumed bytes are removed so that a later request on the same connection starts at the
    // front of the buffer.
    buffer.remove(0, finCabecera + 4 + largo);
    if (p.cabeceras.value("content-type").startsWith("multipart/form-data"))
        p.campos = camposMultipart(p.cabeceras.value("content-type"), p.cuerpo);
    atender(s, p);
}

bool ServicioSiiLocal::tokenValido(const Pedido& p) const
{
    const QByteArray cookie = p.cabeceras.value("cookie");
    const qsizetype i = cookie.indexOf("TOKEN=");
    if (i < 0)
        return false;
    const QByteArray token = cookie.mid(i + 6).split(';').first().trimmed();
    return m_tokensValidos.contains(QString::fromLatin1(token));
}

void ServicioSiiLocal::atender(QTcpSocket* s, Pedido p)
{
    // Every request is logged, including those answered with scripted failures.
    m_pedidos.append(p);
    // Scripted 500s come before any routing, so they hit seeds and tokens too.
    if (m_fallas > 0) {
        --m_fallas;
        responder(s, 500, "text/plain", "Error interno");
        return;
    }
    const QString ruta = p.ruta.startsWith(kBase) ? p.ruta.mid(kBase.size()) : p.ruta;
    if (p.metodo == "GET" && ruta == QLatin1String("boleta.electronica.semilla")) {
        // The counter goes up on each seed and is padded to 12 digits: the first seed is 30000001
        // written as "000030000001".
        m_semilla = QStringLiteral("%1").arg(++m_contador + 30000000, 12, 10, QLatin1Char('0'));
        responder(s, 200, "application/xml", respuestaXml("<SEMILLA>" + m_semilla.toLatin1() + "</SEMILLA>", "00"));
    } else if (p.metodo == "POST" && ruta == QLatin1String("boleta.electronica.token")) {
        // The token is granted only for a body with a Signature element that quotes the current
        // seed; the seed is cleared once used, so a second attempt with it fails.
        const bool firmada = p.cuerpo.contains("<Signature") && !m_semilla.isEmpty()
                             && p.cuerpo.contains("<Semilla>" + m_semilla.toLatin1() + "</Semilla>");
        if (!firmada) {
            responder(s, 200, "application/xml", respuestaXml({}, "-07", "Firma no valida"));
            return;
        }
        // The token carries the counter of the seed it answers, e.g. TK1 after the first seed.
        const QString token = QStringLiteral("TK%1").arg(m_contador);
        m_tokensValidos.append(token);
        m_semilla.clear();  // a seed serves once
        responder(s, 200, "application/xml", respuestaXml("<TOKEN>" + token.toLatin1() + "</TOKEN>", "00", "Token Creado"));
    } else if (!tokenValido(p)) {
        responder(s, 401, "application/json", R"({"error":"No autorizado"})");
    } else if (p.metodo == "POST" && ruta == QLatin1String("boleta.electronica.envio")) {
        if (!m_rechazoSubida.isEmpty()) {
            // std::exchange hands back the text and empties it, so only one upload is refused.
            const QByteArray texto = std::exchange(m_rechazoSubida, {});
            responder(s, 400, "application/json", texto);
            return;
        }
        // Track ids go up by one for each accepted upload; the "archivo" field is kept under its
        // id for recibidos().
        const qint64 track = m_proximoTrack++;
        m_recibidos.insert(track, p.campos.value(QStringLiteral("archivo")));
        const QJsonObject o{
            {QStringLiteral("rut_emisor"), QString::fromLatin1(p.campos.value("rutCompany") + '-' + p.campos.value("dvCompany"))},
            {QStringLiteral("rut_envia"), QString::fromLatin1(p.campos.value("rutSender") + '-' + p.campos.value("dvSender"))},
            {QStringLiteral("trackid"), track},
            {QStringLiteral("fecha_recepcion"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("estado"), QStringLiteral("REC")},
            {QStringLiteral("file"), QStringLiteral("EnvioBOLETA.xml")},
        };
        responder(s, 200, "application/json", QJsonDocument(o).toJson(QJsonDocument::Compact));
    } else if (p.metodo == "GET" && ruta.startsWith(QLatin1String("boleta.electronica.envio/"))) {
        // The part after the first '/' is split on '-' into RUT, DV and track id: "envio/11-1-5"
        // gives ["11","1","5"].
        const QStringList partes = ruta.section(QLatin1Char('/'), 1).split(QLatin1Char('-'));
        const qint64 track = partes.value(2).toLongLong();
        if (partes.size() != 3 || !m_recibidos.contains(track)) {
            responder(s, 404, "application/json", R"({"error":"Envio no encontrado"})");
            return;
        }
        QJsonObject o{
            {QStringLiteral("rut_emisor"), partes[0] + QLatin1Char('-') + partes[1]},
            {QStringLiteral("trackid"), track},
            {QStringLiteral("estado"), m_estado},
        };
        // The counts are added only for EPR; "informados" is the sum of the three.
        if (m_estado == QLatin1String("EPR"))
            o.insert(QStringLiteral("estadistica"),
                     QJsonArray{QJsonObject{{QStringLiteral("tipo"), 39},
                                            {QStringLiteral("informados"), m_aceptados + m_rechazados + m_reparos},
                                            {QStringLiteral("aceptados"), m_aceptados},
                                            {QStringLiteral("rechazados"), m_rechazados},
                                            {QStringLiteral("reparos"), m_reparos}}});
        responder(s, 200, "application/json", QJsonDocument(o).toJson(QJsonDocument::Compact));
    } else {
        responder(s, 404, "text/plain", "No existe");
    }
}

void ServicioSiiLocal::responder(QTcpSocket* s, int http, const QByteArray& tipo, const QByteArray& cuerpo)
{
    static const QMap<int, QByteArray> textos{{200, "OK"}, {400, "Bad Request"}, {401, "Unauthorized"},
                                              {404, "Not Found"}, {500, "Internal Server Error"}};
    // Codes missing from the table get the phrase "Status".
    QByteArray r = "HTTP/1.1 " + QByteArray::number(http) + ' ' + textos.value(http, "Status") + "\r\n";
    // Content-Length tells the client where the body ends, since the connection is left open.
    r += "Content-Type: " + tipo + "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
    s->write(r);
}

}  // namespace abarrix::test
