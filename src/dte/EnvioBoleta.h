#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace abarrix {
class Database;
}

namespace abarrix::dte {

struct CertificadoDte;
struct EmisorDte;

// The SII receives at most this many documents in one envelope.
inline constexpr int kDocumentosPorEnvio = 500;
// The SII's RUT, receiver of every envelope.
inline const QString kRutSii = QStringLiteral("60803000-K");

// A receipt kept in the database, signed with the certificate over its Documento (its signing
// time set to `ahora`). Gives the signed <DTE> in ISO-8859-1.
QByteArray FirmarDte(const QString& xmlGuardado, const CertificadoDte& cert, const QDateTime& ahora);

// The signed envelope EnvioBOLETA of already signed documents. Throws std::runtime_error.
QByteArray ArmarEnvioBoleta(const EmisorDte& emisor, const QList<QByteArray>& dtesFirmados,
                            const QString& idSet, const CertificadoDte& cert, const QDateTime& ahora);

struct ResultadoEnvios {
    int envios = 0;
    int documentos = 0;
};
// Gathers the documents not yet in an envelope into signed envelopes queued for sending
// (DTE_ENVIO, ESTADO 'PENDIENTE'); each envelope with its documents' signed XML in one
// transaction. Throws DbError, or std::runtime_error when the issuer data or the signing fail.
ResultadoEnvios ArmarEnvios(Database& db, const EmisorDte& emisor, const CertificadoDte& cert, const QDateTime& ahora);

}  // namespace abarrix::dte
