/*
 * Tests the page layout of reports. Maqueta splits a Documento's HTML into pages of a given size,
 * and the recording paint device Registro captures the texts and pictures each page paints, so the
 * tests can check header repetition, row order and charts. Fixture fills the CAJAS table with
 * numbered registers, which lets each test choose the row count and with it the page count.
 * Detener is a Progreso that stops after a set number of progress reports; it checks that
 * cancelling a PDF or xlsx save, or a report read, throws InformeCancelado and leaves no file
 * behind. The last test drives guardarComo through its file dialog with a redirected home folder.
 */
#include "InformePrueba.h"
#include "TestSupport.h"

#include "reports/Informe.h"
#include "reports/Xlsx.h"
#include "reports/ui/Maqueta.h"
#include "reports/ui/SalidaQt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QTest>
#include <QTimer>

using namespace abarrix;
using namespace abarrix::reports;

namespace {

// A page as painted: its texts in painting order and how many pictures.
struct PaginaPintada {
    QStringList textos;
    int imagenes = 0;
};

// A paint device of A4 at 300 dpi that records what is painted on it instead of drawing.
class Registro : public QPaintDevice {
public:
    // Starts with one empty page because the engine always writes to the last page and pintarTodo
    // appends the others.
    QList<PaginaPintada> paginas{{}};

    // The method is const yet returns a writable engine, which is why m_motor is mutable.
    QPaintEngine* paintEngine() const override { return &m_motor; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        // 2480 × 3508 pixels is A4 at 300 dpi, since 210 mm / 25.4 × 300 ≈ 2480.
        case PdmWidth: return 2480;
        case PdmHeight: return 3508;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 300;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Any other metric reads as zero.
        return 0;
    }

private:
    // Records instead of drawing. Each text item goes to the current page's texts and each pixmap
    // or image adds one to its count; polygons and paths are ignored.
    class Motor : public QPaintEngine {
    public:
        // Declaring every feature lets QPainter hand its calls straight to these overrides.
        explicit Motor(Registro& r) : QPaintEngine(AllFeatures), m_r(r) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++m_r.paginas.last().imagenes; }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
        {
            ++m_r.paginas.last().imagenes;
        }
        void drawTextItem(const QPointF&, const QTextItem& t) override { m_r.paginas.last().textos << t.text(); }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        Type type() const override { return User; }

    private:
        Registro& m_r;
    };
    // Built with a reference to the Registro that owns it, so it lives exactly as long as its
    // owner.
    mutable Motor m_motor{*this};
};

// Every page of `maqueta` painted on `registro`.
void pintarTodo(const Maqueta& maqueta, Registro& registro)
{
    // Resetting to one empty page keeps repeated calls from accumulating pages.
    registro.paginas = {{}};
    QPainter p(&registro);
    for (int i = 0; i < maqueta.paginas(); ++i) {
        // A new page record is opened before each page after the first, so record i holds page i.
        if (i > 0)
            registro.paginas.append(PaginaPintada());
        maqueta.pintar(p, i);
    }
}

// Answers stop after `pasos` reports; counts them.
struct Detener : Progreso {
    int pasos;
    int vistos = 0;
    explicit Detener(int n) : pasos(n) {}
    // Counts every call. With pasos 1, the first call goes on and the second stops, leaving vistos
    // at 2; with pasos 0, the first call already stops.
    bool avanzar(const QString&, qint64, qint64) override { return ++vistos <= pasos; }
};

// A template with two charts over the CAJAS rows. MOMENTO puts register n at n:30 on 10/03/2026,
// so grouping by hour gives one point per register. Only porcaja is placed in the design, yet
// porhora is still computed.
const char* kPlantillaGrafico = R"([informe]
titulo = Ventas por caja
[datos cajas]
select NOMBRE, CAJA_ID, cast('2026-03-10 ' || lpad(CAJA_ID, 2, '0') || ':30' as timestamp) as MOMENTO
  from CAJAS order by CAJA_ID
