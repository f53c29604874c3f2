/*
 * Turns the shop's PKCS#12 certificate into an unencrypted PEM key and certificate, keeps them
 * together in an owner-only file under the data root, reads them back, and signs XML with an
 * enveloped signature through xmlsec over OpenSSL. GuardarCertificado writes the key followed by
 * the certificate into one file, and CargarCertificado relies on that order when it splits them
 * again. firmarXml starts the library once, registers ID attributes, appends a signature template
 * to the root and signs with a key built from the PEM pair.
 */
#include "dte/FirmaXml.h"

#include "dte/XmlSii.h"
#include "platform/DataRoot.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>

#include <libxml/tree.h>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace abarrix::dte {

namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Every failure in this file reaches callers as std::runtime_error carrying the Spanish message.
[[noreturn]] void fallar(const QString& motivo)
{
    throw std::runtime_error(motivo.toStdString());
}

// The memory BIO reads `datos` in place, so the array must outlive the BIO.
Bio bioDe(const QByteArray& datos)
{
    return Bio(BIO_new_mem_buf(datos.constData(), static_cast<int>(datos.size())), BIO_free);
}

// The BIO keeps ownership of its buffer; the returned copy is what survives BIO_free.
QByteArray textoDeBio(BIO* bio)
{
    char* datos = nullptr;
    const long largo = BIO_get_mem_data(bio, &datos);
    return QByteArray(datos, static_cast<qsizetype>(largo));
}

// Certificates exported years ago use ciphers OpenSSL 3 keeps in its legacy provider.
void cargarProveedores()
{
    // call_once lets concurrent callers load the providers only once. Loading any provider
    // explicitly turns off OpenSSL's automatic default, which is why "default" is loaded next to
    // "legacy".
    static std::once_flag una;
    std::call_once(una, [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
    });
}

struct LiberaClave {
    void operator()(xmlSecKey* k) const { xmlSecKeyDestroy(k); }
};
struct LiberaContexto {
    void operator()(xmlSecDSigCtx* c) const { xmlSecDSigCtxDestroy(c); }
};

// Loads the PEM key, then attaches the PEM certificate to it; if either step fails, the unique_ptr
// destroys the half-built key before the throw.
std::unique_ptr<xmlSecKey, LiberaClave> claveXmlsec(const CertificadoDte& cert)
{
    std::unique_ptr<xmlSecKey, LiberaClave> clave(
        xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(cert.clave.constData()),
                                     static_cast<xmlSecSize>(cert.clave.size()), xmlSecKeyDataFormatPem, nullptr,
                                     nullptr, nullptr));
    if (!clave
        || xmlSecCryptoAppKeyCertLoadMemory(clave.get(), reinterpret_cast<const xmlSecByte*>(cert.certificado.constData()),
                                            static_cast<xmlSecSize>(cert.certificado.size()), xmlSecKeyDataFormatPem)
               < 0)
        fallar(QStringLiteral("No se pudo usar la clave del certificado digital."));
    return clave;
}

bool esRaizReferida(xmlNodePtr raiz, const QByteArray& id)
{
    // The attribute copy is freed on both outcomes; xmlFree accepts the null returned when there
    // is no ID.
    xmlChar* propio = xmlGetProp(raiz, BAD_CAST "ID");
    const bool es = propio && id == reinterpret_cast<const char*>(propio);
    xmlFree(propio);
    return es;
}

