/*
 * Delivers the queued receipt envelopes of DTE_ENVIO to the SII's receipt service and follows each
 * one to a final state. ClienteSii does the HTTP work, blocking per request: it gets a signed
 * seed, trades it for a token it caches, uploads envelopes and queries them by track id. EnvioSii
 * claims each due row in its own committed transaction. It uploads a PENDIENTE row, which then
 * becomes ENVIADO, or queries an ENVIADO one, and either ends it or schedules a retry with a
 * doubling wait. ServicioEnvioSii runs all this on a thread of its own, where TrabajoEnvio keeps a
 * separate connection and runs a pass on a timer.
 */
#include "dte/EnvioSii.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>

namespace abarrix::dte {

namespace {

// Only rows in these two states are picked up; every state terminar writes (ACEPTADO, REPAROS,
// RECHAZADO) lies outside them, so a finished envelope is never taken again.
const QString kPendiente = QStringLiteral("PENDIENTE");
const QString kEnviado = QStringLiteral("ENVIADO");

// The service answers browsers and known programs only; this is the form it documents.
const QByteArray kAgente = "Mozilla/4.0 ( compatible; PROG 1.0; Windows NT)";

// Request paths are resolved against these bases, and QUrl::resolved replaces the last path
// segment unless the base ends in '/': a base path "/recursos/v1" would lose "v1", while
// "/recursos/v1/" keeps it.
QUrl conBarra(QUrl url)
{
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

// A missing row or a blank VALOR gives the built-in default passed in.
QString ajuste(Database& db, const QString& nombre, const char* predeterminado)
{
    const QString valor = db.scalar(QStringLiteral("select VALOR from DTE_AJUSTES where NOMBRE = :n"),
                                    {{QStringLiteral("n"), nombre}})
                              .toString()
                              .trimmed();
    return valor.isEmpty() ? QString::fromLatin1(predeterminado) : valor;
}

// "76123456-7" → {"76123456", "7"}.
QPair<QString, QString> partesRut(const QString& rut)
{
    // Dots are dropped and letters uppercased, so "76.123.456-k" gives {"76123456", "K"}.
    const QString limpio = QString(rut).remove(QLatin1Char('.')).trimmed().toUpper();
    const qsizetype guion = limpio.lastIndexOf(QLatin1Char('-'));
    // Without a hyphen the last character is taken as the check digit: "761234567" gives
    // {"76123456", "7"}.
    if (guion < 0)
        return {limpio.left(limpio.size() - 1), limpio.right(1)};
    return {limpio.left(guion), limpio.mid(guion + 1)};
}

// A plain form-data field named nombre, with no content type and its body sent as given.
QHttpPart campo(const QString& nombre, const QByteArray& valor)
{
    QHttpPart p;
    p.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(nombre));
    p.setBody(valor);
    return p;
}

// An envelope declared ISO-8859-1 (as the SII asks) travels in that encoding.
QByteArray bytesXml(const QString& xml)
{
    // Only the first 100 characters are searched, which is enough for the XML declaration that
    // names the encoding; everything else goes as UTF-8.
    const QString cabecera = xml.left(100);
    if (cabecera.contains(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive))
        return xml.toLatin1();
    return xml.toUtf8();
}

QNetworkRequest pedido(const QUrl& url, const QString& token = {})
{
    QNetworkRequest r(url);
    // Every request, seed and token ones included, carries this User-Agent.
    r.setRawHeader("User-Agent", kAgente);
    r.setRawHeader("Accept", "application/json, application/xml");
    // The token travels as a TOKEN cookie; the seed and token requests are made without one.
    if (!token.isEmpty())
        r.setRawHeader("Cookie", "TOKEN=" + token.toLatin1());
    return r;
}

std::chrono::seconds espera(const ConfigEnvioSii& c, int intentos)
{
    // The wait doubles with each try: try 1 waits esperaBase, try 3 waits four times that, and
    // neither exceeds esperaMaxima. The clamp keeps the shift between 0 and 20, so a zero or
    // negative count waits esperaBase.
    const int doblar = std::clamp(intentos - 1, 0, 20);
    const auto s = c.esperaBase * (qint64(1) << doblar);
    return std::min<std::chrono::seconds>(s, c.esperaMaxima);
}

}  // namespace

QString textoElemento(const QString& xml, const QString& nombre)
{
    // Gives the trimmed text of the first element with that local name anywhere in the text; empty
    // when the element is absent or a parse error comes first.
    QXmlStreamReader r(xml);
    while (!r.atEnd() && !r.hasError()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nombre)
            return r.readElementText().trimmed();
    }
    return {};
}