[grafico porcaja]
datos = cajas
categoria = NOMBRE
valor = CAJA_ID
titulo = Por caja
[grafico porhora]
datos = cajas
categoria = MOMENTO
por = hora
valor = CAJA_ID
tipo = lineas
[diseño]
<html><body><h3>{{titulo}}</h3>
<p>{{{grafico_porcaja}}}</p>
<table border="1"><thead><tr><th>Caja</th></tr></thead>{{#cajas}}<tr><td>{{NOMBRE}}</td></tr>{{/cajas}}</table>
</body></html>
)";

struct Fixture {
    test::TempDataRoot root;
    // The database file sits inside the temporary data root and goes away with it.
    test::TestDatabase base{root.path() + "/maqueta.fdb"};
    test::ScriptedPrompter prompter;

    // Replaces whatever registers the test database holds with CAJA1 to CAJAn, numbered 1 to n,
    // using a single Firebird execute block instead of n inserts.
    explicit Fixture(int cajas = 2)
    {
        instalarPlantillas(root.root());
        base.db().exec("delete from CAJAS");
        base.db().exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                                      "insert into CAJAS (CAJA_ID, NOMBRE) values (:i, 'CAJA' || :i); i = i + 1; end end")
                           .arg(cajas));
    }

    // Builds the shared test report, optionally with a progress receiver that can cancel its
    // reading.
    Documento prueba(Progreso* progreso = nullptr)
    {
        return test::informePrueba(base.db(), root.root(), progreso);
    }

    Documento conGrafico()
    {
        // The template is written into the data root, opened from there and generated over the
        // fixture's CAJAS.
        const QString archivo = root.path() + "/Grafico.rpt";
        QFile f(archivo);
        f.open(QIODevice::WriteOnly);
        f.write(kPlantillaGrafico);
        f.close();
        Informe informe(base.db());
        informe.abrir(archivo);
        return informe.generar();
    }
};

QByteArray leer(const QString& archivo)
{
    QFile f(archivo);
    // An unreadable or absent file reads as empty, which no content check can match.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestMaquetaInforme : public QObject {
    Q_OBJECT
private slots:
    void cadaFilaUnaVezYLaCabeceraEnCadaPagina_data();
    void cadaFilaUnaVezYLaCabeceraEnCadaPagina();
    void textoFueraDeLasTablas();
    void graficoEnElInforme();
    void sinGraficoNoHayImagen();
    void cancelarNoDejaArchivo_data();
    void cancelarNoDejaArchivo();
    void cancelarLaLectura();
    void guardarDiceDondeYAbreEnDocumentos();
};

void TestMaquetaInforme::cadaFilaUnaVezYLaCabeceraEnCadaPagina_data()
{
    QTest::addColumn<int>("cajas");
    QTest::addColumn<int>("paginasMinimas");
    QTest::newRow("una página") << 3 << 1;
    QTest::newRow("muchas páginas") << 400 << 5;
}

void TestMaquetaInforme::cadaFilaUnaVezYLaCabeceraEnCadaPagina()
{
    QFETCH(int, cajas);
    QFETCH(int, paginasMinimas);
    Fixture f(cajas);
    Registro registro;
    // The height is 100 pixels short of the page. With 400 registers, the table must run over at
    // least 5 pages.
    const Maqueta maqueta(f.prueba(), registro, QSizeF(registro.width(), registro.height() - 100));
    QVERIFY(maqueta.paginas() >= paginasMinimas);
    QCOMPARE(maqueta.tablas(), 1);
    pintarTodo(maqueta, registro);
    QCOMPARE(registro.paginas.size(), maqueta.paginas());
    QStringList filas;
    for (const PaginaPintada& p : registro.paginas) {
        // The table's header row opens every page the table runs on.
        const qsizetype caja = p.textos.indexOf("Caja");
        QVERIFY2(caja >= 0, qPrintable(p.textos.join('|')));
        // Nombre must be the text painted right after Caja, so the whole header row is repeated,
        // not just one cell.
        QCOMPARE(p.textos.value(caja + 1), QString("Nombre"));
        for (const QString& t : p.textos)
            if (t.startsWith("CAJA"))
                filas << t;
    }
    QStringList esperadas;
    for (int i = 1; i <= cajas; ++i)
        esperadas << QString("CAJA%1").arg(i);
    // An identical list in the same order shows that no row is lost, repeated or reordered across
    // page breaks.
    QCOMPARE(filas, esperadas);
}

