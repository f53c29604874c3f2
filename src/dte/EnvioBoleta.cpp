/*
 * Signs the receipts kept in DTE_DOCUMENTO and packs them into signed EnvioBOLETA envelopes, which
 * are queued in DTE_ENVIO as PENDIENTE. ArmarEnvios repeats armarUno until nothing is pending.
 * Each armarUno works in one transaction: it takes up to kDocumentosPorEnvio unenveloped
 * documents, draws an envelope number from GEN_DTE_ENVIO and signs each document with FirmarDte.
 * It then stamps each document row with that number and its signed XML, builds the envelope with
 * ArmarEnvioBoleta and inserts it. A document therefore counts as enveloped only in the same
 * commit that stores its envelope.
 */
#include "dte/EnvioBoleta.h"

#include "data/Database.h"
#include "dte/EmisorDte.h"
#include "dte/FirmaXml.h"
#include "dte/XmlSii.h"

#include <QMap>
#include <QSqlQuery>

#include <libxml/tree.h>

#include <stdexcept>

namespace abarrix::dte {

namespace {

// The signed document without its XML declaration, to go inside the envelope.
QByteArray sinDeclaracion(const QByteArray& xml)
{
    // A document without a declaration is only trimmed. Otherwise everything through the first
    // "?>" is cut, so '<?xml version="1.0"?>\n<DTE …>' becomes '<DTE …>'; an XML document may
    // carry only one declaration, and here that is the envelope's.
    if (!xml.startsWith("<?xml"))
        return xml.trimmed();
    return xml.mid(xml.indexOf("?>") + 2).trimmed();
}

QString caratula(const EmisorDte& e, const QMap<int, int>& porTipo, const QDateTime& ahora)
{
    QString subtotales;
    // QMap iterates by ascending key, so the subtotals come ordered by document type: counts {39:
    // 3, 41: 1} give two SubTotDTE, with type 39 first.
    for (auto it = porTipo.cbegin(); it != porTipo.cend(); ++it) {
        subtotales += QStringLiteral("<SubTotDTE>") + elementoSii("TpoDTE", QString::number(it.key()))
                      + elementoSii("NroDTE", QString::number(it.value())) + QStringLiteral("</SubTotDTE>");
    }
    // The receiver is always the SII's RUT; the resolution date goes out as yyyy-MM-dd and the
    // signing time is ahora.
    return QStringLiteral("<Caratula version=\"1.0\">") + elementoSii("RutEmisor", rutSii(e.rut))
           + elementoSii("RutEnvia", rutSii(e.rutEnvia)) + elementoSii("RutReceptor", kRutSii)
           + elementoSii("FchResol", e.fechaResolucion.toString(Qt::ISODate))
           + elementoSii("NroResol", QString::number(e.numeroResolucion)) + elementoSii("TmstFirmaEnv", momentoSii(ahora))
           + subtotales + QStringLiteral("</Caratula>");
}

struct Pendiente {
    int tipo;
    int folio;
    QString xml;
};

QList<Pendiente> pendientes(Database& db)
{
    // The first clause caps the batch at kDocumentosPorEnvio (500), and ordering by type and folio
    // makes each envelope take the lowest folios still pending.
    QSqlQuery q = db.exec(QStringLiteral("select first %1 TIPODTE, FOLIO, XML from DTE_DOCUMENTO where ENVIO is null"
                                         " order by TIPODTE, FOLIO")
                              .arg(kDocumentosPorEnvio));
    QList<Pendiente> lista;
    while (q.next())
        lista.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return lista;
}

// One envelope of the oldest pending documents; false when none was pending.
bool armarUno(Database& db, const EmisorDte& emisor, const CertificadoDte& cert, const QDateTime& ahora,
              ResultadoEnvios& resultado)
{
    Transaction tr(db);
    const QList<Pendiente> lista = pendientes(db);
    if (lista.isEmpty())
        return false;
    // The number is drawn before any document changes; it names both the envelope row and, as
    // SetDoc<id>, its SetDTE.
    const int id = db.scalar(QStringLiteral("select next value for GEN_DTE_ENVIO from RDB$DATABASE")).toInt();
    QList<QByteArray> firmados;
    for (const Pendiente& p : lista) {
        // Each document is signed before its row is updated. The update replaces the unsigned text
        // with the signed one, stored as Latin-1 to match the bytes FirmarDte gives.
        firmados.append(FirmarDte(p.xml, cert, ahora));
        // Another PC enveloping the same document at once makes this one give way.
        QSqlQuery u = db.exec(QStringLiteral("update DTE_DOCUMENTO set ENVIO = :e, XML = :xml where TIPODTE = :t"
                                             " and FOLIO = :f and ENVIO is null"),
                              {{QStringLiteral("e"), id},
                               {QStringLiteral("xml"), QString::fromLatin1(firmados.last())},
                               {QStringLiteral("t"), p.tipo},
                               {QStringLiteral("f"), p.folio}});
        // Zero rows means another register set ENVIO first; the DbError leaves this transaction
        // uncommitted, so none of this envelope's documents stay marked.
        if (u.numRowsAffected() != 1)
            throw DbError(QStringLiteral("Otro equipo está armando el mismo envío; intente nuevamente."));
    }
    const QByteArray envio = ArmarEnvioBoleta(emisor, firmados, QStringLiteral("SetDoc%1").arg(id), cert, ahora);
    db.exec(QStringLiteral("insert into DTE_ENVIO (ID, XML, ESTADO) values (:id, :xml, 'PENDIENTE')"),
            {{QStringLiteral("id"), id}, {QStringLiteral("xml"), QString::fromLatin1(envio)}});
    tr.commit();
    // The counters rise only after the commit, so when a later envelope throws, the result counts
    // only the envelopes already stored.
    ++resultado.envios;
    resultado.documentos += static_cast<int>(lista.size());
    return true;
}

}  // namespace

QByteArray FirmarDte(const QString& xmlGuardado, const CertificadoDte& cert, const QDateTime& ahora)
{
    // The root must hold a Documento child. Its TmstFirma, when present, is set to ahora before
    // signing, and its ID attribute names what the signature references.
    const DocXml doc = leerXmlGuardado(xmlGuardado);
    xmlNodePtr documento = hijo(xmlDocGetRootElement(doc.get()), "Documento");
    if (!documento)
        throw std::runtime_error("El documento guardado no es una boleta electrónica.");
    if (xmlNodePtr tmst = hijo(documento, "TmstFirma"))
        xmlNodeSetContent(tmst, BAD_CAST momentoSii(ahora).toUtf8().constData());
    xmlChar* id = xmlGetProp(documento, BAD_CAST "ID");
    const QByteArray referencia(reinterpret_cast<const char*>(id));
    xmlFree(id);
    // The tree is serialized again after the edit, so the signature covers the new signing time.
    return firmarXml(escribirXml(doc.get()), referencia, cert);
}

QByteArray ArmarEnvioBoleta(const EmisorDte& emisor, const QList<QByteArray>& dtesFirmados, const QString& idSet,
                            const CertificadoDte& cert, const QDateTime& ahora)
{
    // rutEnvia is checked first and on its own, because FaltaEnEmisor does not look at it; any
    // fault stops the envelope before a document is read.
    if (rutSii(emisor.rutEnvia).isEmpty())
        throw std::runtime_error("Falta el RUT del titular del certificado digital (quien envía al SII).");
    if (const QString falta = FaltaEnEmisor(emisor); !falta.isEmpty())
        throw std::runtime_error(falta.toStdString());
    QMap<int, int> porTipo;
    QByteArray documentos;
    for (const QByteArray& dte : dtesFirmados) {
        const DocXml doc = leerXml(dte);
        // Each signed document is parsed only to read its TipoDTE for the cover's counts; its
        // bytes are copied unchanged, minus their declaration.
        ++porTipo[textoDe(hijo(xmlDocGetRootElement(doc.get()), "TipoDTE", true)).toInt()];
        documentos += sinDeclaracion(dte);
    }
    // The envelope is assembled as bytes under an ISO-8859-1 declaration, and the cover is
    // converted with toLatin1 to match the documents.
    const QByteArray envio = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<EnvioBOLETA xmlns=\"%1\""
                                            " version=\"1.0\"><SetDTE ID=\"%2\">")
                                 .arg(QLatin1String(kNamespaceSii), idSet)
                                 .toLatin1()
                             + caratula(emisor, porTipo, ahora).toLatin1() + documentos + "</SetDTE></EnvioBOLETA>";
    // The signature references the SetDTE through its ID attribute, idSet, e.g. "SetDoc12".
    return firmarXml(envio, idSet.toLatin1(), cert);
}

ResultadoEnvios ArmarEnvios(Database& db, const EmisorDte& emisor, const CertificadoDte& cert, const QDateTime& ahora)
{
    ResultadoEnvios resultado;
    // Each call commits one envelope, or returns false when none is pending: 1200 pending
    // documents give envelopes of 500, 500 and 200 and a result of 3 envelopes and 1200 documents.
    // An exception ends the loop, and the envelopes stored before it stay committed.
    while (armarUno(db, emisor, cert, ahora, resultado)) {
    }
    return resultado;
}

}  // namespace abarrix::dte