ConfigEnvioSii leerConfigEnvio(Database& db)
{
    ConfigEnvioSii c;
    // Only the two URLs come from DTE_AJUSTES; the wait and timeout fields keep ConfigEnvioSii's
    // defaults.
    c.servicio = QUrl(ajuste(db, QStringLiteral("UrlServicio"), kUrlServicioCertificacion));
    c.envio = QUrl(ajuste(db, QStringLiteral("UrlEnvio"), kUrlEnvioCertificacion));
    return c;
}

CaratulaEnvio leerCaratula(const QString& xml)
{
    CaratulaEnvio c;
    QXmlStreamReader r(xml);
    // Elements before the Caratula start are skipped, and reading stops at its end tag, so
    // same-named elements elsewhere in the envelope are never taken. A field missing from the
    // cover keeps its default, e.g. nroResolucion 0.
    bool enCaratula = false;
    while (!r.atEnd() && !r.hasError()) {
        r.readNext();
        if (r.isEndElement() && r.name() == QLatin1String("Caratula"))
            break;
        if (!r.isStartElement())
            continue;
        const auto nombre = r.name();
        if (nombre == QLatin1String("Caratula"))
            enCaratula = true;
        else if (!enCaratula)
            continue;
        else if (nombre == QLatin1String("RutEmisor"))
            c.rutEmisor = r.readElementText().trimmed();
        else if (nombre == QLatin1String("RutEnvia"))
            c.rutEnvia = r.readElementText().trimmed();
        else if (nombre == QLatin1String("NroResol"))
            c.nroResolucion = r.readElementText().trimmed().toInt();
        else if (nombre == QLatin1String("FchResol"))
            c.fechaResolucion = QDate::fromString(r.readElementText().trimmed(), Qt::ISODate);
    }
    return c;
}

QString RespuestaSii::motivo() const
{
    // A network failure gives its own text. Otherwise the result is the status plus at most 400
    // bytes of the body with whitespace collapsed; a 503 with an empty body reads "HTTP 503".
    if (!error.isEmpty())
        return error;
    const QString cuerpoTexto = QString::fromUtf8(cuerpo.left(400)).simplified();
    return QStringLiteral("HTTP %1 %2").arg(http).arg(cuerpoTexto).trimmed();
}

// ---- ClienteSii

ClienteSii::ClienteSii(QNetworkAccessManager& red, ConfigEnvioSii config, FirmaSemilla firma)
    : m_red(red), m_config(std::move(config)), m_firma(std::move(firma))
{
    // Both bases get a trailing slash once, here, so every later resolved() appends the service
    // path.
    m_config.servicio = conBarra(m_config.servicio);
    m_config.envio = conBarra(m_config.envio);
}

