// Every report of the three report menus on the sample shop with its generated history, as
// `abarrix --demo` opens it: each gives its report with something in it, and each report can be
// saved as PDF and as a spreadsheet; the cash report of a day adds up the cash journal.
#include "TiendaDemo.h"

#include "catalogue/DemoHistoria.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "reports/CatalogoInformes.h"
#include "reports/OpcionesInforme.h"
#include "reports/Xlsx.h"
#include "reports/ui/SalidaQt.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace abarrix;
using namespace abarrix::reports;

namespace {

// Number of past days of generated history. It is also the count of distinct sale days `historia`
// expects, the minimum count of CODOPERACION 10 rows, and the bound of the days
// `cajaDelDiaSumaElDiario` walks (1, 4, 7 and 10 days back).
constexpr int kDias = 12;

// The sample shop of a register "CAJA1" with the last kDias days of history, built once.
struct TiendaDemo : test::TiendaDemo {
    // The templates are installed into the temporary data root before the history is generated
    // from `hoy` back `kDias` days. Tests that prepare reports then read their templates from that
    // root.
    TiendaDemo()
    {
        instalarPlantillas(root.root());
        demo::generarHistoria(ctx, hoy, kDias);
    }

    // The report options of the history's whole period, or of one day.
    void periodo(const QDate& desde, const QDate& hasta)
    {
        // With "d/MM/yyyy", 7 March 2026 becomes "7/03/2026". The hours are cleared so each day
        // counts whole, and the register is reset to the current one because `ctx` is shared
        // between tests.
        ctx.FechaDesde = desde.toString(QStringLiteral("d/MM/yyyy"));
        ctx.FechaHasta = hasta.toString(QStringLiteral("d/MM/yyyy"));
        ctx.HoraDesde.clear();
        ctx.HoraHasta.clear();
        ctx.Caja = ctx.CajaActual;
    }
    // Runs a single-value query on the shop's database with named binds.
    QVariant valor(const QString& sql, const QVariantMap& binds = {}) { return base.db().scalar(sql, binds); }
};

// Function-local static: the shop is built on the first call and shared by every test function.
// Whatever a test leaves in `ctx` carries into the next one, so each test resets the fields it
// reads.
TiendaDemo& tienda()
{
    static TiendaDemo t;
    return t;
}

// Adds the rows of every table of the document; 0 when it has no tables.
int filas(const Documento& d)
{
    int n = 0;
    for (const TablaInforme& t : d.tablas)
        n += int(t.filas.size());
    return n;
}

}  // namespace

class TestCatalogoDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void historia();
    void cadaInforme_data();
    void cadaInforme();
    void cajaDelDiaSumaElDiario();
};

// Builds the shared shop before any test and checks that building it queued no prompts.
void TestCatalogoDemo::initTestCase()
{
    QVERIFY(tienda().prompter.entries().isEmpty());
}

