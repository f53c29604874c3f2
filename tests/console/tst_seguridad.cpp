/*
 * Exercises consola::Seguridad on Tienda data roots. It covers backup rotation, restoring each
 * backup, copying to and from a drive folder, installing the empty database, and refusing while
 * the database is open. Mark counts from Tienda::marcasEn tell which copy ended where, and
 * marcasEnPapelera reads the trash under the XDG_DATA_HOME that Tienda sets. sinRestos checks that
 * no working folders are left behind. Failing operations must leave the live database, the backups
 * and the trash as they were.
 */
#include "Tienda.h"

#include "platform/Files.h"
#include "platform/SingleInstance.h"

using namespace abarrix;
using namespace abarrix::test;
using consola::Respaldo;
using consola::Resultado;
using consola::Seguridad;

namespace {

// A fixed moment, so backup stamps can be compared through Backup::stamp of the same values.
const QDateTime kAhora(QDate(2024, 3, 9), QTime(18, 42, 31));

}  // namespace

class TestSeguridad : public QObject {
    Q_OBJECT

private slots:
    void respaldoRotaTresCopiasVerificadas();
    void respaldoConLaBaseAbiertaPorLaCaja();
    void restaurar_data();
    void restaurar();
    void restaurarDosVeces_data();
    void restaurarDosVeces();
    void sinPapeleraLaBaseReemplazadaSeGuarda();
    void pendriveIdaYVuelta();
    void copiaFallidaNoPierdeNada_data();
    void copiaFallidaNoPierdeNada();
    void instalarBaseNueva();
    void rechazoConLaBaseAbierta_data();
    void rechazoConLaBaseAbierta();
};

void TestSeguridad::respaldoRotaTresCopiasVerificadas()
{
    Tienda tienda;
    QStringList fechas;
    // Four runs back up databases of 1 to 4 marks. The three kept copies hold 4, 3 and 2, and the
    // oldest, with 1, goes to the trash. prepend keeps fechas newest first.
    for (int corrida = 0; corrida < 4; ++corrida) {
        tienda.marcar();
        const Resultado r = tienda.seguridad().respaldar(kAhora.addDays(corrida));
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QCOMPARE(r.mensaje, Seguridad::kProcesoTerminado);
        fechas.prepend(Backup::stamp(kAhora.addDays(corrida)));
    }
    QCOMPARE(tienda.seguridad().fechaRespaldo(Respaldo::Vigente), fechas[0]);
    QCOMPARE(tienda.seguridad().fechaRespaldo(Respaldo::Ultima), fechas[1]);
    QCOMPARE(tienda.seguridad().fechaRespaldo(Respaldo::Penultima), fechas[2]);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kVigente)), 4);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kUltima)), 3);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kPenultima)), 2);
    QCOMPARE(tienda.marcasEnPapelera(), QList<int>{1});
    tienda.sinRestos();
}

void TestSeguridad::respaldoConLaBaseAbiertaPorLaCaja()
{
    Tienda tienda;
    tienda.tresRespaldos();
    Resultado r;
    {
        // The till's engine holds the database only for the backup call; it is closed before the
        // checks.
        OtroPrograma caja(tienda.root.databaseFile());
        r = tienda.seguridad().respaldar(kAhora);
    }
    // A plain copy of a database in use could not be trusted: the rotation stays as it was.
    QVERIFY(!r.ok);
    QVERIFY2(r.mensaje.contains(QStringLiteral("abierta en El Abarrix")), qPrintable(r.mensaje));
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kVigente)), 3);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kPenultima)), 1);
    tienda.sinRestos();
}

void TestSeguridad::restaurar_data()
{
    QTest::addColumn<Respaldo>("respaldo");
    QTest::addColumn<int>("vivas");
    QTest::addColumn<int>("vigente");
    QTest::addColumn<QList<int>>("papelera");
    // The live database (4 marks) is never lost: in the trash, or as the current backup whose
    // own copy goes to the trash.
    QTest::newRow("vigente") << Respaldo::Vigente << 3 << 3 << QList<int>{4};
    QTest::newRow("ultima") << Respaldo::Ultima << 2 << 4 << QList<int>{3};
    QTest::newRow("penultima") << Respaldo::Penultima << 1 << 4 << QList<int>{3};
}

