/*
 * Runs the built consola program as a child process on a Tienda data root and checks its exit
 * code, its output and the backup rotation it leaves. ejecutar points VENDALIA_HOME at the root
 * and removes QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, so the program runs without a screen.
 * Failures come from a damaged index or from a second program holding the database open.
 */
#include "Tienda.h"

#include "foundation/Navegacion.h"

#include <QCoreApplication>

using namespace abarrix;
using namespace abarrix::test;

namespace {

struct Salida {
    // -1 stays when the program does not finish within the wait or does not exit normally.
    int codigo = -1;
    QString texto;
};

// Runs the console program built beside this test, without a display, on the shop's data root.
Salida ejecutar(const Tienda& tienda, const QStringList& argumentos)
{
    QProcess proceso;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VENDALIA_HOME"), tienda.root.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    proceso.setProcessEnvironment(env);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(QCoreApplication::applicationDirPath() + QStringLiteral("/consola"), argumentos);
    // After two minutes without finishing, the default Salida with code -1 and no text is
    // returned.
    if (!proceso.waitForFinished(120000))
        return {};
    // Standard output and error are merged, so the text is everything the program printed,
    // trimmed.
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAll()).trimmed()};
}

}  // namespace

class TestConsolaRespaldo : public QObject {
    Q_OBJECT

private slots:
    void laCajaEncuentraLaConsola();
    void respaldoSinPantallas();
    void respaldoFallidoTerminaConError_data();
    void respaldoFallidoTerminaConError();
};

void TestConsolaRespaldo::laCajaEncuentraLaConsola()
{
    // The till's F8 starts the console from the till's own folder, where the build puts both.
    QVERIFY(QFileInfo(ProgramaConsola()).isExecutable());
}

void TestConsolaRespaldo::respaldoSinPantallas()
{
    Tienda tienda;
    // With two marks, the current backup made by the program must hold 2.
    tienda.marcar(2);
    const Salida salida = ejecutar(tienda, {QStringLiteral("respaldo")});
    QCOMPARE(salida.codigo, 0);
    QCOMPARE(salida.texto, QStringLiteral("Proceso terminado..."));
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kVigente)), 2);
    QVERIFY(!tienda.seguridad().fechaRespaldo(consola::Respaldo::Vigente).isEmpty());
}

void TestConsolaRespaldo::respaldoFallidoTerminaConError_data()
{
    QTest::addColumn<QString>("falla");
    QTest::newRow("the database fails the validation") << "danada";
    QTest::newRow("the till holds the database") << "abierta";
}

void TestConsolaRespaldo::respaldoFallidoTerminaConError()
{
    QFETCH(QString, falla);
    Tienda tienda;
    // Backups hold 1, 2 and 3 marks (penultima, ultima, vigente) and the live database holds 4.
    tienda.tresRespaldos();
    Salida salida;
    if (falla == QLatin1String("danada")) {
        Tienda::danarIndice(tienda.root.databaseFile());
        salida = ejecutar(tienda, {QStringLiteral("respaldo")});
    } else {
        // isql keeps the database open for the whole run and closes when caja leaves this block.
        OtroPrograma caja(tienda.root.databaseFile());
        salida = ejecutar(tienda, {QStringLiteral("respaldo")});
    }
    QCOMPARE(salida.codigo, 1);
    QVERIFY2(salida.texto.startsWith(QStringLiteral("No se pudo completar el proceso; todo quedó como estaba.")),
             qPrintable(salida.texto));
    // After a failure the rotation is unchanged: 3, 2 and 1 marks in the three backups.
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kVigente)), 3);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kUltima)), 2);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kPenultima)), 1);
}

QTEST_GUILESS_MAIN(TestConsolaRespaldo)
#include "tst_consola_respaldo.moc"
