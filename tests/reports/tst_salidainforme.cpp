/*
 * Checks the output side of reports. A fixture builds a temporary data root and database with
 * report templates and two CAJAS rows, and each test builds the sample report from them. The tests
 * check the text of the rendered document, a saved PDF and its page count, and that the preview
 * opens maximized with the report title. The modal preview is answered from a zero-delay timer.
 */
#include "InformePrueba.h"
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "reports/Informe.h"
#include "reports/ui/SalidaQt.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace abarrix;
using namespace abarrix::reports;

namespace {

// Each test gets its own fresh root and database, so rows added by one test never reach another.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/salida.fdb"};
    test::ScriptedPrompter prompter;

    Fixture()
    {
        instalarPlantillas(root.root());
        base.db().exec("delete from CAJAS");
        base.db().exec("insert into CAJAS (CAJA_ID, NOMBRE) values (1, 'CAJA1')");
        base.db().exec("insert into CAJAS (CAJA_ID, NOMBRE) values (2, 'MESÓN')");
    }

    // Extra rows get ids from 10 up, clear of the fixture's ids 1 and 2. For example, 3 gives
    // CAJA10, CAJA11 and CAJA12 as ids 10 to 12.
    Documento prueba(int filasExtra = 0)
    {
        for (int i = 0; i < filasExtra; ++i)
            base.db().exec("insert into CAJAS (CAJA_ID, NOMBRE) values (:i, :n)",
                           {{"i", 10 + i}, {"n", QString("CAJA%1").arg(10 + i)}});
        return test::informePrueba(base.db(), root.root());
    }
};

// Page objects in a PDF written by Qt.
int paginasPdf(const QByteArray& pdf)
{
    int paginas = 0;
    // Every match of "/Type /Page" also matches the page tree's "/Type /Pages". The character at
    // offset 11, the length of that key, tells them apart, so only leaf pages are counted.
    for (qsizetype i = pdf.indexOf("/Type /Page"); i >= 0; i = pdf.indexOf("/Type /Page", i + 1))
        if (pdf.mid(i + 11, 1) != "s")
            ++paginas;
    return paginas;
}

}  // namespace

class TestSalidaInforme : public QObject {
    Q_OBJECT
private slots:
    void cadaTipoDeParametroEnElTexto();
    void guardaPdf();
    void informeLargoEnVariasPaginas();
    void vistaPreviaMaximizada();
};

void TestSalidaInforme::cadaTipoDeParametroEnElTexto()
{
    Fixture f;
    const auto doc = crearDocumento(f.prueba());
    const QString texto = doc->toPlainText();
    for (const char* esperado : {"Prueba de Informe", "Texto: Doña Ñusta & Cía", "Número: 1 (1)", "Fecha: 13/12/2026",
                                 "Fecha y hora: 13/12/2026 14:30", "Hora: 08:05", "CAJA1", "MESÓN"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    QCOMPARE(doc->metaInformation(QTextDocument::DocumentTitle), QString("Prueba de Informe"));
}

void TestSalidaInforme::guardaPdf()
{
    Fixture f;
    const QString archivo = f.root.path() + "/prueba.pdf";
    QVERIFY(guardarPdf(f.prueba(), archivo));
    QFile pdf(archivo);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(paginasPdf(bytes), 1);
    QVERIFY(bytes.contains("/Title"));
    // Saving into a folder that does not exist must report failure.
    QVERIFY(!guardarPdf(f.prueba(), f.root.path() + "/no/existe/prueba.pdf"));
}

void TestSalidaInforme::informeLargoEnVariasPaginas()
{
    Fixture f;
    const QString archivo = f.root.path() + "/largo.pdf";
    // 150 extra rows plus the two fixture rows must spill over at least three pages.
    QVERIFY(guardarPdf(f.prueba(150), archivo));
    QFile pdf(archivo);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(paginasPdf(pdf.readAll()) >= 3);
}

void TestSalidaInforme::vistaPreviaMaximizada()
{
    Fixture f;
    SalidaQt salida(f.prompter);
    bool maximizada = false;
    QString titulo;
    // With a zero delay the lambda runs once the modal preview's event loop is running. If no
    // preview is active it returns, and both checks below fail.
    QTimer::singleShot(0, [&] {
        auto* vista = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!vista)
            return;
        maximizada = vista->windowState() & Qt::WindowMaximized;
        titulo = vista->windowTitle();
        // Rejecting closes the preview, which lets ejecutarInforme return.
        vista->reject();
    });
    PedidoInforme pedido;
    pedido.archivo = rutaPlantilla(f.root.root(), "Prueba.rpt");
    pedido.parametros = {ValorParametro::texto("x"), ValorParametro::numero(1), ValorParametro::fecha("1/1/2026"),
                         ValorParametro::fechaHora("1/1/2026"), ValorParametro::hora("00:00")};
    ejecutarInforme(f.base.db(), pedido, salida);
    QVERIFY(maximizada);
    QCOMPARE(titulo, QString("Prueba de Informe"));
    // The busy cursor must be restored and no message shown once the preview closes.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(f.prompter.texts().isEmpty());
}

QTEST_MAIN(TestSalidaInforme)
#include "tst_salidainforme.moc"