void TestSeguridad::restaurar()
{
    QFETCH(Respaldo, respaldo);
    QFETCH(int, vivas);
    QFETCH(int, vigente);
    QFETCH(QList<int>, papelera);
    Tienda tienda;
    tienda.tresRespaldos();

    const Resultado r = tienda.seguridad().restaurar(respaldo);

    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.mensaje, Seguridad::kProcesoTerminado);
    QCOMPARE(tienda.marcasVivas(), vivas);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kVigente)), vigente);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kUltima)), 2);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kPenultima)), 1);
    QCOMPARE(tienda.marcasEnPapelera(), papelera);
    tienda.sinRestos();
    // Inserting a mark proves the restored database opens and accepts writes.
    tienda.marcar();  // the restored database works
}

void TestSeguridad::restaurarDosVeces_data()
{
    QTest::addColumn<Respaldo>("respaldo");
    QTest::addColumn<int>("primera");
    QTest::addColumn<int>("segunda");
    QTest::newRow("vigente: the same both times") << Respaldo::Vigente << 3 << 3;
    // The first restore made the replaced database the current backup, not the last one.
    QTest::newRow("ultima: still the last backup") << Respaldo::Ultima << 2 << 2;
}

void TestSeguridad::restaurarDosVeces()
{
    QFETCH(Respaldo, respaldo);
    QFETCH(int, primera);
    QFETCH(int, segunda);
    Tienda tienda;
    tienda.tresRespaldos();
    QVERIFY(tienda.seguridad().restaurar(respaldo).ok);
    QCOMPARE(tienda.marcasVivas(), primera);
    tienda.marcar(5);
    QVERIFY(tienda.seguridad().restaurar(respaldo).ok);
    QCOMPARE(tienda.marcasVivas(), segunda);
}

void TestSeguridad::sinPapeleraLaBaseReemplazadaSeGuarda()
{
    Tienda tienda;
    tienda.tresRespaldos();
    // XDG_DATA_HOME now points at a folder that does not exist, so nothing can go to the trash.
    qputenv("XDG_DATA_HOME", (tienda.temp.path() + QStringLiteral("/no-existe")).toUtf8());

    const Resultado r = tienda.seguridad().restaurar(Respaldo::Vigente);

    QVERIFY(r.ok);
    // The replaced database is kept in the kReemplazada folder under the backups, and the message
    // names that path.
    const QString guardada = tienda.respaldo(Seguridad::kReemplazada);
    QVERIFY2(r.mensaje.startsWith(Seguridad::kProcesoTerminado) && r.mensaje.contains(guardada), qPrintable(r.mensaje));
    QCOMPARE(Tienda::marcasEn(guardada), 4);
    QCOMPARE(tienda.marcasVivas(), 3);
}