// The signature template, last child of the root: the referenced element, and the signer's key
// value and certificate, which the signing fills in.
xmlNodePtr plantilla(xmlDocPtr doc, const QByteArray& id)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    xmlNodePtr firma = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!firma || !xmlAddChild(raiz, firma))
        fallar(QStringLiteral("No se pudo preparar la firma XML."));
    // With an empty id the URI stays null, and the reference covers the whole document.
    const QByteArray uri = id.isEmpty() ? QByteArray() : "#" + id;
    // The enveloped transform is added only when the reference is the whole document or the root
    // itself, since only then does the appended signature lie inside what is signed.
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha1Id, nullptr, BAD_CAST uri.constData(), nullptr);
    // A signature inside what it signs must leave itself out.
    if (!ref
        || ((id.isEmpty() || esRaizReferida(raiz, id)) && !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId)))
        fallar(QStringLiteral("No se pudo preparar la firma XML."));
    // KeyValue and X509Data stay empty here; xmlSecDSigCtxSign fills them from the key and the
    // certificate that claveXmlsec attached.
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(firma, nullptr);
    if (!keyInfo || !xmlSecTmplKeyInfoAddKeyValue(keyInfo) || !xmlSecTmplKeyInfoAddX509Data(keyInfo))
        fallar(QStringLiteral("No se pudo preparar la firma XML."));
    return firma;
}

// Walks the siblings and, depth first, their descendants, so firmarXml can give a clear message
// before xmlsec fails on an unresolved reference.
bool tieneId(xmlNodePtr nodo, const QByteArray& id)
{
    for (xmlNodePtr n = nodo; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && (esRaizReferida(n, id) || tieneId(n->children, id)))
            return true;
    }
    return false;
}

bool escribirPrivado(const QString& ruta, const QByteArray& datos, QString* error)
{
    // QSaveFile writes to a temporary file and replaces `ruta` only on commit, so a failed write
    // leaves any earlier certificate in place.
    QSaveFile archivo(ruta);
    // Owner-only before a byte of the key is written.
    const bool ok = archivo.open(QIODevice::WriteOnly)
                    && archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                    && archivo.write(datos) == datos.size() && archivo.commit();
    if (!ok && error)
        *error = archivo.errorString();
    return ok;
}

}  // namespace

void IniciarFirmaXml()
{
    static std::once_flag una;
    // Kept across calls, so after a failed start every later call throws again without retrying.
    static bool listo = false;
    std::call_once(una, [] {
        cargarProveedores();
        // xmlSecCheckVersion returns 1 only when the loaded library matches the headers this was
        // built with.
        listo = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0
                && xmlSecCryptoInit() >= 0;
    });
    if (!listo)
        fallar(QStringLiteral("No se pudo iniciar la biblioteca de firma XML."));
}

CertificadoDte LeerPkcs12(const QByteArray& p12, const QByteArray& clave)
{
    // Needed before parsing, because older exports use ciphers from the legacy provider.
    cargarProveedores();
    Bio entrada = bioDe(p12);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> pkcs12(d2i_PKCS12_bio(entrada.get(), nullptr), PKCS12_free);
    if (!pkcs12)
        fallar(QStringLiteral("El archivo no es un certificado digital PKCS#12 (.p12 o .pfx)."));
    EVP_PKEY* k = nullptr;
    X509* x = nullptr;
    if (!PKCS12_parse(pkcs12.get(), clave.constData(), &k, &x, nullptr))
        fallar(QStringLiteral("La clave del certificado digital no es correcta."));
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> llave(k, EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificado(x, X509_free);
    if (!llave || !certificado)
        fallar(QStringLiteral("El certificado digital no trae su clave privada."));
    // Only RSA keys pass, as the signature template uses RSA-SHA1.
    if (EVP_PKEY_get_base_id(llave.get()) != EVP_PKEY_RSA)
        fallar(QStringLiteral("El certificado digital no tiene una clave RSA."));
    if (X509_check_private_key(certificado.get(), llave.get()) != 1)
        fallar(QStringLiteral("La clave privada no corresponde al certificado digital."));
    // Both are written as PEM, the key with no cipher, so it can be stored without its password.
    Bio salidaClave(BIO_new(BIO_s_mem()), BIO_free);
    Bio salidaCert(BIO_new(BIO_s_mem()), BIO_free);
    if (!PEM_write_bio_PrivateKey(salidaClave.get(), llave.get(), nullptr, nullptr, 0, nullptr, nullptr)
        || !PEM_write_bio_X509(salidaCert.get(), certificado.get()))
        fallar(QStringLiteral("No se pudo leer el certificado digital."));
    return {textoDeBio(salidaClave.get()), textoDeBio(salidaCert.get())};
}

QString RutaCertificado(const platform::DataRoot& root)
{
    return root.file(QStringLiteral("dte/certificado.pem"));
}

bool GuardarCertificado(const platform::DataRoot& root, const CertificadoDte& cert, QString* error)
{
    const QString carpeta = root.file(QStringLiteral("dte"));
    // mkpath also succeeds when the folder exists; its permissions are reset to owner-only on
    // every save.
    if (!QDir().mkpath(carpeta)
        || !QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        if (error)
            *error = QStringLiteral("No se pudo crear la carpeta %1.").arg(carpeta);
        return false;
    }
    // Key first, then certificate: CargarCertificado reads them in this order from one stream.
    return escribirPrivado(RutaCertificado(root), cert.clave + cert.certificado, error);
}

std::optional<CertificadoDte> CargarCertificado(const platform::DataRoot& root)
{
    QFile archivo(RutaCertificado(root));
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray pem = archivo.readAll();
    Bio bio = bioDe(pem);
    // Both reads share one BIO, so the key must come before the certificate in the file.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> llave(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                              EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificado(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr),
                                                            X509_free);
    if (!llave || !certificado)
        return std::nullopt;
    // Both blocks parsed, so the header is present: everything before it is the key PEM, the rest
    // the certificate PEM.
    const qsizetype corte = pem.indexOf("-----BEGIN CERTIFICATE-----");
    return CertificadoDte{pem.left(corte), pem.mid(corte)};
}

