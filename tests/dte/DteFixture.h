#pragma once
// Test material of the electronic receipt: a CAF and a certificate made here with OpenSSL (an
// RSA key pair for the stamp, the SII's own key signing the authorisation, a self-signed
// certificate in a PKCS#12), and the independent checks: the official schemas (libxml2), the XML
// signatures (libxmlsec and the xmlsec1 program) and the stamp (OpenSSL with the CAF's public key).

#include "../sales/VentaFixture.h"

#include "dte/Caf.h"
#include "dte/EmisorDte.h"
#include "dte/FirmaXml.h"
#include "dte/XmlSii.h"
#include "sales/RegistroVenta.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <functional>
#include <memory>

namespace abarrix::test {

inline const QString kRutTienda = QStringLiteral("76123456-0");
inline const QString kRutTitular = QStringLiteral("12345678-5");

using Clave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

inline Clave nuevaClave()
{
    return Clave(EVP_RSA_gen(1024), EVP_PKEY_free);
}

inline QByteArray pemPrivada(EVP_PKEY* k)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey_traditional(bio.get(), k, nullptr, nullptr, 0, nullptr, nullptr);
    char* d = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &d);
    return QByteArray(d, n);
}

inline QByteArray bigBase64(EVP_PKEY* k, const char* parametro)
{
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(k, parametro, &bn);
    QByteArray bytes(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(bn);
    return bytes.toBase64();
}

inline QByteArray firmaSha1(EVP_PKEY* k, const QByteArray& datos)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t n = 0;
    EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, k);
    EVP_DigestSign(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(datos.constData()), datos.size());
    QByteArray firma(static_cast<qsizetype>(n), '\0');
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(firma.data()), &n,
                   reinterpret_cast<const unsigned char*>(datos.constData()), datos.size());
    firma.truncate(static_cast<qsizetype>(n));
    return firma.toBase64();
}

// True when `firmaBase64` is the SHA1withRSA signature of `datos` by the RSA key of modulus and
// exponent given in base64, as a CAF publishes them (RSAPK).
inline bool verificaSha1(const QByteArray& moduloB64, const QByteArray& exponenteB64, const QByteArray& datos,
                         const QByteArray& firmaBase64)
{
    const QByteArray m = QByteArray::fromBase64(moduloB64), e = QByteArray::fromBase64(exponenteB64);
    BIGNUM* n = BN_bin2bn(reinterpret_cast<const unsigned char*>(m.constData()), int(m.size()), nullptr);
    BIGNUM* x = BN_bin2bn(reinterpret_cast<const unsigned char*>(e.constData()), int(e.size()), nullptr);
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n);
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, x);
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* clave = nullptr;
    EVP_PKEY_fromdata_init(pctx);
    EVP_PKEY_fromdata(pctx, &clave, EVP_PKEY_PUBLIC_KEY, params);
    const QByteArray firma = QByteArray::fromBase64(firmaBase64);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = clave && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, clave) == 1
                    && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(firma.constData()), firma.size(),
                                        reinterpret_cast<const unsigned char*>(datos.constData()), datos.size())
                           == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(clave);
    EVP_PKEY_CTX_free(pctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    BN_free(n);
    BN_free(x);
    return ok;
}

struct OpcionesCaf {
    QString rut = kRutTienda;
    int tipo = 39;
    int desde = 1;
    int hasta = 1000;
    QDate autorizado = QDate::currentDate().addDays(-1);
    bool otraClavePrivada = false;  // RSASK of a key other than RSAPK's
};