void TestMaquetaInforme::textoFueraDeLasTablas()
{
    Fixture f;
    Registro registro;
    const Maqueta maqueta(f.prueba(), registro, QSizeF(registro.width(), registro.height()));
    pintarTodo(maqueta, registro);
    // Only the first page is searched. These texts lie outside the table and must still be
    // painted.
    const QString todo = registro.paginas.first().textos.join(' ');
    for (const char* esperado : {"Prueba de Informe", "Doña Ñusta & Cía", "13/12/2026 14:30", "Emitido el"})
        QVERIFY2(todo.contains(QString::fromUtf8(esperado)), esperado);
}

void TestMaquetaInforme::graficoEnElInforme()
{
    Fixture f(3);
    const Documento d = f.conGrafico();
    QCOMPARE(d.graficos.size(), 2);
    // With three registers, CAJA_ID gives the values 1, 2 and 3.
    QCOMPARE(d.graficos[0].puntos,
             (QList<QPair<QString, double>>{{"CAJA1", 1}, {"CAJA2", 2}, {"CAJA3", 3}}));
    QCOMPARE(d.graficos[1].tipo, TipoGrafico::Lineas);
    // The line chart groups MOMENTO by hour, with labels such as "01 h".
    QCOMPARE(d.graficos[1].puntos, (QList<QPair<QString, double>>{{"01 h", 1}, {"02 h", 2}, {"03 h", 3}}));
    QVERIFY(d.html.contains(R"(<img src="grafico:porcaja")"));

    Registro registro;
    // Pictures are supplied under the key the HTML uses in img src, and one match gives one image.
    const Maqueta maqueta(d, registro, QSizeF(registro.width(), registro.height()),
                          {{"grafico:porcaja", QImage(100, 50, QImage::Format_RGB32)}});
    QCOMPARE(maqueta.imagenes(), 1);
    pintarTodo(maqueta, registro);
    QCOMPARE(registro.paginas.first().imagenes, 1);

    // The chart drawn by the screens reaches the PDF as a picture.
    const QString archivo = f.root.path() + "/grafico.pdf";
    QVERIFY(guardarPdf(d, archivo));
    // /Subtype /Image marks an image object inside a PDF.
    QVERIFY(leer(archivo).contains("/Subtype /Image"));
}

void TestMaquetaInforme::sinGraficoNoHayImagen()
{
    Fixture f;
    const QString archivo = f.root.path() + "/prueba.pdf";
    QVERIFY(guardarPdf(f.prueba(), archivo));
    QVERIFY(!leer(archivo).contains("/Subtype /Image"));
}

void TestMaquetaInforme::cancelarNoDejaArchivo_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("existia");
    QTest::newRow("pdf nuevo") << "pdf" << false;
    QTest::newRow("pdf sobre uno anterior") << "pdf" << true;
    QTest::newRow("xlsx nuevo") << "xlsx" << false;
    QTest::newRow("xlsx sobre uno anterior") << "xlsx" << true;
}

