/*
 * Golden-file tests for the report templates. Every template in the catalog, plus the stock
 * analysis report, is filled against a fixture database, reduced to plain text by texto and
 * compared with a stored .txt file under the source tree. The fill moment is pinned to 12/03/2026
 * 08:30 so stamped dates match from run to run. Setting ABARRIX_UPDATE_GOLDEN rewrites the stored
 * files from the current output before comparing. Each template is also filled one row at a time
 * and all at once, and both runs must give identical HTML.
 */
#include "AnalisisFixture.h"
#include "InformesFixture.h"

#include "reports/AnalisisStock.h"
#include "reports/CatalogoInformes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace abarrix;
using namespace abarrix::reports;
using test::InformesFixture;

namespace {

// The report's text as a reader sees it: one line per table row or paragraph, cells split by
// " | ", tags dropped.
QString texto(const QString& html)
{
    // Order matters: cell and row ends become separators before the remaining tags are stripped.
    // For example, <tr><td>A</td><td>B</td></tr> becomes "A | B | ", which after trimming is the
    // line "A | B |".
    QString t = html;
    t.replace(QRegularExpression(QStringLiteral("</t[dh]>")), QStringLiteral(" | "));
    t.replace(QRegularExpression(QStringLiteral("</tr>|<br/>|</p>|</h3>")), QStringLiteral("\n"));
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // Only &nbsp; and &amp; are decoded; other entities stay as written.
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QStringList lineas;
    for (const QString& l : t.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lineas << l.trimmed();
    // Blank lines are dropped, and the result always ends with exactly one newline.
    return lineas.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString rutaGolden(const QString& nombre)
{
    // If ABARRIX_SOURCE_DIR is unset, the path starts at /tests and the golden file is not found.
    return qEnvironmentVariable("ABARRIX_SOURCE_DIR") + QStringLiteral("/tests/reports/golden/") + nombre + QStringLiteral(".txt");
}

// Compares a report's text with its golden file (rewritten first under ABARRIX_UPDATE_GOLDEN).
void compararGolden(const QString& nombre, const QString& obtenido)
{
    QFile golden(rutaGolden(nombre));
    // Under the update variable the file is written first and then read back, so the comparison
    // passes by construction.
    if (qEnvironmentVariableIsSet("ABARRIX_UPDATE_GOLDEN")) {
        QVERIFY(golden.open(QIODevice::WriteOnly));
        golden.write(obtenido.toUtf8());
        golden.close();
    }
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
    QCOMPARE(obtenido, QString::fromUtf8(golden.readAll()));
}

}  // namespace

class TestInformesGolden : public QObject {
    Q_OBJECT
private slots:
    void plantilla_data();
    void plantilla();
    void analisisStock();
};

void TestInformesGolden::plantilla_data()
{
    QTest::addColumn<int>("informe");
    QTest::addColumn<int>("eleccion");
    QTest::addColumn<QString>("familia");
    QTest::addColumn<QString>("codigo");
    // There is one row per template of every catalog report, tagged by the template name, and that
    // tag is also the golden file name.
    for (const DefInforme& d : catalogoInformes())
        for (int i = 0; i < d.plantillas.size(); ++i) {
            QString codigo;
            // Reports that look up a single item, operation or customer get a code that exists in
            // the fixture.
            if (d.id == InformeCatalogo::MovimientosStock)
                codigo = "0001";
            else if (d.id == InformeCatalogo::DetalleOperacion)
                codigo = "1";
            else if (d.id == InformeCatalogo::CartolaCliente)
                codigo = "C01";
            // These reports run for one family; every other report uses TODAS.
            const bool unaFamilia = d.id == InformeCatalogo::Inventario || d.id == InformeCatalogo::VentasFamilia
                                    || (d.id == InformeCatalogo::InventarioTotalizado && i == 0);
            QTest::newRow(qPrintable(d.plantillas[i])) << int(d.id) << i << (unaFamilia ? "ABARROTES" : "TODAS") << codigo;
        }
}

void TestInformesGolden::plantilla()
{
    QFETCH(int, informe);
    QFETCH(int, eleccion);
    QFETCH(QString, familia);
    QFETCH(QString, codigo);
    InformesFixture f;
    f.periodo();
    f.ctx.Codigo = codigo;
    const InformePreparado r = prepararInforme(f.ctx, InformeCatalogo(informe), {eleccion, familia});
    QVERIFY2(r.pedido, qPrintable(r.mensaje));
    PedidoInforme pedido = *r.pedido;
    // A fixed moment keeps the emission time in the text identical across runs.
    pedido.momento = QDateTime(QDate(2026, 3, 12), QTime(8, 30));
    // Inventory and coding are stamped with the moment they run.
    for (ValorParametro& v : pedido.parametros)
        if (v.tipo == TipoParametro::FechaHora && v.valor.typeId() == QMetaType::QDateTime)
            v.valor = pedido.momento;
    const QString html = llenarInforme(f.base.db(), pedido).html;
    compararGolden(QTest::currentDataTag(), texto(html));
    // Filled a row at a time or all rows at once, the text is the same to the byte.
    for (const int filas : {1, 0}) {
        Informe informe(f.base.db());
        cargarPedido(informe, pedido);
        informe.setFilasPorTrozo(filas);
        QCOMPARE(informe.generar().html, html);
    }
}

// The stock analysis of one family, as its result screen prints it.
void TestInformesGolden::analisisStock()
{
    test::AnalisisFixture f;
    const ParametrosAnalisis p{QDate(2026, 3, 1), QDate(2026, 3, 10), 7, "ABARROTES"};
    // The analysis must be generated first, and generar returns false on failure.
    QVERIFY(AnalisisStock(f.base.db()).generar(p));
    PedidoInforme pedido = pedidoAnalisis(rutaPlantilla(f.ctx.root, QString::fromLatin1(kPlantillaAnalisis)), p);
    pedido.momento = QDateTime(QDate(2026, 3, 12), QTime(8, 30));
    compararGolden(QStringLiteral("AnalisisStock.rpt"), texto(llenarInforme(f.base.db(), pedido).html));
}

QTEST_GUILESS_MAIN(TestInformesGolden)
#include "tst_informes_golden.moc"