// A CAF shaped as the SII's: the authorisation (DA) signed by a key standing for the SII's,
// the stamp key's public part inside it and its private part in RSASK.
inline QByteArray hacerCaf(const OpcionesCaf& o = {})
{
    Clave timbre = nuevaClave();
    Clave sii = nuevaClave();
    Clave otra = nuevaClave();
    const QString da = QStringLiteral("<DA><RE>%1</RE><RS>ALMACEN DE PRUEBA</RS><TD>%2</TD><RNG><D>%3</D><H>%4</H></RNG>"
                                      "<FA>%5</FA><RSAPK><M>%6</M><E>%7</E></RSAPK><IDK>100</IDK></DA>")
                           .arg(o.rut)
                           .arg(o.tipo)
                           .arg(o.desde)
                           .arg(o.hasta)
                           .arg(o.autorizado.toString(Qt::ISODate),
                                QString::fromLatin1(bigBase64(timbre.get(), OSSL_PKEY_PARAM_RSA_N)),
                                QString::fromLatin1(bigBase64(timbre.get(), OSSL_PKEY_PARAM_RSA_E)));
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<AUTORIZACION>\n<CAF version=\"1.0\">\n") + da
            + QStringLiteral("\n<FRMA algoritmo=\"SHA1withRSA\">%1</FRMA>\n</CAF>\n<RSASK>")
                  .arg(QString::fromLatin1(firmaSha1(sii.get(), da.toLatin1())))
            + QString::fromLatin1(pemPrivada(o.otraClavePrivada ? otra.get() : timbre.get()))
            + QStringLiteral("</RSASK>\n</AUTORIZACION>\n"))
        .toLatin1();
}

// A self-signed certificate for `titular` in a PKCS#12 protected by `clave`.
inline QByteArray hacerPkcs12(const QByteArray& clave, const QString& titular = QStringLiteral("Juan Pérez Soto"))
{
    Clave k = nuevaClave();
    std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), X509_free);
    X509_set_version(x.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(x.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 365L * 24 * 3600);
    X509_set_pubkey(x.get(), k.get());
    X509_NAME* nombre = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(titular.toUtf8().constData()), -1, -1, 0);
    X509_set_issuer_name(x.get(), nombre);
    X509_sign(x.get(), k.get(), EVP_sha256());
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
        PKCS12_create(clave.constData(), "firma", k.get(), x.get(), nullptr, 0, 0, 0, 0, 0), PKCS12_free);
    unsigned char* der = nullptr;
    const int n = i2d_PKCS12(p12.get(), &der);
    QByteArray bytes(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return bytes;
}

// The reason `trabajo` was refused with (its std::runtime_error), or empty when it went through.
inline QString rechazoDe(const std::function<void()>& trabajo)
{
    try {
        trabajo();
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

inline dte::EmisorDte emisorDePrueba(bool activa = true)
{
    dte::EmisorDte e;
    e.activa = activa;
    e.rut = kRutTienda;
    e.razonSocial = QStringLiteral("Almacén Doña Rosa & Cía. Ltda.");
    e.giro = QStringLiteral("Venta al por menor de alimentos");
    e.direccion = QStringLiteral("Los Aromos 123");
    e.comuna = QStringLiteral("Ñuñoa");
    e.numeroResolucion = 0;
    e.fechaResolucion = QDate(2024, 3, 1);
    e.rutEnvia = kRutTitular;
    return e;
}

inline QString fuente(const QString& relativo)
{
    return qEnvironmentVariable("ABARRIX_SOURCE_DIR", QStringLiteral(".")) + QLatin1Char('/') + relativo;
}

// Empty when `xml` is valid against the official envelope schema, else libxml2's complaints.
inline QString erroresDeEsquema(const QByteArray& xml)
{
    QString errores;
    const xmlStructuredErrorFunc juntar = [](void* destino, xmlErrorPtr error) {
        *static_cast<QString*>(destino) += QString::fromUtf8(error->message);
    };
    const QByteArray ruta = fuente(QStringLiteral("tests/dte/sii/EnvioBOLETA_v11.xsd")).toLocal8Bit();
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(ruta.constData());
    xmlSchemaPtr esquema = xmlSchemaParse(pc);
    if (!esquema) {
        xmlSchemaFreeParserCtxt(pc);
        return QStringLiteral("no se pudo leer el esquema ") + QString::fromLocal8Bit(ruta);
    }
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(esquema);
    xmlSchemaSetValidStructuredErrors(vc, juntar, &errores);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    const int r = doc ? xmlSchemaValidateDoc(vc, doc) : -1;
    xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlSchemaFree(esquema);
    xmlSchemaFreeParserCtxt(pc);
    return r == 0 ? QString() : (errores.isEmpty() ? QStringLiteral("no es XML") : errores);
}

// The number of XML signatures in `xml` that verify with the certificate's public key; -1 when
// any of them does not. Each is checked on its own with libxmlsec.
inline int firmasValidas(const QByteArray& xml, const QByteArray& certificadoPem)
{
    dte::IniciarFirmaXml();
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        return -1;
    const xmlChar* ids[] = {BAD_CAST "ID", nullptr};
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), ids);
    int validas = 0;
    std::function<bool(xmlNodePtr)> recorrer = [&](xmlNodePtr n) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrEqual(n->name, BAD_CAST "Signature")) {
                xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
                ctx->signKey = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(certificadoPem.constData()),
                                                            static_cast<xmlSecSize>(certificadoPem.size()), xmlSecKeyDataFormatCertPem,
                                                            nullptr, nullptr, nullptr);
                const bool ok = xmlSecDSigCtxVerify(ctx, n) >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
                xmlSecDSigCtxDestroy(ctx);
                if (!ok)
                    return false;
                ++validas;
            } else if (!recorrer(n->children)) {
                return false;
            }
        }
        return true;
    };
    const bool ok = recorrer(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return ok ? validas : -1;
}

