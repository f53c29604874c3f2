/*
 * Lays out a report's HTML body in pages of a given size on a paint device and paints any page on
 * request. Reading splits the body into pieces: simple top-level tables, which are measured and
 * drawn here row by row, and the rich text between them, each put in a QTextDocument of its own.
 * Each piece is placed as soon as it is read, as slices on the current page or on new ones, with a
 * table's header rows repeated on every page it spans. All layout happens in the constructor, and
 * painting reads a table's rows again from the stored HTML by their recorded offsets.
 */
#include "reports/ui/Maqueta.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <variant>
#include <vector>

namespace abarrix::reports {

namespace {

// Progress is reported on rows 0, 500, 1000 and so on of each table, in both of its passes.
constexpr int kFilasPorAviso = 500;

// The report's text is matched many times from different places; checking the whole of it for
// valid UTF-16 at each match would make reading it quadratic.
constexpr auto kSinRevisar = QRegularExpression::DontCheckSubjectStringMatchOption;

// The value of attribute `nombre` in an opening tag's text, lower case; empty when absent.
QString atributo(QStringView etiqueta, QLatin1StringView nombre)
{
    // Values may be double-quoted, single-quoted or bare, and the first attribute of that name
    // wins: for `ALIGN='Right'` the result is "right".
    static const QRegularExpression attr(QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    for (auto it = attr.globalMatch(etiqueta); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedView(1).compare(nombre, Qt::CaseInsensitive) == 0) {
            for (int g = 2; g <= 4; ++g)
                if (m.capturedStart(g) >= 0)
                    return m.captured(g).toLower();
        }
    }
    return {};
}

// The character an entity stands for, or a null QChar for one not known.
QChar entidad(QStringView nombre)
{
    if (nombre == u"amp") return QLatin1Char('&');
    if (nombre == u"lt") return QLatin1Char('<');
    if (nombre == u"gt") return QLatin1Char('>');
    if (nombre == u"quot") return QLatin1Char('"');
    if (nombre == u"nbsp") return QChar(0xA0);
    // Numeric references are read as 16-bit codes, so "#x41" and "#65" both give 'A'; one that
    // does not parse gives code 0, the null QChar, and counts as unknown.
    if (nombre.startsWith(u"#x") || nombre.startsWith(u"#X"))
        return QChar(nombre.mid(2).toUShort(nullptr, 16));
    if (nombre.startsWith(u'#'))
        return QChar(nombre.mid(1).toUShort());
    return {};
}

// A table cell as drawn here: its text (lines split by '\n') and how it is drawn.
struct Celda {
    QString texto;
    bool negrita = false;
    bool cursiva = false;
    Qt::Alignment alinea = Qt::AlignLeft;
    int columnas = 1;
};

// The cell's inner HTML as text: tags dropped (<b>/<strong> and <i>/<em> noted, <br> a line
// break), entities read, blanks collapsed as HTML does.
void leerContenido(QStringView html, Celda& celda)
{
    QString texto;
    bool blanco = true;  // a blank just written (or the start): further blanks collapse
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            const qsizetype fin = html.indexOf(QLatin1Char('>'), i);
            const QStringView tag = html.mid(i + 1, (fin < 0 ? html.size() : fin) - i - 1).trimmed();
            // The name runs from the tag's first character while letters or digits follow, so a
            // closing tag keeps its '/' and "/b" matches none of the names: closing tags change
            // nothing.
            qsizetype largo = 1;
            while (largo < tag.size() && tag[largo].isLetterOrNumber())
                ++largo;
            const QStringView nombre = tag.left(largo);
            // Bold or italic anywhere in the cell marks the whole cell.
            if (nombre.compare(u"b", Qt::CaseInsensitive) == 0 || nombre.compare(u"strong", Qt::CaseInsensitive) == 0)
                celda.negrita = true;
            else if (nombre.compare(u"i", Qt::CaseInsensitive) == 0 || nombre.compare(u"em", Qt::CaseInsensitive) == 0)
                celda.cursiva = true;
            else if (nombre.compare(u"br", Qt::CaseInsensitive) == 0) {
                if (texto.endsWith(QLatin1Char(' ')))
                    texto.chop(1);
                texto += QLatin1Char('\n');
                blanco = true;
            }
            // A '<' with no '>' after it drops the rest of the cell.
            i = fin < 0 ? html.size() : fin;
        } else if (c.isSpace() && c != QChar(0xA0)) {
            if (!blanco)
                texto += QLatin1Char(' ');
            blanco = true;
        } else if (c == QLatin1Char('&') && html.indexOf(QLatin1Char(';'), i) > i) {
            const qsizetype fin = html.indexOf(QLatin1Char(';'), i);
            // Only names of up to seven characters between '&' and ';' are looked up; an unknown
            // one keeps the '&' as text, and reading goes on from the next character.
            const QChar leido = fin - i <= 8 ? entidad(html.mid(i + 1, fin - i - 1)) : QChar();
            texto += leido.isNull() ? c : leido;
            if (!leido.isNull())
                i = fin;
            blanco = false;
        } else {
            texto += c;
            blanco = false;
        }
    }
    if (texto.endsWith(QLatin1Char(' ')))
        texto.chop(1);
    celda.texto = texto;
}