void TestSeguridad::pendriveIdaYVuelta()
{
    Tienda tienda;
    const QString unidad = tienda.temp.path() + QStringLiteral("/media/PENDRIVE/");
    QVERIFY(QDir().mkpath(unidad));
    tienda.marcar(2);
    // The first copy holds 2 marks; three more make the live database 5, and the second copy
    // replaces the drive's with 5.
    QVERIFY(tienda.seguridad().copiarAPendrive(unidad).ok);
    tienda.marcar(3);
    // A second copy replaces the drive's earlier one.
    Resultado r = tienda.seguridad().copiarAPendrive(unidad);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(Tienda::marcasEn(unidad + Seguridad::kCarpetaPendrive), 5);
    // One more mark makes the live database 6, so restoring from the drive gives 5 back.
    tienda.marcar();

    r = tienda.seguridad().copiarDesdePendrive(unidad);

    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(tienda.marcasVivas(), 5);
    // The drive's earlier copy and the replaced live database.
    QList<int> papelera = tienda.marcasEnPapelera();
    // The trash holds the drive's earlier copy (2) and the replaced live database (6); sorting
    // removes any dependence on the order they were found in.
    std::sort(papelera.begin(), papelera.end());
    QCOMPARE(papelera, (QList<int>{2, 6}));
    // The drive keeps only its copy folder, with no working folders left behind.
    QCOMPARE(QDir(tienda.temp.path() + QStringLiteral("/media/PENDRIVE")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{Seguridad::kCarpetaPendrive});
    tienda.sinRestos();
    // A drive text without its trailing slash is used as typed.
    QVERIFY(tienda.seguridad().copiarAPendrive(tienda.temp.path() + QStringLiteral("/media/PENDRIVE")).ok);
    // Without the trailing slash the folder name is joined right after PENDRIVE, so the copy lands
    // beside the drive folder rather than inside it.
    QCOMPARE(Tienda::marcasEn(tienda.temp.path() + QStringLiteral("/media/PENDRIVEDatabasefb")), 5);
}

void TestSeguridad::copiaFallidaNoPierdeNada_data()
{
    QTest::addColumn<QString>("falla");
    QTest::newRow("an entry of the drive's folder cannot be read") << "entradaIlegible";
    QTest::newRow("the drive's database is damaged") << "baseDanada";
    QTest::newRow("the drive's database fails the validation") << "indiceDanado";
    QTest::newRow("the drive holds no copy") << "sinCopia";
    QTest::newRow("the copy to the drive stops midway") << "haciaPendrive";
    QTest::newRow("the drive is not there") << "sinUnidad";
}

void TestSeguridad::copiaFallidaNoPierdeNada()
{
    QFETCH(QString, falla);
    Tienda tienda;
    const QString unidad = tienda.temp.path() + QStringLiteral("/pendrive/");
    const QString copia = unidad + Seguridad::kCarpetaPendrive;
    QVERIFY(QDir().mkpath(unidad));
    tienda.marcar(2);
    // The drive copy holds 2 marks and the live database 3; every failure below must leave both
    // counts as they were.
    QVERIFY(tienda.seguridad().copiarAPendrive(unidad).ok);
    tienda.marcar();

    Resultado r;
    if (falla == QLatin1String("entradaIlegible")) {
        // A link to a file that does not exist makes one entry of the drive's copy unreadable.
        QVERIFY(QFile::link(tienda.temp.path() + QStringLiteral("/nada"), copia + QStringLiteral("/perdido.txt")));
        r = tienda.seguridad().copiarDesdePendrive(unidad);
    } else if (falla == QLatin1String("baseDanada")) {
        QFile base(copia + QStringLiteral("/abarrix.fdb"));
        QVERIFY(base.open(QIODevice::ReadWrite));
        // Overwrites 16384 bytes starting at offset 8192 of the drive's database, so that database
        // is damaged.
        base.seek(8192);
        base.write(QByteArray(16384, '\x5a'));
        base.close();
        r = tienda.seguridad().copiarDesdePendrive(unidad);
    } else if (falla == QLatin1String("indiceDanado")) {
        Tienda::danarIndice(copia + QStringLiteral("/abarrix.fdb"));
        r = tienda.seguridad().copiarDesdePendrive(unidad);
        QVERIFY2(r.mensaje.contains(QStringLiteral("no pasó la validación")), qPrintable(r.mensaje));
    } else if (falla == QLatin1String("sinCopia")) {
        // A folder with no copy in it stands for a drive that holds none.
        r = tienda.seguridad().copiarDesdePendrive(tienda.temp.path() + QStringLiteral("/otra/"));
    } else if (falla == QLatin1String("haciaPendrive")) {
        // The live folder holds an entry that cannot be copied: the drive keeps its copy.
        QVERIFY(QFile::link(tienda.temp.path() + QStringLiteral("/nada"),
                            tienda.root.databaseFolder() + QStringLiteral("/perdido.txt")));
        r = tienda.seguridad().copiarAPendrive(unidad);
    } else {
        // A path that does not exist stands for a drive that is not mounted.
        r = tienda.seguridad().copiarAPendrive(tienda.temp.path() + QStringLiteral("/no-montada/"));
    }

    QVERIFY(!r.ok);
    QVERIFY2(r.mensaje.startsWith(QStringLiteral("No se pudo completar el proceso; todo quedó como estaba.")),
             qPrintable(r.mensaje));
    QCOMPARE(tienda.marcasVivas(), 3);
    if (falla == QLatin1String("haciaPendrive"))
        QCOMPARE(Tienda::marcasEn(copia), 2);
    QVERIFY(tienda.marcasEnPapelera().isEmpty());
    QCOMPARE(QDir(unidad).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{Seguridad::kCarpetaPendrive});
    tienda.sinRestos();
}

void TestSeguridad::instalarBaseNueva()
{
    Tienda tienda;
    tienda.marcar(2);

    // The live database becomes the empty one, -2 because it has no MARCA table, and the old live
    // database with 2 marks goes to the trash.
    Resultado r = tienda.seguridad().instalarNueva();

    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(tienda.marcasVivas(), -2);
    QCOMPARE(tienda.marcasEnPapelera(), QList<int>{2});
    // Without the empty database nothing is touched.
    QVERIFY(QDir(tienda.root.emptyDatabaseFolder()).removeRecursively());
    r = tienda.seguridad().instalarNueva();
    QVERIFY(!r.ok);
    QVERIFY2(r.mensaje.contains(tienda.root.emptyDatabaseFolder()), qPrintable(r.mensaje));
    QCOMPARE(tienda.marcasVivas(), -2);
    tienda.sinRestos();
}

void TestSeguridad::rechazoConLaBaseAbierta_data()
{
    QTest::addColumn<QString>("quien");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("the till of this PC") << "caja" << "El Abarrix está abierto en este PC.";
    QTest::newRow("another program's engine") << "motor" << "otro programa la tiene abierta";
}

void TestSeguridad::rechazoConLaBaseAbierta()
{
    QFETCH(QString, quien);
    QFETCH(QString, motivo);
    Tienda tienda;
    tienda.tresRespaldos();
    const QString unidad = tienda.temp.path() + QStringLiteral("/pendrive/");
    QVERIFY(QDir().mkpath(unidad));
    QVERIFY(tienda.seguridad().copiarAPendrive(unidad).ok);

    // Every operation that would replace the live database; each must be refused while it is open.
    const QList<std::function<Resultado(const Seguridad&)>> operaciones = {
        [](Seguridad s) { return s.restaurar(Respaldo::Vigente); },
        [](Seguridad s) { return s.restaurar(Respaldo::Ultima); },
        [](Seguridad s) { return s.restaurar(Respaldo::Penultima); },
        [&](Seguridad s) { return s.copiarDesdePendrive(unidad); },
        [](Seguridad s) { return s.instalarNueva(); }};
    {
        // A held lock file stands for the till of this PC; otherwise a separate isql engine holds
        // the database. Both are released when this block ends.
        platform::SingleInstance till(tienda.root.file(QStringLiteral("Vendalia.lock")));
        std::unique_ptr<OtroPrograma> motor;
        if (quien == QLatin1String("caja"))
            QCOMPARE(till.tryAcquire(), platform::SingleInstance::Result::Acquired);
        else
            motor = std::make_unique<OtroPrograma>(tienda.root.databaseFile());
        for (const auto& operacion : operaciones) {
            const Resultado r = operacion(tienda.seguridad());
            QVERIFY(!r.ok);
            QVERIFY2(r.mensaje.startsWith(QStringLiteral("No se puede reemplazar la base de datos mientras está abierta"))
                         && r.mensaje.contains(motivo),
                     qPrintable(r.mensaje));
        }
    }
    // Nothing changed: the live database still has 4 marks, vigente 3, and the trash is empty.
    QCOMPARE(tienda.marcasVivas(), 4);
    QCOMPARE(Tienda::marcasEn(tienda.respaldo(Backup::kVigente)), 3);
    QVERIFY(tienda.marcasEnPapelera().isEmpty());
    // Once the till has closed the same restore goes ahead.
    QVERIFY(tienda.seguridad().restaurar(Respaldo::Ultima).ok);
    QCOMPARE(tienda.marcasVivas(), 2);
}

QTEST_GUILESS_MAIN(TestSeguridad)
#include "tst_seguridad.moc"