void TestMaquetaInforme::cancelarNoDejaArchivo()
{
    QFETCH(QString, extension);
    QFETCH(bool, existia);
    // 3000 registers make the save long enough to report progress more than once.
    Fixture f(3000);
    const Documento d = f.prueba();
    const QString archivo = f.root.path() + "/informe." + extension;
    if (existia) {
        QFile viejo(archivo);
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
    }
    // Stops on the second progress report, after the save has started.
    Detener detener(1);
    bool cancelado = false;
    try {
        if (extension == "pdf")
            guardarPdf(d, archivo, &detener);
        else
            guardarXlsx(d, archivo, &detener);
    } catch (const InformeCancelado&) {
        cancelado = true;
    }
    QVERIFY(cancelado);
    QCOMPARE(detener.vistos, 2);
    // A cancelled save leaves an earlier file untouched and otherwise creates none.
    QCOMPARE(QFile::exists(archivo), existia);
    if (existia)
        QCOMPARE(leer(archivo), QByteArray("anterior"));
    // Nothing half-written is left beside it either.
    QCOMPARE(QDir(f.root.path()).entryList({"informe*"}, QDir::Files).size(), existia ? 1 : 0);

    // Not stopped, the file is written whole.
    Detener seguir(1 << 30);
    // A limit of 1 << 30 reports is never reached, so this save runs to the end over the same
    // name.
    QVERIFY(extension == "pdf" ? guardarPdf(d, archivo, &seguir) : guardarXlsx(d, archivo, &seguir));
    QVERIFY(seguir.vistos > 1);
    QVERIFY(leer(archivo).size() > 1000);
}

void TestMaquetaInforme::cancelarLaLectura()
{
    Fixture f(1200);
    // Stops at the very first progress report while the report is being read.
    Detener detener(0);
    QVERIFY_THROWS_EXCEPTION(InformeCancelado, f.prueba(&detener));
    // A stopped report is no failure to tell the user about.
    QVERIFY(!informarFallas(f.prompter, [&] { f.prueba(&detener); }));
    QVERIFY(f.prompter.texts().isEmpty());
}

void TestMaquetaInforme::guardarDiceDondeYAbreEnDocumentos()
{
    Fixture f;
    const QString casa = f.root.path() + "/casa";
    QVERIFY(QDir().mkpath(casa + "/Documents"));
    const QByteArray casaAntes = qgetenv("HOME");
    const QByteArray configAntes = qgetenv("XDG_CONFIG_HOME");
    // HOME and XDG_CONFIG_HOME are redirected so the documents folder resolves inside the
    // temporary root.
    qputenv("HOME", casa.toUtf8());
    qputenv("XDG_CONFIG_HOME", (casa + "/.config").toUtf8());
    QCOMPARE(carpetaInformes(), casa + "/Documents");

    QString carpetaDialogo;
    // Runs once the file dialog's event loop has started. It records the folder the dialog opened
    // in and accepts the proposed name.
    QTimer::singleShot(0, [&] {
        auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // With no active modal dialog, carpetaDialogo stays empty and the comparison below fails.
        if (!dialogo)
            return;
        carpetaDialogo = dialogo->directory().absolutePath();
        static_cast<QDialog*>(dialogo)->accept();
    });
    const Documento d = f.prueba();
    const bool guardado = guardarComo(d, "PDF", "pdf", [](const Documento& doc, const QString& a, Progreso* p) {
        return guardarPdf(doc, a, p);
    }, f.prompter, nullptr);
    // The environment is restored before any check because a failing QVERIFY returns at once.
    qputenv("HOME", casaAntes);
    if (configAntes.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configAntes);

    QVERIFY(guardado);
    QCOMPARE(carpetaDialogo, casa + "/Documents");
    // The proposed name is the document's title with the .pdf suffix.
    const QString archivo = casa + "/Documents/Prueba de Informe.pdf";
    QVERIFY(leer(archivo).startsWith("%PDF"));
    QCOMPARE(f.prompter.texts(), QStringList{"Informe guardado en " + archivo});
}

// QTEST_MAIN, unlike the other test mains, creates a QApplication, which the file dialog needs.
QTEST_MAIN(TestMaquetaInforme)
#include "tst_maquetainforme.moc"
