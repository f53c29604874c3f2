/*
 * Reads and checks SII folio authorisation files, stores them in DTE_CAF and signs with their key.
 * LeerCaf and LeerCafGuardado parse the XML and pass the tree to leer(). leer() pulls out every
 * field and rejects the file unless its private key matches the public modulus it carries.
 * CargarCaf then checks issuer, type, expiry and overlap before inserting, and FoliosRestantes and
 * AvisoFolios report what is left. FirmarConCaf reuses the same PEM key reader to sign stamp data.
 */
#include "dte/Caf.h"

#include "data/Database.h"
#include "dte/EmisorDte.h"
#include "dte/XmlSii.h"

#include <QSqlQuery>

#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace abarrix::dte {

namespace {

using Pkey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bn = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

[[noreturn]] void noEsCaf(const char* falta)
{
    throw std::runtime_error(
        QStringLiteral("El archivo no es un CAF del SII: falta %1.").arg(QLatin1String(falta)).toStdString());
}

xmlNodePtr exigir(xmlNodePtr padre, const char* nombre)
{
    // Any required element that is missing becomes the same "not a CAF" error, naming that
    // element.
    xmlNodePtr n = hijo(padre, nombre);
    if (!n)
        noEsCaf(nombre);
    return n;
}

Pkey clavePrivada(const QByteArray& pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())),
                                                  BIO_free);
    // No password callback is given, so the key must be unencrypted PEM; any failure gives a null
    // Pkey.
    return Pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
}

// The CAF's private key must be the one of the public key the SII signed into the CAF.
bool claveCorresponde(EVP_PKEY* clave, const QString& moduloBase64)
{
    BIGNUM* n = nullptr;
    // A non-RSA key has no modulus, which counts as not matching.
    if (!EVP_PKEY_get_bn_param(clave, OSSL_PKEY_PARAM_RSA_N, &n))
        return false;
    // n is wrapped at once so that it is freed on every return path.
    Bn deClave(n, BN_free);
    const QByteArray bytes = QByteArray::fromBase64(moduloBase64.trimmed().toLatin1());
    // BN_bin2bn reads the decoded bytes as an unsigned big-endian number.
    Bn delCaf(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()),
                        nullptr),
              BN_free);
    return delCaf && BN_cmp(deClave.get(), delCaf.get()) == 0;
}

Caf leer(xmlDocPtr doc)
{
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    if (!xmlStrEqual(raiz->name, BAD_CAST "AUTORIZACION"))
        noEsCaf("AUTORIZACION");
    xmlNodePtr nodoCaf = exigir(raiz, "CAF");
    xmlNodePtr da = exigir(nodoCaf, "DA");
    xmlNodePtr rng = exigir(da, "RNG");
    // FRMA must be present, though its content is not read here.
    exigir(nodoCaf, "FRMA");
    Caf caf;
    caf.rutEmisor = rutSii(textoDe(exigir(da, "RE")));
    caf.razonSocial = textoDe(exigir(da, "RS")).trimmed();
    // toInt() gives 0 for non-numeric text, so a bad D fails the range check below instead of
    // passing.
    caf.tipo = textoDe(exigir(da, "TD")).trimmed().toInt();
    caf.desde = textoDe(exigir(rng, "D")).trimmed().toInt();
    caf.hasta = textoDe(exigir(rng, "H")).trimmed().toInt();
    caf.fechaAutorizacion = QDate::fromString(textoDe(exigir(da, "FA")).trimmed(), Qt::ISODate);
    // RSASK is a child of the root, beside CAF rather than inside it.
    caf.clavePrivada = textoDe(exigir(raiz, "RSASK")).trimmed().toLatin1();
    caf.cafSinEspacios = sinEspacios(nodoCaf);
    caf.xml = textoGuardado(doc);
    if (caf.rutEmisor.isEmpty())
        throw std::runtime_error("El RUT del emisor del CAF no es válido.");
    // For example, D=1 with H=0 is rejected, while D=H=1 is a one-folio range and is accepted.
    if (caf.desde <= 0 || caf.hasta < caf.desde)
        throw std::runtime_error("El rango de folios del CAF no es válido.");
    if (!caf.fechaAutorizacion.isValid())
        throw std::runtime_error("La fecha de autorización del CAF no es válida.");
    // The key is parsed here only to check it. It is kept as PEM text and parsed again for each
    // signature.
    const Pkey clave = clavePrivada(caf.clavePrivada);
    if (!clave)
        throw std::runtime_error("No se pudo leer la clave privada del CAF.");
    if (!claveCorresponde(clave.get(), textoDe(exigir(exigir(da, "RSAPK"), "M"))))
        throw std::runtime_error("La clave privada del CAF no corresponde a su clave pública.");
    return caf;
}

