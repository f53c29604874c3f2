#pragma once

#include "data/Database.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;

namespace abarrix::dte {

// Signs the seed request (<getToken><item><Semilla>…</Semilla></item></getToken>) with the
// shop's certificate, giving the signed XML the token service expects.
using FirmaSemilla = std::function<QByteArray(const QByteArray& xml)>;

// Where the SII's receipt service lives and how patiently it is asked.
struct ConfigEnvioSii {
    QUrl servicio;  // seed, token and status: ".../recursos/v1/"
    QUrl envio;     // the envelope upload: ".../recursos/v1/"
    std::chrono::seconds esperaBase{60};       // first wait after a failure; doubles each time
    std::chrono::seconds esperaMaxima{3600};   // the longest wait between two tries
    std::chrono::seconds esperaConsulta{30};   // from the upload to the first status query
    std::chrono::seconds plazoRespuesta{60};   // a request without an answer by then has failed
};

// The certification hosts of the SII, where a new shop starts.
constexpr const char* kUrlServicioCertificacion = "https://apicert.sii.cl/recursos/v1/";
constexpr const char* kUrlEnvioCertificacion = "https://pangal.sii.cl/recursos/v1/";

// The service addresses kept in DTE_AJUSTES (UrlServicio, UrlEnvio); the certification hosts
// when a row is missing. Throws DbError.
ConfigEnvioSii leerConfigEnvio(Database& db);

// What the cover (Caratula) of an EnvioBOLETA says about who sends it.
struct CaratulaEnvio {
    QString rutEmisor;  // the company, "76123456-7"
    QString rutEnvia;   // the person whose certificate signed it
    int nroResolucion = 0;
    QDate fechaResolucion;
};
CaratulaEnvio leerCaratula(const QString& xml);

// The text of the first element of that local name in an XML text; empty when there is none.
QString textoElemento(const QString& xml, const QString& nombre);

// One answer of the service: the HTTP status (0 when none came) and its body.
struct RespuestaSii {
    int http = 0;
    QByteArray cuerpo;
    QString error;  // network failure, empty when an answer came
    bool ok() const { return error.isEmpty() && http >= 200 && http < 300; }
    QString motivo() const;  // a short text for DTE_ENVIO.RESPUESTA
};

// The conversation with the receipt service: a seed, signed and exchanged for a token, then the
// envelope uploaded and its status asked by track id. Blocking calls (each waits in a local
// event loop), for the sender's own thread.
class ClienteSii {
public:
    ClienteSii(QNetworkAccessManager& red, ConfigEnvioSii config, FirmaSemilla firma);

    // The token, asked for once and kept until the service refuses it. Empty on failure, with
    // the reason in `fallo`.
    QString token(RespuestaSii& fallo);
    void olvidarToken() { m_token.clear(); }

    RespuestaSii subir(const QString& token, const CaratulaEnvio& caratula, const QByteArray& xml);
    RespuestaSii consultar(const QString& token, const QString& rutEmisor, const QString& trackId);

private:
    RespuestaSii esperar(QNetworkReply* reply);

    QNetworkAccessManager& m_red;
    ConfigEnvioSii m_config;
    FirmaSemilla m_firma;
    QString m_token;
};

// The state an envelope reaches from a status answer of the service (a JSON object with
// "estado" and, once processed, "estadistica"): ACEPTADO, REPAROS, RECHAZADO, or empty while
// the service is still at it.
QString estadoDeConsulta(const QByteArray& json);

// Delivers the due envelopes of DTE_ENVIO: PENDIENTE ones are uploaded (ENVIADO with their
// TRACKID), ENVIADO ones are asked about until the service accepts or rejects them. A failure
// counts in INTENTOS and puts PROXIMOINTENTO further off each time, so an offline shop's queue
// simply waits. Each envelope is first claimed with a committed update, so two registers never
// send the same one.
class EnvioSii {
public:
    using Reloj = std::function<QDateTime()>;
    EnvioSii(Database& db, ClienteSii& cliente, ConfigEnvioSii config, Reloj reloj = &QDateTime::currentDateTime);

    // One pass over the due envelopes; returns how many were attended. Throws DbError.
    int procesar();
    // Attends one envelope now, whatever PROXIMOINTENTO says; false when it is not waiting.
    bool procesarUno(int id);

private:
    bool reclamar(int id, const QString& estado, bool aunqueNoToque);
    void atender(int id);
    void subir(int id, const QString& xml, int intentos);
    void consultar(int id, const QString& xml, const QString& trackId, int intentos);
    // The call made with a token; none when no token could be had (the try is then counted).
    std::optional<RespuestaSii> conToken(int id, int intentos,
                                         const std::function<RespuestaSii(const QString&)>& llamada);
    void esperarOtraVez(int id, int intentos, const QString& motivo);
    void terminar(int id, const QString& estado, const QString& respuesta);

    Database& m_db;
    ClienteSii& m_cliente;
    ConfigEnvioSii m_config;
    Reloj m_reloj;
};

// Work done on the sender's own connection before each pass over the queue (on the PC holding
// the certificate: signing the registers' new receipts into envelopes). May throw.
using PasoPrevio = std::function<void(Database& db)>;

// The sender on a thread of its own, with its own database connection and network access, so
// the till never waits for it. Every `intervalo` it makes one pass over the queue.
class ServicioEnvioSii {
public:
    ServicioEnvioSii(ConnectionParams params, FirmaSemilla firma,
                     std::chrono::milliseconds intervalo = std::chrono::seconds(30), PasoPrevio previo = {});
    ~ServicioEnvioSii();
    ServicioEnvioSii(const ServicioEnvioSii&) = delete;
    ServicioEnvioSii& operator=(const ServicioEnvioSii&) = delete;

    void iniciar();

private:
    ConnectionParams m_params;
    FirmaSemilla m_firma;
    std::chrono::milliseconds m_intervalo;
    PasoPrevio m_previo;
    QThread* m_hilo = nullptr;
};

// Starts the sender when the electronic receipt is switched on and a seed signer is at hand;
// null otherwise. The till keeps the result for as long as it runs.
std::unique_ptr<ServicioEnvioSii> IniciarEnvioSii(const ConnectionParams& params, bool boletaElectronica,
                                                  FirmaSemilla firma, PasoPrevio previo = {});

}  // namespace abarrix::dte
