/*
 * Shared helpers for writing and reading the SII's XML. Text is cleaned, escaped and wrapped into
 * elements built as strings, and RUTs are normalised. A libxml2 layer parses, serialises in
 * ISO-8859-1, finds elements and rebuilds an element in the form the SII signs. Parsed documents
 * live in DocXml, whose deleter calls xmlFreeDoc. escribirXml and textoGuardado produce the
 * Latin-1 text that leerXmlGuardado parses back byte for byte.
 */
#include "dte/XmlSii.h"

#include "foundation/Rut.h"

#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <stdexcept>

namespace abarrix::dte {

QString textoSii(const QString& texto, int largo)
{
    QString limpio;
    limpio.reserve(texto.size());
    for (const QChar c : texto) {
        // C0 and C1 control characters become spaces, so "A\tB" becomes "A B".
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            limpio += QLatin1Char(' ');
        else
            limpio += c.unicode() > 0xFF ? QLatin1Char('?') : c;
    }
    // Collapsing comes before cutting, and a final trim drops a space left by the cut. With ("Ana
    // María", 4), "Ana María" is cut to "Ana " and then trimmed to "Ana".
    return limpio.simplified().left(largo).trimmed();
}

QString escaparSii(const QString& texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': s += QLatin1String("&amp;"); break;
        case '<': s += QLatin1String("&lt;"); break;
        case '>': s += QLatin1String("&gt;"); break;
        case '"': s += QLatin1String("&quot;"); break;
        case '\'': s += QLatin1String("&apos;"); break;
        // Every other character, non-ASCII included, is copied unchanged.
        default: s += c;
        }
    }
    return s;
}

QString elementoSii(const char* nombre, const QString& texto)
{
    const QString n = QString::fromLatin1(nombre);
    // Only the text is escaped; `nombre` is written as given.
    return QLatin1Char('<') + n + QLatin1Char('>') + escaparSii(texto) + QLatin1String("</") + n + QLatin1Char('>');
}

QString momentoSii(const QDateTime& t)
{
    // No time-zone suffix is written; the value is formatted in t's own time spec.
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString rutSii(const QString& rut)
{
    // " 76.123.456-k " becomes "76123456-K" once the dots and spaces are removed.
    QString r = rut.trimmed().toUpper();
    r.remove(QLatin1Char('.'));
    r.remove(QLatin1Char(' '));
    static const QRegularExpression forma(QStringLiteral("^([0-9]{1,8})-([0-9K])$"));
    const QRegularExpressionMatch m = forma.match(r);
    // The check digit must equal the one ValidaRut computes for the body; any mismatch gives an
    // empty string.
    if (!m.hasMatch() || ValidaRut(m.captured(1)) != m.captured(2))
        return {};
    // The round trip through a number drops leading zeros from the body.
    return QString::number(m.captured(1).toLongLong()) + QLatin1Char('-') + m.captured(2);
}

void LiberaDoc::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

namespace {

xmlDocPtr leer(const QByteArray& xml, const char* codificacion)
{
    // No network, no entities from outside: the files come from the shop and the SII.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, codificacion,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // A document without a root element counts as a failure and is freed here.
    if (doc && !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return doc;
}

}  // namespace

DocXml leerXml(const QByteArray& xml)
{
    xmlDocPtr doc = leer(xml, nullptr);
    // The SII's files are ISO-8859-1, some without saying so in their declaration.
    if (!doc && !xml.left(100).contains("encoding"))
        doc = leer(xml, "ISO-8859-1");
    if (!doc)
        throw std::runtime_error("El archivo no es un XML válido.");
    // From here DocXml owns the document.
    return DocXml(doc);
}

DocXml leerXmlGuardado(const QString& texto)
{
    return leerXml(texto.toLatin1());
}

QByteArray escribirXml(_xmlDoc* doc)
{
    xmlChar* memoria = nullptr;
    int largo = 0;
    // libxml allocates the buffer; it is copied and then freed with xmlFree.
    xmlDocDumpMemoryEnc(doc, &memoria, &largo, "ISO-8859-1");
    QByteArray bytes(reinterpret_cast<const char*>(memoria), largo);
    xmlFree(memoria);
    return bytes;
}

QString textoGuardado(_xmlDoc* doc)
{
    // fromLatin1 maps each byte to one character, the inverse of leerXmlGuardado's toLatin1.
    return QString::fromLatin1(escribirXml(doc));
}

_xmlNode* hijo(_xmlNode* padre, const char* nombre, bool profundo)
{
    // The search is depth-first, so a match nested in an earlier sibling beats a direct child that
    // comes later. A null `padre` gives null.
    for (xmlNodePtr n = padre ? padre->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, BAD_CAST nombre))
            return n;
        if (profundo) {
            if (xmlNodePtr abajo = hijo(n, nombre, true))
                return abajo;
        }
    }
    return nullptr;
}

QString textoDe(_xmlNode* nodo)
{
    if (!nodo)
        return {};
    // The content joins all descendant text. libxml holds it as UTF-8, which is why fromUtf8 is
    // used.
    xmlChar* contenido = xmlNodeGetContent(nodo);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(contenido));
    xmlFree(contenido);
    return texto;
}

QString sinEspacios(_xmlNode* nodo)
{
    QString s;
    // Whitespace-only text nodes vanish; other text is kept whole, surrounding spaces included,
    // and escaped.
    if (nodo->type == XML_TEXT_NODE || nodo->type == XML_CDATA_SECTION_NODE) {
        const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(nodo->content));
        return texto.trimmed().isEmpty() ? QString() : escaparSii(texto);
    }
    // Comments, processing instructions and other node kinds contribute nothing.
    if (nodo->type != XML_ELEMENT_NODE)
        return {};
    // Only the local name is written; namespace declarations are not among `properties`, so they
    // drop out.
    const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(nodo->name));
    s += QLatin1Char('<') + nombre;
    for (xmlAttrPtr a = nodo->properties; a; a = a->next) {
        // The attribute's text is resolved to plain characters and then escaped again by
        // escaparSii.
        xmlChar* valor = xmlNodeListGetString(nodo->doc, a->children, 1);
        s += QLatin1Char(' ') + QString::fromUtf8(reinterpret_cast<const char*>(a->name)) + QLatin1String("=\"")
             + escaparSii(QString::fromUtf8(reinterpret_cast<const char*>(valor))) + QLatin1Char('"');
        xmlFree(valor);
    }
    s += QLatin1Char('>');
    for (xmlNodePtr n = nodo->children; n; n = n->next)
        s += sinEspacios(n);
    // Empty elements still get an explicit closing tag, as in <a></a>.
    return s + QLatin1String("</") + nombre + QLatin1Char('>');
}

}  // namespace abarrix::dte