QString fecha(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Why the range cannot be loaded beside the CAFs already there, or empty.
QString rechazoPorRango(Database& db, const Caf& caf)
{
    // Two ranges overlap when each starts no later than the other ends. A loaded 1–100 and a new
    // 50–150 overlap, since 1 <= 150 and 100 >= 50; a new 101–200 does not.
    QSqlQuery q = db.exec(QStringLiteral("select FOLIODESDE, FOLIOHASTA, SIGUIENTE from DTE_CAF where TIPODTE = :t"
                                         " and FOLIODESDE <= :h and FOLIOHASTA >= :d"),
                          {{QStringLiteral("t"), caf.tipo}, {QStringLiteral("d"), caf.desde}, {QStringLiteral("h"), caf.hasta}});
    // Only the first overlapping row is looked at.
    if (!q.next())
        return {};
    const int desde = q.value(0).toInt(), hasta = q.value(1).toInt(), siguiente = q.value(2).toInt();
    if (desde == caf.desde && hasta == caf.hasta) {
        // The same range is reported with how much is left: 1–100 with SIGUIENTE 41 leaves 60.
        // Either message rejects the load.
        return siguiente > hasta
                   ? QStringLiteral("Los folios %1 a %2 de este CAF ya se usaron todos.").arg(desde).arg(hasta)
                   : QStringLiteral("Este CAF ya estaba cargado; le quedan %1 folios.").arg(hasta - siguiente + 1);
    }
    return QStringLiteral("Los folios %1 a %2 se superponen con el CAF ya cargado de folios %3 a %4.")
        .arg(caf.desde)
        .arg(caf.hasta)
        .arg(desde)
        .arg(hasta);
}

}  // namespace

Caf LeerCaf(const QByteArray& archivo)
{
    const DocXml doc = leerXml(archivo);
    return leer(doc.get());
}

Caf LeerCafGuardado(const QString& xml)
{
    const DocXml doc = leerXmlGuardado(xml);
    return leer(doc.get());
}

QDate VenceCaf(const Caf& caf)
{
    // addMonths keeps the day of the month, clamped to the last day of a shorter month.
    return caf.fechaAutorizacion.addMonths(kMesesVigenciaCaf);
}

ResultadoCarga CargarCaf(Database& db, const EmisorDte& emisor, const Caf& caf, const QDate& hoy)
{
    // Both RUTs are in the form rutSii gives, so the comparison below is an exact text match.
    const QString rut = rutSii(emisor.rut);
    if (rut.isEmpty())
        return {QStringLiteral("Ingrese primero el RUT del emisor: el CAF debe ser de ese RUT."), {}};
    if (caf.rutEmisor != rut)
        return {QStringLiteral("El CAF es del RUT %1 y el emisor configurado es %2; no se cargó.").arg(caf.rutEmisor, rut),
                {}};
    if (caf.tipo != 39 && caf.tipo != 41)
        return {QStringLiteral("El CAF es para documentos de tipo %1; sólo se cargan folios de boleta electrónica"
                               " (tipos 39 y 41).")
                    .arg(caf.tipo),
                {}};
    // The CAF is still accepted on its expiry day itself; only a later day is rejected.
    if (hoy > VenceCaf(caf))
        return {QStringLiteral("El CAF venció el %1: sus folios valen %2 meses desde su autorización (%3).")
                    .arg(fecha(VenceCaf(caf)))
                    .arg(kMesesVigenciaCaf)
                    .arg(fecha(caf.fechaAutorizacion)),
                {}};
    // The overlap check, the max-folio query and the insert run in one transaction. A return
    // before commit() leaves it uncommitted.
    Transaction tr(db);
    if (const QString rechazo = rechazoPorRango(db, caf); !rechazo.isEmpty())
        return {rechazo, {}};
    // Folios of the range already issued (a CAF loaded again after its row was lost) stay used.
    const QVariant usado = db.scalar(QStringLiteral("select max(FOLIO) from DTE_DOCUMENTO where TIPODTE = :t and FOLIO"
                                                    " between :d and :h"),
                                     {{QStringLiteral("t"), caf.tipo}, {QStringLiteral("d"), caf.desde}, {QStringLiteral("h"), caf.hasta}});
    // A range 1–100 with folio 40 already issued starts at 41; with none issued it starts at 1.
    const int siguiente = usado.isNull() ? caf.desde : usado.toInt() + 1;
    if (siguiente > caf.hasta)
        return {QStringLiteral("Los folios %1 a %2 de este CAF ya se usaron todos.").arg(caf.desde).arg(caf.hasta), {}};
    db.exec(QStringLiteral("insert into DTE_CAF (ID, TIPODTE, RUTEMISOR, FOLIODESDE, FOLIOHASTA, SIGUIENTE,"
                           " FECHAAUTORIZACION, VENCE, XML) values (next value for GEN_DTE_CAF, :t, :rut, :d, :h, :s,"
                           " :fa, :vence, :xml)"),
            {{QStringLiteral("t"), caf.tipo},
             {QStringLiteral("rut"), caf.rutEmisor},
             {QStringLiteral("d"), caf.desde},
             {QStringLiteral("h"), caf.hasta},
             {QStringLiteral("s"), siguiente},
             {QStringLiteral("fa"), caf.fechaAutorizacion},
             {QStringLiteral("vence"), VenceCaf(caf)},
             {QStringLiteral("xml"), caf.xml}});
    tr.commit();
    // After the commit, the warning counts every valid CAF of this type, not only the new one.
    for (const EstadoFolios& e : FoliosRestantes(db, hoy)) {
        if (e.tipo == caf.tipo)
            return {{}, AvisoFolios(e)};
    }
    return {};
}

