#include "TiendaDemo.h"

#include "catalogue/DemoHistoria.h"
#include "foundation/APICaja.h"
#include "foundation/Progreso.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <numeric>

using namespace abarrix;

namespace {

// Twelve days reach every kind of day of the history (purchases, returns to a supplier,
// transfers, debt payments, returns, shrinkage, invoices paid from the drawer).
constexpr int kDias = 12;

QString texto(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'f', 2);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return v.toString();
    }
}

// What the history left, read through a connection of its own (so only what was committed):
// per day, counted back from today, each journal's rows, sums and first and last moments; then
// the shop's standing at the end.
QStringList resumen(const test::TiendaDemo& t)
{
    Database db(QStringLiteral("resumen"));
    db.open(t.base.params());
    const QList<std::pair<QString, QString>> diarios{
        {"TOTOPERC", "count(*), sum(TOTAL), sum(DESCUENTO), sum(TIPOOPERACION), sum(FORMAPAGO), min(FECHA), max(FECHA)"},
        {"TRXCAJA", "count(*), sum(TOTAL), sum(FINCAJA), sum(CODOPERACION), min(HORA), max(HORA)"},
        {"TRXSTOCK", "count(*), sum(CANTIDAD), sum(STOCKFIN), sum(TIPOOPERACION), min(HORA), max(HORA)"},
        {"BOLETAS", "count(*), sum(MONTO)"},
        {"OPDEUDA", "count(*), sum(MONTO), sum(MONTOFIN), min(HORA)"},
        {"TRXDDBOL", "count(*), sum(MONTO)"},
        {"TRXDDLIB", "count(*), sum(SUBTOTAL)"},
        {"COMPRAS", "count(*), sum(TOTAL), sum(IMPUESTO), min(HORA)"},
        {"TRXSOPER s join TOTOPERC o on o.NROOPERACION = s.NROOPERACION",
         "count(*), sum(s.CANTIDAD), sum(s.SUBTOTAL), sum(s.DESCUENTO)"},
    };
    QStringList lineas;
    for (const auto& [tabla, cifras] : diarios) {
        const QString fecha = tabla.startsWith(QLatin1String("TRXSOPER")) ? QStringLiteral("o.FECHA") : QStringLiteral("FECHA");
        QSqlQuery q = db.exec(QStringLiteral("select cast(%1 as date), %2 from %3 group by 1 order by 1").arg(fecha, cifras, tabla));
        while (q.next()) {
            QStringList valores;
            for (int i = 1; i < q.record().count(); ++i)
                valores << texto(q.value(i));
            lineas << QStringLiteral("dia %1 %2: %3").arg(t.hoy.daysTo(q.value(0).toDate())).arg(tabla.section(' ', 0, 0), valores.join(' '));
        }
    }
    lineas.sort();
    const QList<std::pair<QString, QString>> finales{
        {"MAESTOCK", "sum(ACTUALNEGOCIO), sum(ACTUALSALA), sum(ACTUALBOD)"},
        {"TOTDEUDA", "count(*), sum(DEUDABOLETA), sum(DEUDALIBRETA)"},
        {"MAESDEUR", "count(*)"},
        {"TMPVENTA", "count(*)"},
    };
    for (const auto& [tabla, cifras] : finales) {
        QSqlQuery q = db.exec(QStringLiteral("select %1 from %2").arg(cifras, tabla));
        q.next();
        QStringList valores;
        for (int i = 0; i < q.record().count(); ++i)
            valores << texto(q.value(i));
        lineas << QStringLiteral("final %1: %2").arg(tabla, valores.join(' '));
    }
    return lineas;
}

QString rutaGolden()
{
    return qEnvironmentVariable("ABARRIX_SOURCE_DIR") + QStringLiteral("/tests/catalogue/golden/demo_historia.txt");
}

QStringList golden()
{
    QFile f(rutaGolden());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines of the first `dias` days of a history of kDias days.
QStringList primerosDias(const QStringList& lineas, int dias)
{
    QStringList primeros;
    for (const QString& l : lineas)
        if (l.startsWith(QLatin1String("dia ")) && l.section(' ', 1, 1).toInt() < dias - kDias)
            primeros << l;
    return primeros;
}

// The operations of each day of the reference history.
QList<int> operacionesPorDia(const QStringList& referencia)
{
    QList<int> operaciones(kDias, 0);
    for (int dia = 0; dia < kDias; ++dia) {
        const QString inicio = QStringLiteral("dia %1 TOTOPERC: ").arg(dia - kDias);
        for (const QString& l : referencia)
            if (l.startsWith(inicio))
                operaciones[dia] = l.mid(inicio.size()).section(' ', 0, 0).toInt();
    }
    return operaciones;
}

// The days of the reference history written whole before its `n`-th operation.
int diasAntesDeOperacion(const QStringList& referencia, int n)
{
    int hasta = 0;
    int dia = 0;
    for (const int operaciones : operacionesPorDia(referencia)) {
        hasta += operaciones;
        if (hasta >= n)
            return dia;
        ++dia;
    }
    return kDias;
}

// Every day it hears of; answers stop once `alto` days are written.
class Avances : public Progreso {
public:
    explicit Avances(int alto) : m_alto(alto) {}
    bool avanzar(const QString& etapa, qint64 hecho, qint64 total) override
    {
        etapas << etapa;
        hechos << int(hecho);
        totales << int(total);
        return hecho != m_alto;
    }

    QStringList etapas;
    QList<int> hechos;
    QList<int> totales;

private:
    int m_alto;
};

// Makes the `n`-th operation recorded from now on fail in the database, as a full disk or a
// broken connection would.
void fallaEnOperacion(Database& db, int n)
{
    db.exec(QStringLiteral("create exception E_PRUEBA_HISTORIA 'falla de prueba'"));
    db.exec(QStringLiteral("create sequence G_PRUEBA_HISTORIA"));
    db.exec(QStringLiteral("create trigger PRUEBA_HISTORIA for TOTOPERC before insert as begin "
                           " if (gen_id(G_PRUEBA_HISTORIA, 1) = %1) then exception E_PRUEBA_HISTORIA; end")
                .arg(n));
}

}  // namespace