RespuestaSii ClienteSii::esperar(QNetworkReply* reply)
{
    // Detached from its manager so that the unique_ptr alone deletes the reply, on every return
    // path.
    reply->setParent(nullptr);
    std::unique_ptr<QNetworkReply> propia(reply);
    if (!reply->isFinished()) {
        QEventLoop espera;
        QObject::connect(reply, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        // A local event loop blocks this call until the reply's finished signal.
        espera.exec();
    }
    // Left unfinished only when the thread was told to end.
    if (!reply->isFinished())
        reply->abort();
    RespuestaSii r;
    // The body is read for every status, so motivo can show what the service said with an error
    // code.
    r.http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.cuerpo = reply->readAll();
    // An HTTP error status still carries the service's answer; only a missing answer is a
    // network failure.
    if (r.http == 0)
        r.error = reply->errorString().isEmpty() ? QStringLiteral("Sin respuesta del servicio") : reply->errorString();
    return r;
}

QString ClienteSii::token(RespuestaSii& fallo)
{
    // The cached token is reused until olvidarToken clears it. Every failure leaves m_token empty
    // and fills fallo, which callers read through motivo.
    if (!m_token.isEmpty())
        return m_token;
    if (!m_firma) {
        fallo = RespuestaSii{};
        fallo.error = QStringLiteral("No hay certificado para firmar la semilla.");
        return {};
    }
    QNetworkRequest pideSemilla = pedido(m_config.servicio.resolved(QUrl(QStringLiteral("boleta.electronica.semilla"))));
    // Each request is bounded by plazoRespuesta through Qt's transfer timeout, so a stalled
    // service ends in a reply with no status instead of blocking the loop in esperar.
    pideSemilla.setTransferTimeout(int(std::chrono::milliseconds(m_config.plazoRespuesta).count()));
    RespuestaSii semilla = esperar(m_red.get(pideSemilla));
    const QString valorSemilla = textoElemento(QString::fromUtf8(semilla.cuerpo), QStringLiteral("SEMILLA"));
    // A reply can succeed at HTTP level and still lack SEMILLA; both cases fail, with the seed
    // reply as the reason.
    if (!semilla.ok() || valorSemilla.isEmpty()) {
        fallo = semilla;
        return {};
    }
    // The seed goes into a fixed getToken request; once m_firma signs that text, it is the whole
    // body of the token request.
    const QByteArray solicitud = "<getToken><item><Semilla>" + valorSemilla.toLatin1() + "</Semilla></item></getToken>";
    QByteArray firmada;
    try {
        // A signing exception becomes a failure carrying its message, instead of escaping into the
        // sender.
        firmada = m_firma(solicitud);
    } catch (const std::exception& e) {
        fallo = RespuestaSii{};
        fallo.error = QStringLiteral("No se pudo firmar la semilla: %1").arg(QString::fromUtf8(e.what()));
        return {};
    }
    QNetworkRequest pideToken = pedido(m_config.servicio.resolved(QUrl(QStringLiteral("boleta.electronica.token"))));
    pideToken.setTransferTimeout(int(std::chrono::milliseconds(m_config.plazoRespuesta).count()));
    pideToken.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml"));
    RespuestaSii token = esperar(m_red.post(pideToken, firmada));
    const QString valorToken = textoElemento(QString::fromUtf8(token.cuerpo), QStringLiteral("TOKEN"));
    if (!token.ok() || valorToken.isEmpty()) {
        fallo = token;
        return {};
    }
    m_token = valorToken;
    return m_token;
}

RespuestaSii ClienteSii::subir(const QString& token, const CaratulaEnvio& caratula, const QByteArray& xml)
{
    const auto envia = partesRut(caratula.rutEnvia);
    const auto emisor = partesRut(caratula.rutEmisor);
    // The multipart is made on the heap and, once posted, becomes a child of the reply. It
    // therefore lives as long as the upload needs its body and is deleted with the reply when
    // esperar drops it.
    auto* partes = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Each RUT is sent split into number and check digit, both taken from the envelope's own
    // cover.
    partes->append(campo(QStringLiteral("rutSender"), envia.first.toLatin1()));
    partes->append(campo(QStringLiteral("dvSender"), envia.second.toLatin1()));
    partes->append(campo(QStringLiteral("rutCompany"), emisor.first.toLatin1()));
    partes->append(campo(QStringLiteral("dvCompany"), emisor.second.toLatin1()));
    QHttpPart archivo;
    archivo.setHeader(QNetworkRequest::ContentDispositionHeader,
                      QStringLiteral("form-data; name=\"archivo\"; filename=\"EnvioBOLETA.xml\""));
    archivo.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    archivo.setBody(xml);
    partes->append(archivo);
    // Uploads go to the envio base with the token cookie; the seed, token and status calls use
    // servicio.
    QNetworkRequest r = pedido(m_config.envio.resolved(QUrl(QStringLiteral("boleta.electronica.envio"))), token);
    r.setTransferTimeout(int(std::chrono::milliseconds(m_config.plazoRespuesta).count()));
    QNetworkReply* reply = m_red.post(r, partes);
    partes->setParent(reply);
    return esperar(reply);
}

RespuestaSii ClienteSii::consultar(const QString& token, const QString& rutEmisor, const QString& trackId)
{
    const auto rut = partesRut(rutEmisor);
    // For issuer 76123456-7 and track 1234 the path is "boleta.electronica.envio/76123456-7-1234".
    const QString ruta = QStringLiteral("boleta.electronica.envio/%1-%2-%3").arg(rut.first, rut.second, trackId);
    QNetworkRequest r = pedido(m_config.servicio.resolved(QUrl(ruta)), token);
    r.setTransferTimeout(int(std::chrono::milliseconds(m_config.plazoRespuesta).count()));
    return esperar(m_red.get(r));
}

// ---- Reading a status answer

QString estadoDeConsulta(const QByteArray& json)
{
    // A body that is not a JSON object reads as an empty estado, which counts below as still in
    // progress.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const QString estado = o.value(QStringLiteral("estado")).toString().trimmed().toUpper();
    if (estado == QLatin1String("EPR")) {
        // Processed: the counts per document type say how it went.
        int rechazados = 0;
        int reparos = 0;
        // For EPR, rechazados and reparos are added over all estadistica entries. Any rejection
        // makes the whole envelope RECHAZADO, else any reparo makes it REPAROS, else it is
        // ACEPTADO: entries {rechazados 0, reparos 1} and {0, 0} give REPAROS.
        for (const QJsonValue v : o.value(QStringLiteral("estadistica")).toArray()) {
            rechazados += v.toObject().value(QStringLiteral("rechazados")).toInt();
            reparos += v.toObject().value(QStringLiteral("reparos")).toInt();
        }
        return rechazados > 0 ? QStringLiteral("RECHAZADO")
             : reparos > 0    ? QStringLiteral("REPAROS")
                              : QStringLiteral("ACEPTADO");
    }
    if (estado == QLatin1String("RPR"))
        return QStringLiteral("REPAROS");
    // Still on its way: received, schema, signature and cover checked, in process.
    static const QStringList enCurso{QStringLiteral("REC"), QStringLiteral("SOK"), QStringLiteral("FOK"),
                                     QStringLiteral("PRD"), QStringLiteral("CRT"), QString()};
    // An empty result means not final yet; the caller schedules another query.
    if (enCurso.contains(estado))
        return {};
    // Every other code (RSC schema, RFR signature, RCT cover, RCH…) is a rejection.
    return QStringLiteral("RECHAZADO");
}

// ---- EnvioSii

EnvioSii::EnvioSii(Database& db, ClienteSii& cliente, ConfigEnvioSii config, Reloj reloj)
    : m_db(db), m_cliente(cliente), m_config(std::move(config)), m_reloj(std::move(reloj))
{
}

int EnvioSii::procesar()
{
    // The due rows are gathered and the query closed before any network call, so no result set
    // stays open across slow uploads.
    QList<QPair<int, QString>> due;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("select ID, ESTADO from DTE_ENVIO "
                                               "where ESTADO in ('PENDIENTE', 'ENVIADO') "
                                               "and (PROXIMOINTENTO is null or PROXIMOINTENTO <= :ahora) order by ID"),
                                {{QStringLiteral("ahora"), m_reloj()}});
        while (q.next())
            due.append({q.value(0).toInt(), q.value(1).toString()});
    }
    int atendidos = 0;
    for (const auto& [id, estado] : due) {
        // The program is ending: the rest wait for its next start.
        if (QThread::currentThread()->isInterruptionRequested())
            break;
        // A row another register claimed since the select is skipped; only rows claimed here count
        // in the result.
        if (!reclamar(id, estado, false))
            continue;
        atender(id);
        ++atendidos;
    }
    return atendidos;
}