// The period is [hoy - kDias, hoy) at midnight, so 12 days. Twelve distinct sale dates in it means
// no day lacks sales.
void TestCatalogoDemo::historia()
{
    TiendaDemo& t = tienda();
    const QVariantMap periodo{{"desde", QDateTime(t.hoy.addDays(-kDias), QTime(0, 0))},
                              {"hoy", QDateTime(t.hoy, QTime(0, 0))}};
    // Every day has its sales; nothing was left on today's date.
    QCOMPARE(t.valor("select count(distinct cast(FECHA as date)) from TOTOPERC where TIPOOPERACION = 0 "
                     " and FECHA >= :desde and FECHA < :hoy", periodo).toInt(), kDias);
    // Each table listed must have no row dated today or later.
    for (const char* tabla : {"TOTOPERC", "TRXSTOCK", "TRXCAJA", "BOLETAS", "OPDEUDA", "COMPRAS"})
        QCOMPARE(t.valor(QString("select count(*) from %1 where FECHA >= :hoy").arg(tabla), periodo).toInt(), 0);
    // Cash, cards, every kind of credit, returns, shrinkage, purchases, payments, transfers.
    for (const char* medio : {"EFECTIVO", "T. DEBITO", "T. CREDITO"})
        QVERIFY2(t.valor("select count(*) from TRXCAJA where CODOPERACION = 0 and CAUSA = :m", {{"m", medio}}).toInt() > 0, medio);
    for (int forma : {1, 2, 3})
        QVERIFY(t.valor("select count(*) from TOTOPERC where TIPOOPERACION = 1 and FORMAPAGO = :f", {{"f", forma}}).toInt() > 0);
    QVERIFY(t.valor("select count(*) from TOTOPERC where TIPOOPERACION = 1 and FORMAPAGO = 3 and NROOPERCREDITO > 0").toInt() > 0);
    for (int tipo : {2, 3})
        QVERIFY(t.valor("select count(*) from TOTOPERC where TIPOOPERACION = :t", {{"t", tipo}}).toInt() > 0);
    for (int tipo : {8, 9})
        QVERIFY(t.valor("select count(*) from TRXSTOCK where TIPOOPERACION = :t", {{"t", tipo}}).toInt() > 0);
    QVERIFY(t.valor("select count(*) from TRXCAJA where CODOPERACION = 15").toInt() > 0);
    // At least as many CODOPERACION 10 rows as days of history.
    QVERIFY(t.valor("select count(*) from TRXCAJA where CODOPERACION = 10").toInt() >= kDias);
    QVERIFY(t.valor("select count(*) from TOTDEUDA where DEUDABOLETA > 0 or DEUDALIBRETA > 0").toInt() > 0);
    // The stock journal follows the stock: each product's last movement ends at its stock.
    QCOMPARE(t.valor("select count(*) from MAESTOCK s where exists (select 1 from TRXSTOCK x where "
                     " x.CODIDBASICO = s.CODIDBASICO) and abs(s.ACTUALNEGOCIO - (select first 1 x.STOCKFIN from TRXSTOCK x "
                     " where x.CODIDBASICO = s.CODIDBASICO order by x.HORA desc)) > 0.001").toInt(), 0);
}

// One row per template of each catalogue report. A report with no templates still gets one row
// with choice 0 and an empty name, because `value(i)` past the end returns an empty string. One
// extra row covers the second choice of the merchandise table.
void TestCatalogoDemo::cadaInforme_data()
{
    QTest::addColumn<int>("informe");
    QTest::addColumn<int>("eleccion");
    for (const DefInforme& d : catalogoInformes())
        for (int i = 0; i < std::max<int>(1, int(d.plantillas.size())); ++i)
            QTest::newRow(qPrintable(d.plantillas.value(i))) << int(d.id) << i;
    QTest::newRow("Cuadro Oficial") << int(InformeCatalogo::CuadroMercaderia) << 1;
}

void TestCatalogoDemo::cadaInforme()
{
    QFETCH(int, informe);
    QFETCH(int, eleccion);
    TiendaDemo& t = tienda();
    const auto id = InformeCatalogo(informe);
    // The whole generated history, from hoy - kDias to yesterday.
    t.periodo(t.hoy.addDays(-kDias), t.hoy.addDays(-1));
    // Cleared because the shared `ctx` keeps the code set by the previous row.
    t.ctx.Codigo.clear();
    // Reports about a single item get one: the product of the earliest stock movement, the highest
    // sale number, or customer C01.
    if (id == InformeCatalogo::MovimientosStock)
        t.ctx.Codigo = t.valor("select first 1 CODIDBASICO from TRXSTOCK order by HORA").toString();
    else if (id == InformeCatalogo::DetalleOperacion)
        t.ctx.Codigo = t.valor("select max(NROOPERACION) from TOTOPERC where TIPOOPERACION = 0").toString();
    else if (id == InformeCatalogo::CartolaCliente)
        t.ctx.Codigo = QStringLiteral("C01");
    // Called before `prepararInforme`, in that order. The choice comes from the data row and the
    // family filter is set to all families.
    antesDelDialogo(t.ctx, id);
    const InformePreparado r = prepararInforme(t.ctx, id, {eleccion, QString::fromLatin1(kFamiliaTodas)});
    // A non-empty `mensaje` is the reason the report could not be prepared, and it is printed on
    // failure.
    QVERIFY2(r.mensaje.isEmpty(), qPrintable(r.mensaje));
    QVERIFY(r.pedido);
    const Documento d = llenarInforme(t.base.db(), *r.pedido);
    // Something to read: rows, or the figures of a report made of parameters.
    QVERIFY2(filas(d) > 0 || (d.tablas.isEmpty() && !d.parametros.isEmpty()), qPrintable(d.html.left(400)));
    QTemporaryDir dir;
    QVERIFY(guardarPdf(d, dir.filePath("informe.pdf")));
    QVERIFY(guardarXlsx(d, dir.filePath("informe.xlsx")));
    // Checks the files' leading bytes: a PDF starts with "%PDF", and an .xlsx is a zip archive, so
    // it starts with "PK".
    for (const auto& [archivo, firma] : {std::pair{"informe.pdf", "%PDF"}, std::pair{"informe.xlsx", "PK"}}) {
        QFile f(dir.filePath(archivo));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4).startsWith(firma));
    }
    // Preparing, filling and saving the report must not have raised any prompt.
    QVERIFY(t.prompter.entries().isEmpty());
}