QList<EstadoFolios> FoliosRestantes(Database& db, const QDate& hoy)
{
    // Both types are always present, with zeros when no row matches them.
    QList<EstadoFolios> estados{{39, 0, 0}, {41, 0, 0}};
    // Exhausted CAFs and CAFs expired before hoy are left out. restantes sums the rest and
    // siguiente takes the lowest next folio: 1–100 at 91 plus 101–200 at 101 gives 110 left, next
    // 91.
    QSqlQuery q = db.exec(QStringLiteral("select TIPODTE, sum(FOLIOHASTA - SIGUIENTE + 1), min(SIGUIENTE) from DTE_CAF"
                                         " where SIGUIENTE <= FOLIOHASTA and (VENCE is null or VENCE >= :hoy)"
                                         " group by TIPODTE"),
                          {{QStringLiteral("hoy"), hoy}});
    while (q.next()) {
        for (EstadoFolios& e : estados) {
            if (e.tipo == q.value(0).toInt()) {
                e.restantes = q.value(1).toInt();
                e.siguiente = q.value(2).toInt();
            }
        }
    }
    return estados;
}

QString AvisoFolios(const EstadoFolios& e)
{
    if (e.restantes == 0)
        return QStringLiteral("No quedan folios de boleta electrónica de tipo %1; cargue un nuevo CAF.").arg(e.tipo);
    // With 99 folios left this warns; with 100 it does not.
    if (e.restantes < kFoliosPocos)
        return QStringLiteral("Quedan sólo %1 folios de boleta electrónica de tipo %2; solicite un nuevo CAF al SII.")
            .arg(e.restantes)
            .arg(e.tipo);
    return {};
}

QByteArray FirmarConCaf(const Caf& caf, const QByteArray& datos)
{
    const Pkey clave = clavePrivada(caf.clavePrivada);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The first EVP_DigestSign call, with a null buffer, only gives the largest possible signature
    // size; the second call signs.
    size_t largo = 0;
    if (!clave || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, clave.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &largo, reinterpret_cast<const unsigned char*>(datos.constData()),
                          datos.size()) != 1)
        throw DbError(QStringLiteral("No se pudo timbrar la boleta electrónica con la clave del CAF."));
    QByteArray firma(static_cast<qsizetype>(largo), '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(firma.data()), &largo,
                       reinterpret_cast<const unsigned char*>(datos.constData()), datos.size()) != 1)
        throw DbError(QStringLiteral("No se pudo timbrar la boleta electrónica con la clave del CAF."));
    // The second call may write fewer bytes than the size the first call gave, so the buffer is
    // cut to the real length.
    firma.truncate(static_cast<qsizetype>(largo));
    return firma.toBase64();
}

}  // namespace abarrix::dte
