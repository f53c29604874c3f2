/*
 * Checks that CatalogoLegado locates a legacy product table in a folder and reads one product by
 * exact bar code, decoding its text from either DOS 850 or Windows 1252. Each case first writes a
 * real Paradox table through pxlib, with the columns fixed by kColumns and filled by writeTable in
 * that same order, and the text converted by iconv. The tests then check that every field survives
 * the round trip. Partial or empty codes, and missing, garbage or empty files, all give no product
 * rather than an error.
 */
#include "catalogue/CatalogoLegado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <iconv.h>
// The library's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

using namespace abarrix;

namespace {

// A Paradox column: its name, pxlib field type and width in bytes.
struct Column {
    const char* name;
    char type;
    int length;
};

// Order and widths must match the byte offsets writeTable advances through: 15 + 50 + 10 text, 2
// for the short, 10 + 10 + 25 text, then five 8-byte numbers.
const Column kColumns[] = {
    {"CodBarra", pxfAlpha, 15},   {"Descripcion", pxfAlpha, 50}, {"Medida", pxfAlpha, 10},
    {"Impuesto", pxfShort, 2},    {"TipoActivo", pxfAlpha, 10},  {"Estado", pxfAlpha, 10},
    {"Familia", pxfAlpha, 25},    {"Costo", pxfNumber, 8},       {"Margen", pxfNumber, 8},
    {"PrecioVenta", pxfNumber, 8}, {"CostoNeto", pxfNumber, 8},  {"PrecioNeto", pxfNumber, 8},
};
constexpr int kNumColumns = int(std::size(kColumns));

QByteArray encode(const QString& text, const char* codepage)
{
    QByteArray in = text.toUtf8();
    // Both target code pages use one byte per character and UTF-8 uses at least one, so twice the
    // input length leaves room to spare.
    QByteArray out(in.size() * 2 + 1, '\0');
    iconv_t cd = iconv_open(codepage, "UTF-8");
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // dstLeft is the unused tail, so this keeps only the converted bytes.
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

// A small legacy catalogue written the way the old program's tables are laid out.
void writeTable(const QString& path, int codepage, const QList<ProductoLegado>& rows)
{
    pxdoc_t* doc = PX_new();
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * kNumColumns, "fixture"));
    for (int i = 0; i < kNumColumns; ++i) {
        fields[i].px_fname = PX_strdup(doc, kColumns[i].name);
        fields[i].px_ftype = kColumns[i].type;
        fields[i].px_flen = kColumns[i].length;
        // No decimal count is set for any column.
        fields[i].px_fdc = 0;
    }
    // An indexed table file, with the first column as its key.
    QVERIFY(PX_create_file(doc, fields, kNumColumns, QFile::encodeName(path).constData(), pxfFileTypIndexDB) == 0);
    // One primary key: the bar code column.
    PX_set_value(doc, "numprimkeys", 1);
    // The code page is stored in the header so the reader can decode the text.
    doc->px_head->px_doscodepage = codepage;
    // The iconv name must match the code page written to the header.
    const char* cp = codepage == 850 ? "CP850" : "CP1252";
    QByteArray record(doc->px_head->px_recordsize, '\0');
    for (const ProductoLegado& p : rows) {
        // The record is cleared for every row so shorter text is padded with zeros.
        record.fill('\0');
        char* at = record.data();
        // Each helper writes at the cursor and moves it by the column width, so the calls must
        // follow kColumns.
        const auto alpha = [&](int length, const QString& value) {
            QByteArray bytes = encode(value, cp);
            PX_put_data_alpha(doc, at, length, bytes.data());
            at += length;
        };
        const auto number = [&](double value) {
            PX_put_data_double(doc, at, 8, value);
            at += 8;
        };
        alpha(15, p.codBarra);
        alpha(50, p.descripcion);
        alpha(10, p.medida);
        PX_put_data_short(doc, at, 2, short(p.impuesto));
        at += 2;
        alpha(10, p.tipoActivo);
        alpha(10, p.estado);
        alpha(25, p.familia);
        // Cost, margin, price, net cost and net price, in the order kColumns lists them.
        for (double v : {p.costo, p.margen, p.precioVenta, p.costoNeto, p.precioNeto})
            number(v);
        QVERIFY(PX_put_record(doc, record.data()) >= 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

// Margin 30 with the net values at rate 1.19: cost 1394 gives price 1812.2.
ProductoLegado row(const QString& barra, const QString& desc, int impuesto, double costo)
{
    ProductoLegado p;
    p.codBarra = barra;
    p.descripcion = desc;
    p.medida = QStringLiteral("Unidad");
    p.impuesto = impuesto;
    p.tipoActivo = QStringLiteral("Mercadería");
    p.estado = QStringLiteral("ACTIVO");
    p.familia = QStringLiteral("ABARROTES");
    p.costo = costo;
    p.margen = 30;
    p.precioVenta = costo * 1.3;
    p.costoNeto = costo / 1.19;
    p.precioNeto = costo * 1.3 / 1.19;
    return p;
}

}  // namespace

class TestCatalogoLegado : public QObject {
    Q_OBJECT

private slots:
    void findsByBarCode_data()
    {
        QTest::addColumn<int>("codepage");
        QTest::newRow("DOS 850") << 850;
        QTest::newRow("Windows 1252") << 1252;
    }

    void findsByBarCode()
    {
        QFETCH(int, codepage);
        QTemporaryDir dir;
        // Windows found files whatever their letter case; so does the reader.
        writeTable(dir.filePath(QStringLiteral("MAESPRDT.DB")), codepage,
                   {row(QStringLiteral("7801"), QStringLiteral("ARROZ"), 0, 100),
                    row(QStringLiteral("7802000111222"), QStringLiteral("AZÚCAR ÑANDÚ 1 kg"), 3, 1394),
                    row(QStringLiteral("7803"), QStringLiteral("TÉ"), 2, 50)});
        // The table is written in upper case; archivo returns its full path in the folder.
        QCOMPARE(CatalogoLegado::archivo(dir.path()), dir.filePath(QStringLiteral("MAESPRDT.DB")));

        // The description carries accented letters that must survive both code pages.
        const std::optional<ProductoLegado> p = CatalogoLegado::buscar(dir.path(), QStringLiteral("7802000111222"));
        QVERIFY(p.has_value());
        QCOMPARE(p->codBarra, QStringLiteral("7802000111222"));
        QCOMPARE(p->descripcion, QStringLiteral("AZÚCAR ÑANDÚ 1 kg"));
        QCOMPARE(p->medida, QStringLiteral("Unidad"));
        QCOMPARE(p->impuesto, 3);
        QCOMPARE(p->tipoActivo, QStringLiteral("Mercadería"));
        QCOMPARE(p->estado, QStringLiteral("ACTIVO"));
        QCOMPARE(p->familia, QStringLiteral("ABARROTES"));
        QCOMPARE(p->costo, 1394.0);
        QCOMPARE(p->margen, 30.0);
        QCOMPARE(p->precioVenta, 1394 * 1.3);
        QCOMPARE(p->costoNeto, 1394 / 1.19);
        QCOMPARE(p->precioNeto, 1394 * 1.3 / 1.19);

        QCOMPARE(CatalogoLegado::buscar(dir.path(), QStringLiteral("7803"))->descripcion, QStringLiteral("TÉ"));
        // A prefix of a stored code finds nothing, so matching is on the whole code.
        QVERIFY(!CatalogoLegado::buscar(dir.path(), QStringLiteral("780")).has_value());
        QVERIFY(!CatalogoLegado::buscar(dir.path(), QString()).has_value());
    }

    void missingOrBrokenIsNotFound()
    {
        QTemporaryDir dir;
        // With no table in the folder archivo gives an empty path.
        QVERIFY(CatalogoLegado::archivo(dir.path()).isEmpty());
        QVERIFY(!CatalogoLegado::buscar(dir.path(), QStringLiteral("7801")).has_value());
        QVERIFY(!CatalogoLegado::buscar(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("7801")).has_value());
        QVERIFY(!CatalogoLegado::buscar(QString(), QStringLiteral("7801")).has_value());

        // A mixed-case name is still found, but 3000 bytes of filler cannot be read as a table, so
        // the lookup finds nothing.
        QFile broken(dir.filePath(QStringLiteral("MaesPrdt.db")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(3000, 'x'));
        broken.close();
        QVERIFY(!CatalogoLegado::buscar(dir.path(), QStringLiteral("7801")).has_value());
        // The same file cut to zero bytes must also give no product.
        QFile::resize(broken.fileName(), 0);
        QVERIFY(!CatalogoLegado::buscar(dir.path(), QStringLiteral("7801")).has_value());
    }
};

QTEST_GUILESS_MAIN(TestCatalogoLegado)
#include "tst_catalogolegado.moc"