// The xmlsec1 program's verdict on the signature `firma` (an XPath; the root's own by default)
// over the element `elemento` of the SII's namespace, whose ID attribute it references. Empty
// when it verifies, the program's output otherwise.
inline QString xmlsec1Verifica(const QByteArray& xml, const QByteArray& certificadoPem, const QString& elemento,
                               const QString& firma = QStringLiteral("/*/*[local-name()='Signature']"))
{
    QTemporaryDir dir;
    QFile doc(dir.filePath("doc.xml")), cert(dir.filePath("cert.pem"));
    doc.open(QIODevice::WriteOnly);
    doc.write(xml);
    doc.close();
    cert.open(QIODevice::WriteOnly);
    cert.write(certificadoPem);
    cert.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--id-attr:ID"), QLatin1String(dte::kNamespaceSii) + QLatin1Char(':') + elemento,
                                        QStringLiteral("--node-xpath"), firma,
                                        QStringLiteral("--pubkey-cert-pem"), cert.fileName(), doc.fileName()});
    p.waitForFinished(60000);
    return p.exitCode() == 0 && p.exitStatus() == QProcess::NormalExit ? QString() : QString::fromLocal8Bit(p.readAll());
}

inline bool hayXmlsec1()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty();
}

// Checks the stamp of a <DTE> the SII's way: the DD rebuilt without whitespace between elements,
// in ISO-8859-1, against FRMT with the public key the CAF inside the stamp publishes.
inline bool timbreValido(const QByteArray& dte)
{
    const dte::DocXml doc = dte::leerXml(dte);
    xmlNodePtr ted = dte::hijo(xmlDocGetRootElement(doc.get()), "TED", true);
    xmlNodePtr dd = dte::hijo(ted, "DD");
    xmlNodePtr rsapk = dte::hijo(dd, "RSAPK", true);
    if (!ted || !dd || !rsapk)
        return false;
    return verificaSha1(dte::textoDe(dte::hijo(rsapk, "M")).toLatin1(), dte::textoDe(dte::hijo(rsapk, "E")).toLatin1(),
                        dte::sinEspacios(dd).toLatin1(), dte::textoDe(dte::hijo(ted, "FRMT")).toLatin1());
}

}  // namespace abarrix::test

namespace abarrix::test {

// A cash sale of the register's temporary sale 1 that issues a receipt, as the till registers it.
inline DatosRegistroVenta ventaConBoleta(double total)
{
    DatosRegistroVenta d;
    d.TEMPORAL = 1;
    d.SUBTOTALVENTA = d.TOTALVENTA = d.AFECTO = total;
    d.USUARIO = QStringLiteral("cajero");
    d.OPERCONBOL = 1;
    d.CAJA = VentaFixture::kCaja;
    return d;
}

// The till's shop with the electronic receipt switched on and a CAF of type 39 loaded.
class BoletaFixture : public VentaFixture {
public:
    explicit BoletaFixture(const OpcionesCaf& caf = {}, const QString& conexion = QStringLiteral("abarrix"))
        : VentaFixture(conexion)
    {
        dte::GuardarEmisor(db(), emisorDePrueba());
        cargar(caf);
    }
    void cargar(const OpcionesCaf& caf)
    {
        const dte::ResultadoCarga r = dte::CargarCaf(db(), emisorDePrueba(), dte::LeerCaf(hacerCaf(caf)), QDate::currentDate());
        if (!r.rechazo.isEmpty())
            qFatal("%s", qPrintable(r.rechazo));
    }
};

}  // namespace abarrix::test