bool EnvioSii::procesarUno(int id)
{
    const QString estado = m_db.scalar(QStringLiteral("select ESTADO from DTE_ENVIO where ID = :id"),
                                       {{QStringLiteral("id"), id}}).toString();
    // Forces a try now regardless of PROXIMOINTENTO, but only for a row still PENDIENTE or
    // ENVIADO; a final row or a lost claim gives false.
    if ((estado != kPendiente && estado != kEnviado) || !reclamar(id, estado, true))
        return false;
    atender(id);
    return true;
}

// Marks the envelope as taken for the length of one try (its PROXIMOINTENTO moved past it),
// committed before any network work: another register's sender then passes it by. A clash with
// that other sender's claim means it is theirs.
bool EnvioSii::reclamar(int id, const QString& estado, bool aunqueNoToque)
{
    const QDateTime ahora = m_reloj();
    try {
        Transaction tx(m_db);
        // The ESTADO match stops this from taking a row whose state changed since it was read, and
        // :siempre = 1 skips the due-time test for procesarUno. The claim runs 3 ×
        // plazoRespuesta.count() seconds from now; a count of 30 moves it 90 seconds ahead.
        QSqlQuery q = m_db.exec(
            QStringLiteral("update DTE_ENVIO set PROXIMOINTENTO = :hasta where ID = :id and ESTADO = :estado "
                           "and (:siempre = 1 or PROXIMOINTENTO is null or PROXIMOINTENTO <= :ahora)"),
            {{QStringLiteral("hasta"), ahora.addSecs(3 * m_config.plazoRespuesta.count())},
             {QStringLiteral("id"), id},
             {QStringLiteral("estado"), estado},
             {QStringLiteral("siempre"), aunqueNoToque ? 1 : 0},
             {QStringLiteral("ahora"), ahora}});
        // No row updated means the row was not due, changed state or is gone; the transaction is
        // left uncommitted and the row untouched.
        if (q.numRowsAffected() != 1)
            return false;
        tx.commit();
        return true;
    } catch (const DbError& e) {
        // Only an update conflict means the claim was lost; any other database error goes up to
        // the caller.
        if (esConflicto(e))
            return false;
        throw;
    }
}