class TestDemoHistoria : public QObject {
    Q_OBJECT
private slots:
    void mismaHistoria();
    void diasEnteros_data();
    void diasEnteros();
};

// The history written for a sample shop is the same every time: the same operations on the
// same days at the same moments, with the same amounts.
void TestDemoHistoria::mismaHistoria()
{
    test::TiendaDemo t;
    Avances avances(-1);
    QVERIFY(demo::generarHistoria(t.ctx, t.hoy, kDias, &avances));
    const QStringList obtenido = resumen(t);
    if (qEnvironmentVariableIsSet("ABARRIX_UPDATE_GOLDEN")) {
        QFile f(rutaGolden());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((obtenido.join('\n') + '\n').toUtf8());
    }
    QCOMPARE(obtenido, golden());
    QVERIFY(t.prompter.entries().isEmpty());
    QCOMPARE(avances.etapas, QStringList(kDias + 1, demo::kPreparandoDemo));
    QCOMPARE(avances.totales, QList<int>(kDias + 1, kDias));
}

// A history stopped, or failing part-way, keeps the days written whole and nothing of the
// day it was on; the shop stays consistent and goes on working.
void TestDemoHistoria::diasEnteros_data()
{
    QTest::addColumn<int>("alto");
    QTest::addColumn<int>("falla");  // the operation that fails, 0 none
    QTest::newRow("detenida") << 5 << 0;
    QTest::newRow("falla el primer dia") << -1 << 1;
    QTest::newRow("falla a mitad") << -1 << 50;
    const QList<int> operaciones = operacionesPorDia(golden());
    QTest::newRow("falla el ultimo dia") << -1 << std::accumulate(operaciones.begin(), operaciones.end(), 0) - 1;
}

void TestDemoHistoria::diasEnteros()
{
    QFETCH(int, alto);
    QFETCH(int, falla);
    const QStringList referencia = golden();
    const int dias = falla ? diasAntesDeOperacion(referencia, falla) : alto;
    test::TiendaDemo t;
    if (falla)
        fallaEnOperacion(t.base.db(), falla);
    Avances avances(alto);
    QCOMPARE(demo::generarHistoria(t.ctx, t.hoy, kDias, &avances), falla == 0);

    const QStringList obtenido = resumen(t);
    QCOMPARE(primerosDias(obtenido, kDias), primerosDias(referencia, dias));
    QVERIFY(obtenido.contains(QStringLiteral("final TMPVENTA: 0")));
    QList<int> hechos;
    for (int i = 0; i <= dias; ++i)
        hechos << i;
    QCOMPARE(avances.hechos, hechos);
    if (falla) {
        QCOMPARE(t.prompter.entries().size(), 1);
        const QString texto = t.prompter.entries().first().text;
        QVERIFY2(texto.startsWith(QStringLiteral("No se pudo preparar toda la historia de la tienda de demostración; "
                                                 "quedaron grabados %1 de %2 días").arg(dias).arg(kDias)), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("falla de prueba")), qPrintable(texto));
    } else {
        QVERIFY(t.prompter.entries().isEmpty());
    }

    // The stock journal follows the stock, and the drawer's journal its balance.
    Database& db = t.base.db();
    QCOMPARE(db.scalar("select count(*) from MAESTOCK s where exists (select 1 from TRXSTOCK x where "
                       " x.CODIDBASICO = s.CODIDBASICO) and abs(s.ACTUALNEGOCIO - (select first 1 x.STOCKFIN "
                       " from TRXSTOCK x where x.CODIDBASICO = s.CODIDBASICO order by x.HORA desc)) > 0.001").toInt(), 0);
    const double saldo = SaldoCaja(db, t.ctx.NumeroCajaActual);
    if (dias > 0)
        QCOMPARE(db.scalar("select first 1 FINCAJA from TRXCAJA order by HORA desc, NROOPERACION desc").toDouble(), saldo);
    // The shop goes on: a deposit is kept for good.
    AjustarCaja(db, t.hoy.toString("dd/MM/yyyy"), "10:00:00", 10, t.ctx.NumeroCajaActual, saldo + 500, saldo,
                "cajero", "Prueba", "DUEÑO", 500);
    QVERIFY(resumen(t).contains(QStringLiteral("dia 0 TRXCAJA: 1 500.00 %1 10 10:00:00 10:00:00").arg(saldo + 500, 0, 'f', 2)));
}

QTEST_GUILESS_MAIN(TestDemoHistoria)
#include "tst_demohistoria.moc"
