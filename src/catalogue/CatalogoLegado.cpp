/*
 * Reads a legacy Paradox product table through pxlib and finds one product by its bar code.
 * `archivo` locates the table file in a folder whatever the letter case of its name. `buscar`
 * opens the file with an error handler that prints nothing and takes the text code page from the
 * table header. It then walks the records in order, building a Record for each; a Record turns one
 * row into a hash keyed by field name and frees the library's buffers when it goes out of scope.
 * The first record whose bar code matches becomes a ProductoLegado; a missing folder, file or
 * match, or an unreadable table, yields nothing.
 */
#include "catalogue/CatalogoLegado.h"

#include "platform/DataRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariant>

#include <iconv.h>
// The library's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

#include <cerrno>
#include <memory>

namespace abarrix {

namespace {

// Paradox tables written on Windows carry their DOS or ANSI code page in the header; tables
// that do not say are taken as Windows Latin-1.
QByteArray codePageName(int codepage)
{
    // Example: a header code page of 850 gives "CP850"; 0 or a negative value gives "CP1252".
    return codepage > 0 ? QByteArray("CP") + QByteArray::number(codepage) : QByteArray("CP1252");
}

QString toUnicode(const char* bytes, int length, const QByteArray& codepage)
{
    // The copy is cut at its first NUL byte, so nothing after it reaches the converter or the
    // result.
    QByteArray in(bytes, length);
    const qsizetype nul = in.indexOf('\0');
    if (nul >= 0)
        in.truncate(nul);
    iconv_t cd = iconv_open("UTF-8", codepage.constData());
    // An encoding name that iconv does not know falls back to reading the bytes as Latin-1 rather
    // than failing.
    if (cd == iconv_t(-1))
        return QString::fromLatin1(in);
    // Each input byte yields at most one character, and UTF-8 needs at most four bytes per
    // character, so this size cannot overflow; 10 input bytes get a 44-byte buffer.
    QByteArray out(in.size() * 4 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    // iconv returns (size_t)-1 and leaves src on the offending byte; any errno other than EILSEQ
    // or EINVAL, such as E2BIG, stops the loop and keeps the text converted so far.
    while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte the code page does not define: keep going without it.
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    // dstLeft is the unused tail of the buffer, so cutting it off leaves exactly the converted
    // bytes.
    out.truncate(out.size() - qsizetype(dstLeft));
    return QString::fromUtf8(out);
}

// Read errors end in "not found"; nothing is printed.
void quiet(pxdoc_t*, int, const char*, void*) {}

// Closes and then deletes the document, so Doc releases it on every return path of buscar, the
// early ones included.
struct DocDeleter {
    void operator()(pxdoc_t* doc) const
    {
        PX_close(doc);
        PX_delete(doc);
    }
};
using Doc = std::unique_ptr<pxdoc_t, DocDeleter>;

// One record's values by upper-case field name: text for alpha and BCD fields, numbers for
// the rest; null fields are left out.
class Record {
public:
    Record(pxdoc_t* doc, int recno, const QByteArray& codepage) : m_doc(doc)
    {
        // A null result means the record could not be read; the hash then stays empty, and every
        // lookup gives an empty text or 0.
        m_values = PX_retrieve_record(doc, recno);
        if (!m_values)
            return;
        const int n = PX_get_num_fields(doc);
        for (int i = 0; i < n; ++i) {
            const pxfield_t* field = PX_get_field(doc, i);
            const pxval_t* v = m_values[i];
            if (!field || !v || v->isnull)
                continue;
            // Names are trimmed and upper-cased so that lookups such as "CODBARRA" match however
            // the table spells them.
            const QString name = QString::fromLatin1(field->px_fname).trimmed().toUpper();
            switch (v->type) {
            case pxfAlpha:
            case pxfBCD:
                m_fields.insert(name, toUnicode(v->value.str.val, v->value.str.len, codepage).trimmed());
                break;
            case pxfNumber:
            case pxfCurrency:
            case pxfTimestamp:
                m_fields.insert(name, v->value.dval);
                break;
            default:
                // Any other field type is read from the integer member.
                m_fields.insert(name, qlonglong(v->value.lval));
                break;
            }
        }
    }
    ~Record()
    {
        // Each value and, for alpha and BCD, its string are returned through the document's own
        // free function before the array itself. The document must outlive the Record, which
        // buscar ensures by keeping each Record inside its loop.
        if (!m_values)
            return;
        const int n = PX_get_num_fields(m_doc);
        for (int i = 0; i < n; ++i) {
            if (!m_values[i])
                continue;
            if ((m_values[i]->type == pxfAlpha || m_values[i]->type == pxfBCD) && m_values[i]->value.str.val)
                m_doc->free(m_doc, m_values[i]->value.str.val);
            m_doc->free(m_doc, m_values[i]);
        }
        m_doc->free(m_doc, m_values);
    }
    // Copies would free the same library buffers twice.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // A missing field gives an invalid QVariant, so text reads as empty and number as 0.
    QString text(const char* name) const { return m_fields.value(QLatin1String(name)).toString(); }
    double number(const char* name) const { return m_fields.value(QLatin1String(name)).toDouble(); }

private:
    pxdoc_t* m_doc;
    pxval_t** m_values = nullptr;
    QHash<QString, QVariant> m_fields;
};

ProductoLegado producto(const Record& r)
{
    ProductoLegado p;
    p.codBarra = r.text("CODBARRA");
    p.descripcion = r.text("DESCRIPCION");
    p.medida = r.text("MEDIDA");
    p.impuesto = int(r.number("IMPUESTO"));
    p.tipoActivo = r.text("TIPOACTIVO");
    p.estado = r.text("ESTADO");
    p.familia = r.text("FAMILIA");
    p.costo = r.number("COSTO");
    p.margen = r.number("MARGEN");
    p.precioVenta = r.number("PRECIOVENTA");
    p.costoNeto = r.number("COSTONETO");
    p.precioNeto = r.number("PRECIONETO");
    return p;
}

}  // namespace

QString CatalogoLegado::archivo(const QString& carpeta)
{
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
        return {};
    // The match is accepted only if it names an existing file.
    const QString path = platform::findCaseInsensitive(carpeta, kArchivo);
    return QFileInfo(path).isFile() ? path : QString();
}

std::optional<ProductoLegado> CatalogoLegado::buscar(const QString& carpeta, const QString& codBarra)
{
    const QString path = archivo(carpeta);
    if (path.isEmpty() || codBarra.isEmpty())
        return std::nullopt;
    Doc doc(PX_new2(quiet, nullptr, nullptr, nullptr));
    if (!doc || PX_open_file(doc.get(), QFile::encodeName(path).constData()) < 0)
        return std::nullopt;
    // Without a header the code page is taken as 0, which codePageName turns into CP1252.
    const QByteArray codepage = codePageName(doc->px_head ? doc->px_head->px_doscodepage : 0);
    const int records = PX_get_num_records(doc.get());
    // A linear pass: the table is read once per unknown code typed at the till.
    for (int i = 0; i < records; ++i) {
        const Record record(doc.get(), i, codepage);
        // Stored codes were trimmed when read, and the typed code is trimmed here, so spaces on
        // either side do not prevent a match; the first matching record wins.
        if (record.text("CODBARRA") == codBarra.trimmed())
            return producto(record);
    }
    return std::nullopt;
}

}  // namespace abarrix