void EnvioSii::atender(int id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select ESTADO, XML, TRACKID, INTENTOS from DTE_ENVIO where ID = :id"),
                            {{QStringLiteral("id"), id}});
    if (!q.next())
        return;
    const QString estado = q.value(0).toString();
    const QString xml = q.value(1).toString();
    const QString trackId = q.value(2).toString();
    const int intentos = q.value(3).toInt();
    // Releases the result set before the network calls that follow.
    q.finish();
    // The state is read again after the claim: PENDIENTE uploads, and any other state is queried
    // with the stored track id.
    if (estado == kPendiente)
        subir(id, xml, intentos);
    else
        consultar(id, xml, trackId, intentos);
}

std::optional<RespuestaSii> EnvioSii::conToken(int id, int intentos,
                                               const std::function<RespuestaSii(const QString&)>& llamada)
{
    RespuestaSii r;
    // A token the service no longer takes is renewed once.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        RespuestaSii fallaToken;
        const QString token = m_cliente.token(fallaToken);
        if (token.isEmpty()) {
            esperarOtraVez(id, intentos, fallaToken.motivo());
            return std::nullopt;
        }
        r = llamada(token);
        if (r.http != 401)
            break;
        m_cliente.olvidarToken();
    }
    return r;
}

void EnvioSii::subir(int id, const QString& xml, int intentos)
{
    const CaratulaEnvio caratula = leerCaratula(xml);
    // The same bytes go out on every try; the cover read from the stored XML supplies the RUTs for
    // the form.
    const QByteArray bytes = bytesXml(xml);
    const auto r = conToken(id, intentos, [&](const QString& token) { return m_cliente.subir(token, caratula, bytes); });
    if (!r)
        return;
    const QJsonObject o = QJsonDocument::fromJson(r->cuerpo).object();
    const QJsonValue trackId = o.value(QStringLiteral("trackid"));
    if (r->ok() && !trackId.isUndefined() && !trackId.isNull()) {
        // A numeric trackid is written as an integer, because QString::number on the double would
        // turn 1234567890 into "1.23457e+09".
        const QString track = trackId.isDouble() ? QString::number(qint64(trackId.toDouble())) : trackId.toString();
        // Success moves the row to ENVIADO, resets INTENTOS to 0, sets the first status query
        // esperaConsulta after now and keeps the service's estado as RESPUESTA.
        m_db.exec(QStringLiteral("update DTE_ENVIO set ESTADO = 'ENVIADO', TRACKID = :t, INTENTOS = 0, "
                                 "PROXIMOINTENTO = :p, RESPUESTA = :r where ID = :id"),
                  {{QStringLiteral("t"), track},
                   {QStringLiteral("p"), m_reloj().addSecs(m_config.esperaConsulta.count())},
                   {QStringLiteral("r"), o.value(QStringLiteral("estado")).toString()},
                   {QStringLiteral("id"), id}});
        return;
    }
    // The service read the file and refused it: the same bytes would be refused again.
    const int http = r->http;
    // Only a 4xx answer with no network error ends the envelope: a 400 gives RECHAZADO, while 401,
    // 408, 429, 5xx and no answer at all wait and try again.
    if (r->error.isEmpty() && http >= 400 && http < 500 && http != 401 && http != 408 && http != 429) {
        terminar(id, QStringLiteral("RECHAZADO"), r->motivo());
        return;
    }
    esperarOtraVez(id, intentos, r->motivo());
}