// The cells of the row whose "<tr" starts at `desde`.
QList<Celda> leerFila(const QString& html, qsizetype desde)
{
    static const QRegularExpression celdaRe(QStringLiteral(R"(<(t[dh])\b([^>]*)>|</tr\s*>)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<Celda> celdas;
    // Reading starts after the '>' of the row's own tag.
    qsizetype i = html.indexOf(QLatin1Char('>'), desde) + 1;
    while (true) {
        const auto m = celdaRe.match(html, i, QRegularExpression::NormalMatch, kSinRevisar);
        // The row ends at its </tr> or when no further cell tag follows.
        if (!m.hasMatch() || m.captured(1).isEmpty())
            break;
        const bool cabecera = m.captured(1).compare(QLatin1String("th"), Qt::CaseInsensitive) == 0;
        const QStringView etiqueta = m.capturedView(2);
        Celda c;
        c.negrita = cabecera;
        const QString alinea = atributo(etiqueta, QLatin1StringView("align"));
        // Header cells are centred unless they give an alignment; other cells are left-aligned
        // unless they give right or center.
        c.alinea = alinea == QLatin1String("right")    ? Qt::AlignRight
                   : alinea == QLatin1String("center") ? Qt::AlignHCenter
                   : alinea.isEmpty() && cabecera     ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
        // A missing or unreadable colspan reads as 0 and counts as 1.
        c.columnas = std::max(1, atributo(etiqueta, QLatin1StringView("colspan")).toInt());
        // The cell ends where the next cell or the row begins.
        static const QRegularExpression finRe(QStringLiteral(R"(</t[dh]\s*>|<t[dh]\b|</tr\s*>)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto f = finRe.match(html, m.capturedEnd(), QRegularExpression::NormalMatch, kSinRevisar);
        const qsizetype fin = f.hasMatch() ? f.capturedStart() : html.size();
        leerContenido(QStringView(html).mid(m.capturedEnd(), fin - m.capturedEnd()), c);
        celdas.append(c);
        // After a closing cell tag, reading goes on past it; otherwise it resumes at the <td>,
        // <th> or </tr> that ended this cell, so that tag is read next.
        i = f.hasMatch() && f.captured().startsWith(QLatin1String("</t"), Qt::CaseInsensitive) ? f.capturedEnd() : fin;
    }
    return celdas;
}

// Rich text: a piece of the layout in a document of its own, with the report's body style.
struct Flujo {
    // The piece's own document, laid out at page width in device units.
    std::unique_ptr<QTextDocument> doc;
    qreal alto = 0;
    bool paginado = false;  // taller than a page: laid out in pages by the document itself
};

// A table laid out here.
struct Tabla {
    // Offset of the table's "<table" in the report's HTML.
    qsizetype inicio = 0;
    bool borde = false;
    qreal relleno = 0;     // inside each cell, device units
    qreal linea = 0;       // border line width
    QList<qsizetype> cabecera;  // where each header row starts in the text
    QList<qsizetype> filas;     // where each body row starts
    QList<qreal> altos;         // height of each body row
    // Sum of the header rows' heights, used at the top of every slice of the table.
    qreal altoCabecera = 0;
    QList<qreal> anchos;        // of each column
};

using Pieza = std::variant<Flujo, Tabla>;

// What one page shows of one piece.
struct Tramo {
    int pieza = 0;
    qreal y = 0;           // on the page
    qreal desde = 0;       // rich text: the part of the document from here...
    qreal alto = 0;        // ...of this height
    int filaDesde = 0;     // table: body rows [filaDesde, filaHasta)
    int filaHasta = 0;
};

// Tags the inside of a table laid out here may hold; any other leaves the table to rich text.
bool tablaSimple(QStringView interior)
{
    // Any tag not named here, opening or closing, sends the table to rich text: an <img> or a
    // nested <table> inside it, for example.
    static const QRegularExpression otra(
        QStringLiteral(R"(<(?!/?(?:tr|td|th|thead|tbody|b|strong|i|em|u|br|span|font)\b)[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    return !otra.match(interior).hasMatch();
}

// True when the text before a table leaves no element open, so the table sits at the top level.
bool nivelSuperior(QStringView antes)
{
    // Each tag's openings and closings before the table must balance, so an unclosed <p> anywhere
    // earlier keeps the table in rich text; the \b keeps "<p" from counting "<pre".
    for (const char* tag : {"div", "font", "span", "center", "blockquote", "ul", "ol", "p", "pre", "table", "a"}) {
        const QRegularExpression abre(QStringLiteral("<%1\\b").arg(QLatin1String(tag)), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression cierra(QStringLiteral("</%1\\s*>").arg(QLatin1String(tag)), QRegularExpression::CaseInsensitiveOption);
        if (antes.count(abre) != antes.count(cierra))
            return false;
    }
    return true;
}

}  // namespace

// Holds the whole layout: the report's text, the device and page size, the fonts of table cells,
// the pieces and, for each page, the slices it shows.
struct Maqueta::Datos {
    QString html;
    QPaintDevice* dispositivo = nullptr;
    QSizeF pagina;
    QString cuerpo;  // "<html><body ...>" of the report, for its rich text pieces
    QFont fuente;    // the body's font, of table cells
    QList<QFont> fuentes;            // by estilo(): plain, bold, italic, bold italic
    QList<QFontMetricsF> metricas;   // of those, on the device
    std::vector<Pieza> piezas;
    // Starts with one empty page, so there is always a last page to place on and paginas() is at
    // least 1.
    QList<QList<Tramo>> paginas{{}};
    qreal y = 0;  // used height of the last page
    int imagenes = 0;
    int tablas = 0;

    // Index into fuentes and metricas: bold adds 1 and italic 2, so bold italic is 3.
    static int estilo(const Celda& c) { return (c.negrita ? 1 : 0) | (c.cursiva ? 2 : 0); }

    // Converts CSS pixels of 96 dpi to device units: 2 px on a 600 dpi printer is 12.5.
    qreal px(qreal v) const { return v * dispositivo->logicalDpiY() / 96.0; }

    void nuevaPagina()
    {
        paginas.append(QList<Tramo>());
        y = 0;
    }

    void leer(const QMap<QString, QImage>& imagenesPorNombre, Progreso* progreso);
    void agregarFlujo(qsizetype desde, qsizetype hasta, const QMap<QString, QImage>& imagenesPorNombre);
    void agregarTabla(qsizetype desde, qsizetype hasta, Progreso* progreso);
    void medir(Tabla& t, Progreso* progreso) const;
    qreal altoFila(const Tabla& t, const QList<Celda>& celdas) const;
    void colocarFlujo(int indice);
    void colocarTabla(int indice);
    void pintarFila(QPainter& p, const Tabla& t, const QList<Celda>& celdas, qreal y, qreal alto) const;
};

void Maqueta::Datos::leer(const QMap<QString, QImage>& imagenesPorNombre, Progreso* progreso)
{
    static const QRegularExpression bodyRe(QStringLiteral(R"(<body\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression finBody(QStringLiteral(R"(</body\s*>)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tablaRe(QStringLiteral(R"(<table\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression finTabla(QStringLiteral(R"(</table\s*>)"), QRegularExpression::CaseInsensitiveOption);
    const auto body = bodyRe.match(html, 0, QRegularExpression::NormalMatch, kSinRevisar);
    // Each rich-text piece reuses the report's own <body> tag, so it keeps the body's style;
    // without one, a bare <body> is used.
    cuerpo = QStringLiteral("<html>") + (body.hasMatch() ? body.captured() : QStringLiteral("<body>"));
    const qsizetype inicio = body.hasMatch() ? body.capturedEnd() : 0;
    const auto fb = finBody.match(html, inicio, QRegularExpression::NormalMatch, kSinRevisar);
    const qsizetype fin = fb.hasMatch() ? fb.capturedStart() : html.size();

    // A one-letter sample in that body gives the font its style resolves to, which the table cells
    // use; the metrics below are taken on the device, so widths are in its units.
    QTextDocument muestra;
    muestra.setHtml(cuerpo + QStringLiteral("x</body></html>"));
    fuente = muestra.begin().begin().fragment().charFormat().font();
    for (int e = 0; e < 4; ++e) {
        QFont f = fuente;
        f.setBold(e & 1);
        f.setItalic(e & 2);
        fuentes.append(f);
        metricas.append(QFontMetricsF(f, dispositivo));
    }

    qsizetype flujo = inicio;  // where the rich text not yet laid out begins
    qsizetype i = inicio;
    // Each table found is either cut out as a piece of its own, after the text before it is added
    // as rich text, or left inside the rich text; the search goes on after its first </table>
    // either way.
    while (true) {
        const auto t = tablaRe.match(html, i, QRegularExpression::NormalMatch, kSinRevisar);
        // A table past the end of the body, or one with no </table>, ends the search, and the rest
        // goes to rich text.
        if (!t.hasMatch() || t.capturedStart() >= fin)
            break;
        const auto ft = finTabla.match(html, t.capturedEnd(), QRegularExpression::NormalMatch, kSinRevisar);
        if (!ft.hasMatch())
            break;
        const qsizetype hasta = ft.capturedEnd();
        const QStringView interior = QStringView(html).mid(t.capturedEnd(), ft.capturedStart() - t.capturedEnd());
        if (tablaSimple(interior) && nivelSuperior(QStringView(html).mid(inicio, t.capturedStart() - inicio))) {
            agregarFlujo(flujo, t.capturedStart(), imagenesPorNombre);
            agregarTabla(t.capturedStart(), hasta, progreso);
            flujo = hasta;
        }
        i = hasta;
    }
    agregarFlujo(flujo, fin, imagenesPorNombre);
}

void Maqueta::Datos::agregarFlujo(qsizetype desde, qsizetype hasta, const QMap<QString, QImage>& imagenesPorNombre)
{
    const QStringView parte = QStringView(html).mid(desde, hasta - desde);
    // A part holding only blanks, such as the gap between two tables, makes no piece.
    if (parte.trimmed().isEmpty())
        return;
    Flujo f;
    f.doc = std::make_unique<QTextDocument>();
    // Laid out on the device, so its sizes are in the same units as the tables and the page.
    f.doc->documentLayout()->setPaintDevice(dispositivo);
    // The chart pictures are registered under their names so that the text's <img src> tags
    // resolve to them.
    for (auto it = imagenesPorNombre.cbegin(); it != imagenesPorNombre.cend(); ++it)
        f.doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    f.doc->setHtml(cuerpo + parte.toString() + QStringLiteral("</body></html>"));
    f.doc->setDocumentMargin(0);
    f.doc->setTextWidth(pagina.width());
    for (QTextBlock b = f.doc->begin(); b != f.doc->end(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()
                && imagenesPorNombre.contains(it.fragment().charFormat().toImageFormat().name()))
                ++imagenes;
    f.alto = f.doc->size().height();
    // A piece taller than the page gets the page size, so the document lays itself out in pages,
    // each painted as a slice of its own.
    if (f.alto > pagina.height()) {
        f.doc->setPageSize(pagina);
        f.paginado = true;
    }
    piezas.push_back(std::move(f));
    colocarFlujo(int(piezas.size()) - 1);
}

void Maqueta::Datos::agregarTabla(qsizetype desde, qsizetype hasta, Progreso* progreso)
{
    static const QRegularExpression parteRe(QStringLiteral(R"(<(/?)(thead|tr)\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    Tabla t;
    t.inicio = desde;
    // The opening tag's text, up to its '>', holds the table's attributes.
    const QStringView abre = QStringView(html).mid(desde, html.indexOf(QLatin1Char('>'), desde) - desde);
    const int borde = atributo(abre, QLatin1StringView("border")).toInt();
    t.borde = borde > 0;
    // The line is half the border's width in device units, never under 1: border="1" gives 1 at 96
    // dpi and 3.125 at 600 dpi.
    t.linea = t.borde ? std::max(1.0, px(borde) / 2) : 0;
    t.relleno = px(atributo(abre, QLatin1StringView("cellpadding")).toDouble());
    bool enCabecera = false;
    // Rows opened between <thead> and </thead> are header rows and all others are body rows; each
    // is kept by the offset of its "<tr" in the HTML.
    for (auto it = parteRe.globalMatch(QStringView(html).mid(desde, hasta - desde)); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedView(2).compare(u"thead", Qt::CaseInsensitive) == 0)
            enCabecera = m.capturedView(1).isEmpty();
        else if (m.capturedView(1).isEmpty())
            (enCabecera ? t.cabecera : t.filas).append(desde + m.capturedStart());
    }
    const QString ancho = atributo(abre, QLatin1StringView("width"));
    medir(t, progreso);
    // Columns as wide as their widest text; a table of "100%" spreads the rest among them, one
    // too wide for the page shrinks them all and its texts wrap.
    qreal natural = 0;
    for (qreal a : t.anchos)
        natural += a;
    qreal total = natural;
    if (ancho.endsWith(QLatin1Char('%')))
        total = pagina.width() * std::clamp(ancho.chopped(1).toDouble(), 1.0, 100.0) / 100;
    total = std::min(total, pagina.width());
    for (qreal& a : t.anchos)
        a = natural > 0 ? a * total / natural : total / t.anchos.size();
    t.altoCabecera = 0;
    for (qsizetype r : t.cabecera)
        t.altoCabecera += altoFila(t, leerFila(html, r));
    t.altos.reserve(t.filas.size());
    for (int r = 0; r < t.filas.size(); ++r) {
        t.altos.append(altoFila(t, leerFila(html, t.filas[r])));
        // Width measuring reports the first half of the progress and row heights the second, both
        // out of twice the number of body rows.
        if (r % kFilasPorAviso == 0)
            avanzar(progreso, QStringLiteral("Preparando páginas"), t.filas.size() + r, 2 * t.filas.size());
    }
    piezas.push_back(std::move(t));
    ++tablas;
    colocarTabla(int(piezas.size()) - 1);
}

// The natural width of each column: its widest single-column cell.
void Maqueta::Datos::medir(Tabla& t, Progreso* progreso) const
{
    // Padding and line on both sides of a cell; every column is at least this wide, and a table
    // with no cells still gets one such column.
    const qreal extra = 2 * (t.relleno + t.linea);
    auto medirFila = [&](qsizetype r) {
        int col = 0;
        for (const Celda& c : leerFila(html, r)) {
            // Columns are added as cells reach them, starting at the width of padding and lines
            // alone.
            if (t.anchos.size() < col + c.columnas)
                t.anchos.resize(col + c.columnas, extra);
            // Spanning cells do not widen columns; a cell counts with the width of its widest
            // line.
            if (c.columnas == 1) {
                const QFontMetricsF& fm = metricas[estilo(c)];
                for (const QString& linea : c.texto.split(QLatin1Char('\n')))
                    t.anchos[col] = std::max(t.anchos[col], fm.horizontalAdvance(linea) + extra);
            }
            col += c.columnas;
        }
    };
    for (qsizetype r : t.cabecera)
        medirFila(r);
    for (int r = 0; r < t.filas.size(); ++r) {
        medirFila(t.filas[r]);
        if (r % kFilasPorAviso == 0)
            avanzar(progreso, QStringLiteral("Preparando páginas"), r, 2 * t.filas.size());
    }
    if (t.anchos.isEmpty())
        t.anchos.append(extra);
}

qreal Maqueta::Datos::altoFila(const Tabla& t, const QList<Celda>& celdas) const
{
    const qreal extra = 2 * (t.relleno + t.linea);
    // A row is at least one line of the plain font plus padding and lines.
    qreal alto = metricas[0].lineSpacing() + extra;
    int col = 0;
    for (const Celda& c : celdas) {
        // The cell's text room is the columns it spans, clipped to the columns there are, less its
        // own padding and lines.
        qreal ancho = -extra;
        for (int k = col; k < std::min<qsizetype>(col + c.columnas, t.anchos.size()); ++k)
            ancho += t.anchos[k];
        const QFontMetricsF& fm = metricas[estilo(c)];
        // A single line that fits keeps the base height; otherwise the text is wrapped in that
        // room, no narrower than 1, and its wrapped height is taken.
        const bool unaLinea = !c.texto.contains(QLatin1Char('\n')) && fm.horizontalAdvance(c.texto) <= ancho;
        if (!unaLinea)
            alto = std::max(alto, fm.boundingRect(QRectF(0, 0, std::max<qreal>(ancho, 1), 1e9),
                                                  Qt::TextWordWrap | c.alinea, c.texto).height() + extra);
        col += c.columnas;
    }
    return alto;
}

void Maqueta::Datos::colocarFlujo(int indice)
{
    const Flujo& f = std::get<Flujo>(piezas[indice]);
    if (!f.paginado) {
        // A piece no taller than the page goes to a new page only when it does not fit below what
        // the current page already holds.
        if (y > 0 && y + f.alto > pagina.height())
            nuevaPagina();
        paginas.last().append({indice, y, 0, f.alto});
        y += f.alto;
        return;
    }
    // Taller than a page: in the document's own pages, from a page of its own.
    if (y > 0)
        nuevaPagina();
    // Each of the document's pages becomes a full-height slice showing the document from i page
    // heights down; y ends at what the last one uses, so the next piece follows it.
    const int n = f.doc->pageCount();
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            nuevaPagina();
        const qreal alto = i + 1 < n ? pagina.height() : f.doc->size().height() - i * pagina.height();
        paginas.last().append({indice, 0, i * pagina.height(), pagina.height()});
        y = alto;
    }
}

void Maqueta::Datos::colocarTabla(int indice)
{
    const Tabla& t = std::get<Tabla>(piezas[indice]);
    auto abrirTramo = [&](int fila) {
        // A slice needs room for the header and its first row, but on an empty page it opens
        // anyway.
        const qreal primera = fila < t.altos.size() ? t.altos[fila] : 0;
        if (y > 0 && y + t.altoCabecera + primera > pagina.height())
            nuevaPagina();
        // The slice starts with the empty row range [fila, fila) and grows as filaHasta is raised.
        paginas.last().append({indice, y, 0, 0, fila, fila});
        y += t.altoCabecera;
    };
    abrirTramo(0);
    for (int r = 0; r < t.filas.size(); ++r) {
        // A row that does not fit starts a new page with the header repeated, unless the slice
        // holds no row yet, so a row taller than a page still goes alone on one.
        if (paginas.last().last().filaHasta > paginas.last().last().filaDesde && y + t.altos[r] > pagina.height()) {
            nuevaPagina();
            abrirTramo(r);
        }
        ++paginas.last().last().filaHasta;
        y += t.altos[r];
    }
}

void Maqueta::Datos::pintarFila(QPainter& p, const Tabla& t, const QList<Celda>& celdas, qreal y0, qreal alto) const
{
    QPen pluma(Qt::darkGray);
    pluma.setWidthF(t.linea);
    const qreal dentro = t.relleno + t.linea;
    qreal x = 0;
    int col = 0;
    for (const Celda& c : celdas) {
        qreal ancho = 0;
        for (int k = col; k < std::min<qsizetype>(col + c.columnas, t.anchos.size()); ++k)
            ancho += t.anchos[k];
        const QRectF caja(x, y0, ancho, alto);
        if (t.borde) {
            p.setPen(pluma);
            // The border is inset by half its width, so the whole line falls inside the cell's
            // box.
            p.drawRect(caja.adjusted(t.linea / 2, t.linea / 2, -t.linea / 2, -t.linea / 2));
        }
        if (!c.texto.isEmpty()) {
            p.setPen(Qt::black);
            p.setFont(fuentes[estilo(c)]);
            // Text sits inside the padding and line on each side and is centred vertically in the
            // row's height, which its tallest cell set.
            p.drawText(caja.adjusted(dentro, dentro, -dentro, -dentro), c.alinea | Qt::AlignVCenter | Qt::TextWordWrap, c.texto);
        }
        x += ancho;
        col += c.columnas;
    }
}

Maqueta::Maqueta(const Documento& documento, QPaintDevice& dispositivo, const QSizeF& pagina,
                 const QMap<QString, QImage>& imagenes, Progreso* progreso)
    : d(std::make_unique<Datos>())
{
    d->html = documento.html;
    d->dispositivo = &dispositivo;
    d->pagina = pagina;
    // The whole layout happens here; the device is kept by address for the life of this object.
    d->leer(imagenes, progreso);
}

Maqueta::~Maqueta() = default;

int Maqueta::paginas() const
{
    return d->paginas.size();
}

int Maqueta::tablas() const
{
    return d->tablas;
}

int Maqueta::imagenes() const
{
    return d->imagenes;
}

void Maqueta::pintar(QPainter& p, int indice) const
{
    // A page index out of range gives no slices and paints nothing.
    for (const Tramo& tramo : d->paginas.value(indice)) {
        p.save();
        p.translate(0, tramo.y);
        if (const auto* f = std::get_if<Flujo>(&d->piezas[tramo.pieza])) {
            // The document is shifted up by the slice's start and drawn only within the slice's
            // height, so each page shows its own part.
            p.translate(0, -tramo.desde);
            f->doc->drawContents(&p, QRectF(0, tramo.desde, d->pagina.width(), tramo.alto));
        } else {
            const Tabla& t = std::get<Tabla>(d->piezas[tramo.pieza]);
            qreal y = 0;
            // Header rows are read and measured again on every page, while body rows use the
            // heights stored during layout.
            for (qsizetype r : t.cabecera) {
                const QList<Celda> celdas = leerFila(d->html, r);
                const qreal alto = d->altoFila(t, celdas);
                d->pintarFila(p, t, celdas, y, alto);
                y += alto;
            }
            for (int r = tramo.filaDesde; r < tramo.filaHasta; ++r) {
                const QList<Celda> celdas = leerFila(d->html, t.filas[r]);
                d->pintarFila(p, t, celdas, y, t.altos[r]);
                y += t.altos[r];
            }
        }
        p.restore();
    }
}

}  // namespace abarrix::reports