DatosCertificado DescribirCertificado(const CertificadoDte& cert)
{
    Bio bio = bioDe(cert.certificado);
    std::unique_ptr<X509, decltype(&X509_free)> x(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
    if (!x)
        return {};
    DatosCertificado datos;
    char nombre[256] = {};
    // The common name is cut to 255 bytes; a subject without one leaves the name empty.
    X509_NAME_get_text_by_NID(X509_get_subject_name(x.get()), NID_commonName, nombre, sizeof nombre);
    datos.titular = QString::fromUtf8(nombre);
    struct tm fin = {};
    // struct tm counts years from 1900 and months from 0, hence the +1900 and +1; the time is kept
    // in UTC.
    if (ASN1_TIME_to_tm(X509_get0_notAfter(x.get()), &fin) == 1)
        datos.venceEl = QDateTime(QDate(fin.tm_year + 1900, fin.tm_mon + 1, fin.tm_mday),
                                  QTime(fin.tm_hour, fin.tm_min, fin.tm_sec), QTimeZone::utc());
    return datos;
}

QByteArray firmarXml(const QByteArray& xml, const QByteArray& idReferencia, const CertificadoDte& cert)
{
    IniciarFirmaXml();
    const DocXml doc = leerXml(xml);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    const xmlChar* ids[] = {BAD_CAST "ID", nullptr};
    // Registers each ID attribute as an XML ID, so both tieneId's search and the "#id" reference
    // resolve.
    xmlSecAddIDs(doc.get(), raiz, ids);
    if (!idReferencia.isEmpty() && !tieneId(raiz, idReferencia))
        fallar(QStringLiteral("El documento no tiene el elemento %1 que se debe firmar.").arg(QString::fromLatin1(idReferencia)));
    xmlNodePtr firma = plantilla(doc.get(), idReferencia);
    std::unique_ptr<xmlSecDSigCtx, LiberaContexto> ctx(xmlSecDSigCtxCreate(nullptr));
    if (!ctx)
        fallar(QStringLiteral("No se pudo preparar la firma XML."));
    // The context owns the key from here and frees it in xmlSecDSigCtxDestroy; release keeps it
    // from being freed twice.
    ctx->signKey = claveXmlsec(cert).release();
    if (xmlSecDSigCtxSign(ctx.get(), firma) < 0)
        fallar(QStringLiteral("No se pudo firmar el documento XML."));
    return escribirXml(doc.get());
}

}  // namespace abarrix::dte