void EnvioSii::consultar(int id, const QString& xml, const QString& trackId, int intentos)
{
    // Only the cover's issuer RUT is needed to build the status path.
    const QString rutEmisor = leerCaratula(xml).rutEmisor;
    const auto r = conToken(id, intentos,
                            [&](const QString& token) { return m_cliente.consultar(token, rutEmisor, trackId); });
    if (!r)
        return;
    // A failed query leaves the row ENVIADO and tries again later.
    if (!r->ok()) {
        esperarOtraVez(id, intentos, r->motivo());
        return;
    }
    // The raw answer, with whitespace collapsed, is stored either as the retry reason or as the
    // final response.
    const QString estado = estadoDeConsulta(r->cuerpo);
    const QString respuesta = QString::fromUtf8(r->cuerpo).simplified();
    if (estado.isEmpty())
        esperarOtraVez(id, intentos, respuesta);  // not processed yet
    else
        terminar(id, estado, respuesta);
}

// Another try later, a little later each time.
void EnvioSii::esperarOtraVez(int id, int intentos, const QString& motivo)
{
    // Each retry raises INTENTOS and waits espera for the new count: after 0 tries the next comes
    // esperaBase later, after 2 tries four times that. Queries of an envelope still in process
    // back off the same way. The reason is cut to 1000 characters.
    m_db.exec(QStringLiteral("update DTE_ENVIO set INTENTOS = :n, PROXIMOINTENTO = :p, RESPUESTA = :r where ID = :id"),
              {{QStringLiteral("n"), intentos + 1},
               {QStringLiteral("p"), m_reloj().addSecs(espera(m_config, intentos + 1).count())},
               {QStringLiteral("r"), motivo.left(1000)},
               {QStringLiteral("id"), id}});
}

void EnvioSii::terminar(int id, const QString& estado, const QString& respuesta)
{
    // Clearing PROXIMOINTENTO and writing a state other than PENDIENTE or ENVIADO takes the row
    // out of every later pass.
    m_db.exec(QStringLiteral("update DTE_ENVIO set ESTADO = :e, PROXIMOINTENTO = null, RESPUESTA = :r where ID = :id"),
              {{QStringLiteral("e"), estado}, {QStringLiteral("r"), respuesta.left(1000)}, {QStringLiteral("id"), id}});
}

// ---- On its own thread

namespace {

// Lives on the sender's thread: everything it owns is created and destroyed there.
class TrabajoEnvio : public QObject {
public:
    // Only settings are copied here; the network manager, timer, database and client are made
    // later, in empezar, on the worker thread.
    TrabajoEnvio(ConnectionParams params, FirmaSemilla firma, std::chrono::milliseconds intervalo, PasoPrevio previo)
        : m_params(std::move(params)), m_firma(std::move(firma)), m_intervalo(intervalo), m_previo(std::move(previo))
    {
    }

