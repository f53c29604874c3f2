/*
 * Reads one stamped electronic receipt from DTE_DOCUMENTO and draws its stamp either as ESC/POS
 * bytes for a text receipt or as HTML for a receipt laid out as a document. timbreDeOperacion and
 * timbreDeFolio only supply a filter to leer, which copies the columns, takes the RUT and VAT from
 * the stored XML and then fills the resolution through leerResolucion. Both renderers take their
 * text from lineasSobreTimbre and lineasBajoTimbre, so the two outputs show the same words. Both
 * also build the PDF417 symbol from the Latin-1 bytes of the TED.
 */
#include "dte/Pdf417Timbre.h"

#include "data/Database.h"
#include "dte/EmisorDte.h"
#include "dte/EnvioSii.h"
#include "dte/Pdf417.h"
#include "foundation/Money.h"
#include "foundation/Rut.h"

#include <QSqlQuery>

namespace abarrix::dte {

namespace {

// The row height in modules scales only the vertical size: ESC/POS draws each module 2 dots wide
// and 6 high, and the HTML bitmap draws it 4 by 12.
constexpr int kAltoFila = 3;  // rows three modules high, as the SII asks

// The stamp travels in the symbol as the SII's documents are encoded, ISO-8859-1.
QByteArray datosTimbre(const QString& ted)
{
    return ted.toLatin1();
}

// The resolution that authorises the shop, from the cover of an envelope or the issuer settings.
void leerResolucion(Database& db, const QVariant& envio, TimbreImpreso& t)
{
    QVariant xml;
    // With an envelope id, that envelope's XML is looked up first.
    if (!envio.isNull())
        xml = db.scalar(QStringLiteral("select XML from DTE_ENVIO where ID = :id"), {{QStringLiteral("id"), envio}});
    // This fallback is used when the document has no envelope, the id matches no row or its XML is
    // null; the envelope with the highest ID is used instead.
    if (!xml.isValid() || xml.isNull())
        xml = db.scalar(QStringLiteral("select first 1 XML from DTE_ENVIO order by ID desc"));
    if (xml.isValid() && !xml.isNull()) {
        const CaratulaEnvio c = leerCaratula(xml.toString());
        t.nroResolucion = c.nroResolucion;
        t.fechaResolucion = c.fechaResolucion;
    }
    // The cover's values stand only as a pair. If the number is 0 or the date is invalid, both are
    // overwritten from the issuer settings.
    if (t.nroResolucion > 0 && t.fechaResolucion.isValid())
        return;
    const EmisorDte emisor = LeerEmisor(db);
    t.nroResolucion = emisor.numeroResolucion;
    t.fechaResolucion = emisor.fechaResolucion;
}

// `donde` is spliced into the SQL text and values go through `binds`. "first 1" keeps one row, and
// any ordering comes from `donde` itself.
std::optional<TimbreImpreso> leer(Database& db, const QString& donde, const QVariantMap& binds)
{
    QSqlQuery q = db.exec(QStringLiteral("select first 1 TIPODTE, FOLIO, TED, XML, MONTOTOTAL, ENVIO "
                                         "from DTE_DOCUMENTO where %1").arg(donde),
                          binds);
    if (!q.next())
        return std::nullopt;
    TimbreImpreso t;
    t.tipoDte = q.value(0).toInt();
    t.folio = q.value(1).toInt();
    t.ted = q.value(2).toString();
    const QString xml = q.value(3).toString();
    t.total = q.value(4).toDouble();
    const QVariant envio = q.value(5);
    // Releases the result set before leerResolucion runs its own queries on the same database.
    q.finish();
    t.rutEmisor = textoElemento(xml, QStringLiteral("RUTEmisor"));
    // Falls back to the stamp's RE element when the document XML lacks RUTEmisor.
    if (t.rutEmisor.isEmpty())
        t.rutEmisor = textoElemento(t.ted, QStringLiteral("RE"));
    // A missing IVA element gives an empty string, which converts to 0.
    t.iva = textoElemento(xml, QStringLiteral("IVA")).toDouble();
    leerResolucion(db, envio, t);
    return t;
}

QString nombreDocumento(int tipo)
{
    // Only type 41 gets the exempt name; every other type, 39 included, gets the plain one.
    return tipo == 41 ? QStringLiteral("BOLETA EXENTA ELECTRÓNICA") : QStringLiteral("BOLETA ELECTRÓNICA");
}

}  // namespace

std::optional<TimbreImpreso> timbreDeOperacion(Database& db, int nroOperacion)
{
    // When an operation has several documents, the highest folio is taken.
    return leer(db, QStringLiteral("NROOPERACION = :op order by FOLIO desc"), {{QStringLiteral("op"), nroOperacion}});
}

std::optional<TimbreImpreso> timbreDeFolio(Database& db, int tipoDte, int folio)
{
    return leer(db, QStringLiteral("TIPODTE = :tipo and FOLIO = :folio"),
                {{QStringLiteral("tipo"), tipoDte}, {QStringLiteral("folio"), folio}});
}

QStringList lineasSobreTimbre(const TimbreImpreso& t)
{
    // Type 39 with folio 1520 gives "BOLETA ELECTRÓNICA N° 1520".
    QStringList l{nombreDocumento(t.tipoDte) + QStringLiteral(" N° %1").arg(t.folio),
                  QStringLiteral("R.U.T.: ") + FormatoRut(t.rutEmisor)};
    // The VAT line appears only for type 39.
    if (t.tipoDte == 39)
        l.append(QStringLiteral("El IVA de esta boleta es: $ ") + money::formatThousands(t.iva));
    return l;
}

QStringList lineasBajoTimbre(const TimbreImpreso& t)
{
    // Only the resolution's year is printed; an invalid date's year() is 0.
    return {QStringLiteral("Timbre Electrónico SII"),
            QStringLiteral("Res. N° %1 de %2").arg(t.nroResolucion).arg(t.fechaResolucion.year()),
            QStringLiteral("Verifique documento en www.sii.cl")};
}

QByteArray timbreEscPos(const TimbreImpreso& t, const std::function<QByteArray(const QString&)>& codificar)
{
    QByteArray b;
    // Each line goes through the caller's code page and ends in CR LF.
    const auto linea = [&](const QString& texto) { b.append(codificar(texto)).append("\r\n"); };
    // The leading empty line separates the stamp from the receipt body above it.
    linea(QString());
    b.append("\x1b" "a\x01", 3);  // centred
    for (const QString& l : lineasSobreTimbre(t))
        linea(l);
    b.append(rasterEscPos(codificarPdf417(datosTimbre(t.ted)), 2, 2 * kAltoFila));
    for (const QString& l : lineasBajoTimbre(t))
        linea(l);
    // Restores left alignment so that whatever follows the stamp is not centred.
    b.append("\x1b" "a\x00", 3);
    return b;
}

QByteArray boletaConTimbre(const QByteArray& boleta, const QByteArray& timbre)
{
    const QByteArray cierre("\x1b" "f\r\n");
    // The last ESC f CR LF marks the last page's end; the stamp goes in front of it.
    const qsizetype donde = boleta.lastIndexOf(cierre);
    // With no closing code, the stamp is simply appended.
    if (donde < 0)
        return boleta + timbre;
    // "ABC" + ESC "f\r\n" becomes "ABC", then the stamp, then ESC "f\r\n".
    return boleta.left(donde) + timbre + boleta.mid(donde);
}

QString timbreHtml(const TimbreImpreso& t)
{
    const SimboloPdf417 simbolo = codificarPdf417(datosTimbre(t.ted));
    // Drawn four dots a module and shown one unit a module (about 0.26 mm on paper).
    constexpr int kPuntos = 4;
    // The bitmap has 4 dots a module across and 12 down, while the width and height attributes
    // below count modules, so the picture shrinks when shown.
    const QByteArray bmp = imagenBmp(simbolo, kPuntos, kPuntos * kAltoFila);
    const auto escapar = [](const QStringList& lineas) {
        QStringList e;
        for (const QString& l : lineas)
            e.append(l.toHtmlEscaped());
        return e.join(QStringLiteral("<br/>"));
    };
    // The two-argument arg fills %1 and %2; the later calls fill %3, %4 and %5 in turn. The lines
    // are HTML-escaped because they carry names and symbols such as "&".
    return QStringLiteral("<p align=\"center\">%1<br/><img src=\"data:image/bmp;base64,%2\" width=\"%3\" height=\"%4\"/>"
                          "<br/>%5</p>")
        .arg(escapar(lineasSobreTimbre(t)), QString::fromLatin1(bmp.toBase64()))
        .arg(anchoConMargen(simbolo))
        .arg(altoConMargen(simbolo, kAltoFila))
        .arg(escapar(lineasBajoTimbre(t)));
}

}  // namespace abarrix::dte
