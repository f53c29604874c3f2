#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace abarrix::platform {
class DataRoot;
}

namespace abarrix::dte {

// The shop's digital certificate: its private key and X.509 certificate, both PEM.
struct CertificadoDte {
    QByteArray clave;
    QByteArray certificado;
};

// Opens a PKCS#12 file with its password. Throws std::runtime_error with the reason in Spanish
// (wrong password, no key, key and certificate that do not match).
CertificadoDte LeerPkcs12(const QByteArray& p12, const QByteArray& clave);

// Where the certificate is kept: a file readable by its owner only, in a folder of the data
// root only its owner may enter. The password itself is never kept: the key is stored
// decrypted and protected by those permissions, so the till can sign unattended.
QString RutaCertificado(const platform::DataRoot& root);
// Keeps the certificate in the data root; false with `error` set when it could not be written.
bool GuardarCertificado(const platform::DataRoot& root, const CertificadoDte& cert, QString* error = nullptr);
// The certificate kept in the data root, or nothing when none was loaded (or it is unreadable).
std::optional<CertificadoDte> CargarCertificado(const platform::DataRoot& root);

// Who the certificate names and until when it is valid, for screens and commands.
struct DatosCertificado {
    QString titular;
    QDateTime venceEl;
};
DatosCertificado DescribirCertificado(const CertificadoDte& cert);

// Prepares the XML signature library once per process; firmarXml calls it. Throws
// std::runtime_error when the library cannot start.
void IniciarFirmaXml();

// Signs `xml` with an enveloped XML signature (RSA-SHA1, inclusive C14N, key value and
// certificate in KeyInfo) appended to its root element: over the element whose ID attribute is
// `idReferencia`, or over the whole document when it is empty. Gives the signed document in
// ISO-8859-1. Throws std::runtime_error with the reason in Spanish.
QByteArray firmarXml(const QByteArray& xml, const QByteArray& idReferencia, const CertificadoDte& cert);

}  // namespace abarrix::dte