    void empezar()
    {
        // Both are children of this object, so they share its thread and are deleted with it.
        m_red = new QNetworkAccessManager(this);
        m_timer = new QTimer(this);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { pasada(); });
        m_timer->start(m_intervalo);
        // The first pass runs at once; the timer then starts one every m_intervalo.
        pasada();
    }

private:
    void pasada()
    {
        try {
            // The connection and client are made on the first pass and again after a database
            // failure. The URLs are read from DTE_AJUSTES only at those times, so a change takes
            // effect at the next reconnect.
            if (!m_db) {
                // A connection of its own, named for this sender, apart from the program's other
                // connections.
                m_db = std::make_unique<Database>(QStringLiteral("dte_envio"));
                m_db->open(m_params);
                m_config = leerConfigEnvio(*m_db);
                m_cliente = std::make_unique<ClienteSii>(*m_red, m_config, m_firma);
            }
            pasoPrevio();
            // A new EnvioSii is built each pass over the kept database and client, so the cached
            // token carries over between passes.
            EnvioSii(*m_db, *m_cliente, m_config).procesar();
        } catch (const DbError& e) {
            // The database may be away for a moment (a server restart): try afresh next time.
            qWarning("Envío de boletas electrónicas: %s", qPrintable(e.message()));
            // Dropping the client also drops its cached token; the next pass reconnects and asks
            // for a new one.
            m_cliente.reset();
            m_db.reset();
        }
    }

    // A failure here (an incomplete issuer, a signing fault) leaves the queue's delivery going.
    void pasoPrevio()
    {
        if (!m_previo)
            return;
        try {
            m_previo(*m_db);
        } catch (const DbError&) {
            // A database error goes up to pasada, which drops the connection; a runtime_error is
            // only logged, and the pass goes on to deliver.
            throw;
        } catch (const std::runtime_error& e) {
            qWarning("Armado de envíos de boletas electrónicas: %s", e.what());
        }
    }

    ConnectionParams m_params;
    FirmaSemilla m_firma;
    std::chrono::milliseconds m_intervalo;
    PasoPrevio m_previo;
    QTimer* m_timer = nullptr;
    QNetworkAccessManager* m_red = nullptr;
    ConfigEnvioSii m_config;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ClienteSii> m_cliente;
};

}  // namespace

ServicioEnvioSii::ServicioEnvioSii(ConnectionParams params, FirmaSemilla firma, std::chrono::milliseconds intervalo,
                                   PasoPrevio previo)
    : m_params(std::move(params)), m_firma(std::move(firma)), m_intervalo(intervalo), m_previo(std::move(previo))
{
}

ServicioEnvioSii::~ServicioEnvioSii()
{
    if (!m_hilo)
        return;
    // The interruption request makes procesar stop between envelopes, quit ends the thread's event
    // loop once the current pass returns, and wait blocks until the thread has finished.
    m_hilo->requestInterruption();
    m_hilo->quit();
    m_hilo->wait();
    delete m_hilo;
}

void ServicioEnvioSii::iniciar()
{
    // A second call does nothing, and the one thread keeps running.
    if (m_hilo)
        return;
    m_hilo = new QThread;
    m_hilo->setObjectName(QStringLiteral("EnvioSii"));
    auto* trabajo = new TrabajoEnvio(m_params, m_firma, m_intervalo, m_previo);
    // Moved before the thread starts, so empezar, connected to started, runs on the new thread and
    // creates its objects there.
    trabajo->moveToThread(m_hilo);
    QObject::connect(m_hilo, &QThread::started, trabajo, [trabajo] { trabajo->empezar(); });
    // The worker is deleted through the thread's finished signal, which follows the destructor's
    // quit.
    QObject::connect(m_hilo, &QThread::finished, trabajo, &QObject::deleteLater);
    m_hilo->start(QThread::LowPriority);
}

std::unique_ptr<ServicioEnvioSii> IniciarEnvioSii(const ConnectionParams& params, bool boletaElectronica,
                                                  FirmaSemilla firma, PasoPrevio previo)
{
    // Returns null when the feature is off or no function can sign the seed.
    if (!boletaElectronica || !firma)
        return nullptr;
    // A pass every 30 seconds.
    auto servicio = std::make_unique<ServicioEnvioSii>(params, std::move(firma), std::chrono::seconds(30),
                                                       std::move(previo));
    servicio->iniciar();
    return servicio;
}

}  // namespace abarrix::dte
