#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

namespace abarrix::dte {

// The SII's namespace of its documents.
inline constexpr char kNamespaceSii[] = "http://www.sii.cl/SiiDte";

// A text as the SII's documents may carry it: ISO-8859-1 only (other characters become '?'),
// no control characters, spaces collapsed, cut to `largo` characters.
QString textoSii(const QString& texto, int largo);
// The five characters the SII escapes in its documents and stamps: & < > " '.
QString escaparSii(const QString& texto);
// <nombre>texto escaped</nombre>
QString elementoSii(const char* nombre, const QString& texto);
// A date and time as the SII writes them: 2026-03-01T10:15:00.
QString momentoSii(const QDateTime& t);
// A RUT as the SII writes it ("76123456-K"), or empty when it is not a valid RUT.
QString rutSii(const QString& rut);

// A parsed XML document, freed with it.
struct LiberaDoc {
    void operator()(_xmlDoc* doc) const;
};
using DocXml = std::unique_ptr<_xmlDoc, LiberaDoc>;

// Parses `xml` in the encoding its declaration names; throws std::runtime_error with a Spanish
// reason when it is not well-formed XML.
DocXml leerXml(const QByteArray& xml);
// Documents are kept in the database as their ISO-8859-1 text (every character of it fits a
// byte): toLatin1() gives back the exact bytes.
DocXml leerXmlGuardado(const QString& texto);
// The document as its ISO-8859-1 bytes, with its declaration.
QByteArray escribirXml(_xmlDoc* doc);
// The document as the database keeps it.
QString textoGuardado(_xmlDoc* doc);

// The first element child of `padre` (or of any descendant when `profundo`) named `nombre`.
_xmlNode* hijo(_xmlNode* padre, const char* nombre, bool profundo = false);
// The text of an element.
QString textoDe(_xmlNode* nodo);
// The element serialised as the SII signs it: without the whitespace between elements, text
// escaped as escaparSii, no namespace declarations.
QString sinEspacios(_xmlNode* nodo);

}  // namespace abarrix::dte