void TestCatalogoDemo::cajaDelDiaSumaElDiario()
{
    TiendaDemo& t = tienda();
    // With a step of 3, the days checked are 1, 4, 7 and 10 days back.
    for (int atras = 1; atras <= kDias; atras += 3) {
        const QDate dia = t.hoy.addDays(-atras);
        t.periodo(dia, dia);
        const InformePreparado r = prepararInforme(t.ctx, InformeCatalogo::MovimientosCaja, {});
        QVERIFY2(r.pedido, qPrintable(r.mensaje));
        // The journal's FECHA is compared to the day at midnight, and CAJA to the register's
        // number rather than its name.
        const QVariantMap binds{{"dia", QDateTime(dia, QTime(0, 0))}, {"caja", t.ctx.NumeroCajaActual}};
        // Sums TOTAL over the day's rows for this register that match the extra condition;
        // coalesce makes an empty match 0 instead of null.
        const auto suma = [&](const QString& condicion) {
            return t.valor("select coalesce(sum(TOTAL), 0) from TRXCAJA where FECHA = :dia and CAJA = :caja and "
                           + condicion, binds).toDouble();
        };
        // Reads the prepared request's parameter i as a number.
        const auto parametro = [&](int i) { return r.pedido->parametros.at(i).valor.toDouble(); };
        // Pairs a parameter index with the journal condition whose sum it must equal.
        const QList<std::pair<int, QString>> esperado{
            {2, "CODOPERACION in (0, 1)"},
            {3, "CODOPERACION in (0, 1, 15, 16, 7, 17, 10)"},
            {4, "CODOPERACION in (15, 16)"},
            {6, "CODOPERACION in (-1, 3, 6, 25)"},
            {7, "CODOPERACION = -1 and trim(CAUSA) = 'Retiro'"},
            {9, "CODOPERACION = 3"},
            {10, "CODOPERACION = -1 and trim(CAUSA) = 'P. Factura'"},
            {15, "CODOPERACION = 10 and trim(CAUSA) = 'Sencillo'"},
            {25, "CODOPERACION in (0, 1, 15, 16) and trim(CAUSA) = 'EFECTIVO'"},
            {26, "CODOPERACION in (0, 1, 15, 16) and trim(CAUSA) = 'T. DEBITO'"},
            {27, "CODOPERACION in (0, 1, 15, 16) and trim(CAUSA) = 'T. CREDITO'"},
        };
        // qFuzzyCompare never matches when one value is 0, so 1 is added to both sides: 0 against
        // 0 becomes 1 against 1.
        for (const auto& [i, condicion] : esperado)
            QVERIFY2(qFuzzyCompare(1 + parametro(i), 1 + suma(condicion)),
                     qPrintable(QString("%1 [%2] %3 != %4").arg(dia.toString()).arg(i).arg(parametro(i)).arg(suma(condicion))));
        // Opening and closing balances of the day's first and last movements.
        QSqlQuery q = t.base.db().exec("select INICAJA, FINCAJA from TRXCAJA where FECHA = :dia and CAJA = :caja "
                                       " order by HORA, NROOPERACION", binds);
        // The day must have at least one movement, or there is no opening balance to compare.
        QVERIFY(q.next());
        // Parameter 0 must equal INICAJA of the first movement, ordered by HORA and then
        // NROOPERACION.
        QCOMPARE(parametro(0), q.value(0).toDouble());
        // The loop keeps FINCAJA of the last row, which parameter 1 must equal.
        double final_ = q.value(1).toDouble();
        while (q.next())
            final_ = q.value(1).toDouble();
        QCOMPARE(parametro(1), final_);
    }
}

QTEST_MAIN(TestCatalogoDemo)
#include "tst_catalogo_demo.moc"
