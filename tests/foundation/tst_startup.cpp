/*
 * Checks the program's start-up against temporary data roots. `Startup` is driven through
 * `FakeServices`, which keeps connection parameters in a real Config.Ini, keeps registers in an
 * in-memory map, and counts what it was asked to do. Each case builds a `Run`, which wires a
 * `Database`, a scripted prompter, an `AppContext` and the fake into a `Startup`. It then calls
 * `run()` or a single step and inspects folders, files, rows, context fields and the prompter's
 * recorded messages. Data-driven cases cover the connection screen's outcomes, stored servers that
 * cannot be reached, and the combinations of updater signatures.
 */
#include "TestFiles.h"
#include "TestSupport.h"

#include "data/Schema.h"
#include "foundation/AppContext.h"
#include "foundation/Settings.h"
#include "foundation/Startup.h"
#include "foundation/ValoresIniciales.h"
#include "platform/Host.h"
#include "platform/LaunchedProcess.h"
#include "platform/Signature.h"
#include "reports/Informe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <functional>
#include <map>

using namespace abarrix;
using abarrix::test::readFile;
using abarrix::test::writeFile;

namespace {

// The count is queried only when the table exists; otherwise 0 is returned, so a database without
// the table reads as empty.
int rowCount(Database& db, const QString& table)
{
    return test::tableExists(db, table) ? db.scalar(QStringLiteral("select count(*) from ") + table).toInt() : 0;
}

// The fake's register map and the `registered` list are keyed by this upper-cased form, while the
// context keeps the name as returned (see the `EquipoActual` check).
QString thisPc()
{
    return platform::computerName().toUpper();
}

// Stands in for Config.Ini with its connection screen and for the register table.
class FakeServices : public StartupServices {
public:
    explicit FakeServices(platform::DataRoot root) : m_root(std::move(root)) {}

    ConnectionParams builtInParams() override { return test::embeddedParams(m_root.databaseFile()); }

    // Counted before any check, so a start that never reaches this step leaves it at 0. The
    // database receives the stored parameters only when Config.Ini exists and they connect; on
    // either failure it is left untouched.
    bool testStoredConnection(Database& db) override
    {
        ++storedTests;
        if (!QFileInfo::exists(m_root.configIni()))
            return false;
        const ConnectionParams params = storedParams();
        if (!Database::canConnect(params))
            return false;
        db.setParams(params);
        return true;
    }

    // Keys missing from the file read as empty strings, so an absent Config.Ini yields parameters
    // with every field empty.
    ConnectionParams storedParams() override
    {
        QSettings ini(m_root.configIni(), QSettings::IniFormat);
        return ConnectionParams{ini.value(QStringLiteral("ConexionDB/Servidor")).toString(),
                                ini.value(QStringLiteral("ConexionDB/Camino")).toString(),
                                ini.value(QStringLiteral("ConexionDB/Usuario")).toString(),
                                ini.value(QStringLiteral("ConexionDB/Clave")).toString()};
    }

    // Records each call in `written`, even from a test's own setup, before persisting; it always
    // reports success. `QSettings` writes the file when `ini` goes out of scope, so Config.Ini
    // exists once this returns.
    bool writeParams(const ConnectionParams& params) override
    {
        written.append(params);
        QSettings ini(m_root.configIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ConexionDB/Servidor"), params.servidor);
        ini.setValue(QStringLiteral("ConexionDB/Camino"), params.camino);
        ini.setValue(QStringLiteral("ConexionDB/Usuario"), params.usuario);
        ini.setValue(QStringLiteral("ConexionDB/Clave"), params.clave);
        return true;
    }

    // Confirms new parameters when `onScreen` is set, otherwise cancels.
    bool showConnectionScreen() override
    {
        // Counted on cancel as well, so tests can check the screen was offered exactly once.
        ++screensShown;
        if (!onScreen)
            return false;
        // The callback is expected to point the database at other parameters; returning true
        // reports them as confirmed.
        onScreen();
        return true;
    }

    std::optional<Caja> cajaPorEquipo(Database& db, const QString& nombrePC) override
    {
        // Exact, case-sensitive lookup by the name passed in.
        const auto it = cajas.find(nombrePC);
        return it == cajas.end() ? std::nullopt : std::optional<Caja>(it->second);
    }

    QString registrarCaja(Database&, const QString& nombrePC) override
    {
        // Every registration gets number 1 and "CAJA 1", whatever was registered before, and
        // replaces any entry already kept for that name.
        registered.append(nombrePC);
        cajas[nombrePC] = Caja{1, QStringLiteral("CAJA 1")};
        return cajas[nombrePC].nombre;
    }

    // Uses the real installer, so the shipped templates land in the root and can be compared file
    // by file.
    void installReportTemplates() override { reports::instalarPlantillas(m_root); }

    // Read by the tests after a run. `onScreen` left empty makes the screen cancel, and `cajas`
    // may be filled beforehand to skip registration.
    int storedTests = 0;
    int screensShown = 0;
    std::function<void()> onScreen;
    QList<ConnectionParams> written;
    QStringList registered;
    std::map<QString, Caja> cajas;

private:
    platform::DataRoot m_root;
};

// One start of the program on a data root.
struct Run {
    // A second `Run` alive at the same time is given its own connection name, as
    // `secondStartEndsSilently` does.
    explicit Run(const platform::DataRoot& root, const QString& connection = QStringLiteral("abarrix"))
        : db(connection), ctx(root, db, prompter), services(root), startup(ctx, services)
    {
    }
    // Members are built in declaration order: `db` and `prompter` exist before `ctx` takes them,
    // and `ctx` and `services` before `startup` takes those.
    Database db;
    test::ScriptedPrompter prompter;
    AppContext ctx;
    FakeServices services;
    Startup startup;
};

// The program's connection on a database of the current schema, for the steps that write.
void openCopyOfSchema(Database& db, const QString& file)
{
    // Only the parameters of the database made at `file` are kept; the connection then opens on
    // them.
    const ConnectionParams params = test::TestDatabase(file, QStringLiteral("schema")).params();
    db.open(params);
}

// A data root laid out with its folders and a database of the current schema.
platform::DataRoot installedRoot(const QString& path)
{
    // Makes the folders, then puts a database of the current schema at `databaseFile()`. Tests
    // that start from this root find an installed database in place.
    const platform::DataRoot root(path);
    root.createFolders();
    test::TestDatabase(root.databaseFile(), QStringLiteral("install"));
    return root;
}

}  // namespace

// Each private slot is a test; the `_data` slots give the rows of the slot with the same name.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void newDataRootIsLaidOutAndBound_data();
    void newDataRootIsLaidOutAndBound();
    void installedRootWithConfigOpensWithoutQuestions();
    void missingConfigShowsConnectionScreen_data();
    void missingConfigShowsConnectionScreen();
    void secondStartEndsSilently();
    void cancelOpensTheBuiltInDatabaseOnlyOnASinglePc_data();
    void cancelOpensTheBuiltInDatabaseOnlyOnASinglePc();

    void countersAreSeededOnFirstStart();
    void existingCountersAreKept();

    void updater_data();
    void updater();

    void picturesAreCopiedAndRemoved();
};

// The root either does not exist at all or exists as an empty folder; both must end laid out and
// ready.
void TestStartup::newDataRootIsLaidOutAndBound_data()
{
    QTest::addColumn<bool>("madeBeforehand");
    QTest::newRow("missing") << false;
    QTest::newRow("empty folder made beforehand") << true;
}

void TestStartup::newDataRootIsLaidOutAndBound()
{
    QFETCH(bool, madeBeforehand);
    test::TempDataRoot temp;
    // A subfolder of the temporary directory, so the "missing" row really starts without the
    // folder.
    const platform::DataRoot root(temp.path() + QStringLiteral("/Vendalia"));
    if (madeBeforehand)
        QVERIFY(QDir().mkpath(root.path()));
    Run run(root);

    // No Config.Ini, no database and no register: start-up must install everything without showing
    // the connection screen.
    QCOMPARE(run.startup.run(), Startup::Result::Ready);

    for (const char* folder : {"databasefb", "utilitarios/respaldos/database_vigente", "utilitarios/respaldos/database_ultima",
                               "utilitarios/respaldos/database_penultima", "utilitarios/nueva", "IMAGENES/Promocion",
                               "IMAGENES/Locales", "sounds", "rpt"})
        QVERIFY2(QFileInfo(root.file(QString::fromLatin1(folder))).isDir(), folder);
    // Walks every file under the ":/rpt" resource tree, subfolders included.
    QDirIterator shipped(QStringLiteral(":/rpt"), QDir::Files, QDirIterator::Subdirectories);
    while (shipped.hasNext()) {
        const QString file = shipped.next();
        // `mid(5)` drops ":/rpt", so ":/rpt/a/b.rpt" is compared with `root.reports() +
        // "/a/b.rpt"`.
        QCOMPARE(readFile(root.reports() + file.mid(5)), readFile(file));
    }

    // The live database has the whole schema and was opened with the parameters written.
    QCOMPARE(Schema::currentVersion(run.db), Schema::latestVersion());
    const ConnectionParams builtIn = test::embeddedParams(root.databaseFile());
    // Exactly one write, holding the built-in parameters with an empty server.
    QCOMPARE(run.services.written, QList<ConnectionParams>{builtIn});
    QVERIFY(run.services.written.first().servidor.isEmpty());
    QVERIFY(Database::canConnect(builtIn));
    QCOMPARE(run.db.params(), builtIn);

    // The empty database is the fresh schema, without what start-up wrote afterwards.
    const QString empty = root.emptyDatabaseFolder() + QStringLiteral("/abarrix.fdb");
    Database nueva(QStringLiteral("nueva"));
    nueva.open(test::embeddedParams(empty));
    QCOMPARE(Schema::currentVersion(nueva), Schema::latestVersion());
    // The empty copy has no `CORRELATIVO` row while the live one has one. Counters are therefore
    // seeded only after the copy was taken.
    QCOMPARE(rowCount(nueva, QStringLiteral("CORRELATIVO")), 0);
    QCOMPARE(rowCount(run.db, QStringLiteral("CORRELATIVO")), 1);

    // Both start with a Chilean shop's settings and the web panel's row.
    for (Database* db : {&run.db, &nueva}) {
        QCOMPARE(rowCount(*db, QStringLiteral("CONFIG")), 1);
        // Each of the initial families is a `VARIOS` row with `TIPOITEM` 2 in both databases.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from VARIOS where TIPOITEM = 2")).toInt(),
                 FamiliasIniciales().size());
    }
    // Loads the stored settings into the context so the default rates and options can be checked.
    ActualizaVarios(run.ctx);
    QCOMPARE(run.ctx.TasaIVA, 0.19);
    QCOMPARE(run.ctx.TasaCerveza, 0.205);
    QCOMPARE(run.ctx.TasaWhisky, 0.315);
    QCOMPARE(run.ctx.MinimoBoleta, 180.0);
    QCOMPARE(run.ctx.CopiasBoleta, 1);
    QCOMPARE(run.ctx.PrefijoBalanza, QStringLiteral("20"));
    QVERIFY(run.ctx.FamiliasEditables);
    QVERIFY(run.ctx.RedondeoEfectivo);

    // No question was asked: the PC was bound to a register and told so.
    QCOMPARE(run.services.screensShown, 0);
    // The only message is the binding notice, which ends with the register's name.
    QCOMPARE(run.prompter.texts(), QStringList{Startup::kPcBound + QStringLiteral("CAJA 1")});
    QCOMPARE(run.prompter.entries().first().icon, Prompter::Icon::Information);
    // Registered under the upper-cased computer name, once.
    QCOMPARE(run.services.registered, QStringList{thisPc()});
    QCOMPARE(run.ctx.EquipoActual, platform::computerName());
    QCOMPARE(run.ctx.CajaActual, QStringLiteral("CAJA 1"));
    QCOMPARE(run.ctx.NumeroCajaActual, 1);
    // The register bound just now numbers its receipts from the first sale on.
    QCOMPARE(run.db.scalar(QStringLiteral("select VALORTEXTO from VARIOSCORRE where ITEM = 1 and CAJA = :c"),
                           {{QStringLiteral("c"), QStringLiteral("CAJA 1")}})
                 .toString(),
             QStringLiteral("IMPRESORA1"));
}

// An existing install with working stored parameters and a register already known for this PC. The
// start must ask nothing and register nothing.
void TestStartup::installedRootWithConfigOpensWithoutQuestions()
{
    test::TempDataRoot temp;
    const platform::DataRoot root(temp.path());
    root.createFolders();
    // A database that predates the current schema is brought up to date when it opens.
    const ConnectionParams params = test::embeddedParams(root.databaseFile());
    // Only a database file is created here; bringing it to the current schema is left to start-up.
    Database::createDatabaseFile(params);
    // Expected to be removed by start-up (checked below).
    writeFile(root.file(QStringLiteral("PDOXUSRS.NET")), "legacy");
    Run run(root);
    // Written before `run()`, so the stored connection test finds Config.Ini and succeeds.
    run.services.writeParams(params);
    // Register 3 is already known, so no binding message is shown and no registration happens.
    run.services.cajas[thisPc()] = StartupServices::Caja{3, QStringLiteral("CAJA 3")};
    // A Config.Ini others may read is made owner-only, though nothing is written to it.
    QVERIFY(QFile::setPermissions(root.configIni(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    QCOMPARE(run.startup.run(), Startup::Result::Ready);
    // After the start, the group and other permission bits are all cleared and the owner can still
    // read.
    const QFileDevice::Permissions config = QFile::permissions(root.configIni());
    QVERIFY(config.testFlag(QFileDevice::ReadOwner));
    QVERIFY(!(config & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther)));

    QVERIFY(run.prompter.entries().isEmpty());
    QCOMPARE(run.services.screensShown, 0);
    QVERIFY(run.services.registered.isEmpty());
    QCOMPARE(Schema::currentVersion(run.db), Schema::latestVersion());
    QCOMPARE(run.ctx.CajaActual, QStringLiteral("CAJA 3"));
    QCOMPARE(run.ctx.NumeroCajaActual, 3);
    QVERIFY(!QFileInfo::exists(root.file(QStringLiteral("PDOXUSRS.NET"))));
    // An existing install gets no empty-database copy.
    QVERIFY(!QFileInfo::exists(root.emptyDatabaseFolder() + QStringLiteral("/abarrix.fdb")));
}

// With no Config.Ini, the screen is cancelled or confirms another database. A cancel falls back to
// the built-in database only when one is installed.
void TestStartup::missingConfigShowsConnectionScreen_data()
{
    QTest::addColumn<bool>("databaseInstalled");
    QTest::addColumn<bool>("screenConfirmsOther");
    QTest::addColumn<Startup::Result>("result");
    QTest::newRow("cancelled: the built-in database opens") << true << false << Startup::Result::Ready;
    QTest::newRow("confirmed: the chosen database opens") << false << true << Startup::Result::Ready;
    QTest::newRow("cancelled without a database: the start ends") << false << false << Startup::Result::Failed;
}

void TestStartup::missingConfigShowsConnectionScreen()
{
    QFETCH(bool, databaseInstalled);
    QFETCH(bool, screenConfirmsOther);
    QFETCH(Startup::Result, result);
    test::TempDataRoot temp;
    const platform::DataRoot root(temp.path());
    root.createFolders();
    if (databaseInstalled)
        test::TestDatabase(root.databaseFile(), QStringLiteral("install"));
    // A second database outside the root, which the screen can choose.
    const QString other = temp.path() + QStringLiteral("/servidor/abarrix.fdb");
    test::TestDatabase(other, QStringLiteral("other"));

    Run run(root);
    // The register is known, so on success the only message is the no-connection notice.
    run.services.cajas[thisPc()] = StartupServices::Caja{2, QStringLiteral("CAJA 2")};
    if (screenConfirmsOther)
        run.services.onScreen = [&run, other] { run.db.setParams(test::embeddedParams(other)); };

    QCOMPARE(run.startup.run(), result);

    QCOMPARE(run.services.screensShown, 1);
    // The no-connection notice always comes first, since Config.Ini is missing.
    QCOMPARE(run.prompter.texts().first(), Startup::kNoConnection);
    QCOMPARE(run.prompter.entries().first().icon, Prompter::Icon::Information);
    // Failed maps to exit code 1 and Ready to 0.
    QCOMPARE(Startup::exitCode(result), result == Startup::Result::Failed ? 1 : 0);
    if (result == Startup::Result::Failed) {
        // On failure a second message, an error, follows the notice, and the database stays
        // closed.
        QCOMPARE(run.prompter.entries().size(), 2);
        QCOMPARE(run.prompter.entries().last().icon, Prompter::Icon::Error);
        QVERIFY(!run.db.isOpen());
        return;
    }
    QCOMPARE(run.prompter.entries().size(), 1);
    // The opened database is the chosen one when confirmed, otherwise the installed one.
    QCOMPARE(run.db.params().camino, screenConfirmsOther ? other : root.databaseFile());
    QVERIFY(run.db.isOpen());
}

void TestStartup::cancelOpensTheBuiltInDatabaseOnlyOnASinglePc_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<Startup::Result>("result");
    // A port on this PC where no server listens stands for a server PC that cannot be reached.
    const QString unreachable = QStringLiteral("127.0.0.1/1");
    // An empty server and this PC's own name both count as a single PC, where a cancel falls back
    // to the built-in database. An unreachable server fails on cancel and succeeds only on a
    // confirm.
    QTest::newRow("no server: the built-in database") << QString() << false << Startup::Result::Ready;
    QTest::newRow("this PC by name: the built-in database") << platform::computerName() << false
                                                            << Startup::Result::Ready;
    QTest::newRow("server cannot be reached: the start ends") << unreachable << false << Startup::Result::Failed;
    QTest::newRow("server cannot be reached, other parameters confirmed")
        << unreachable << true << Startup::Result::Ready;
}

void TestStartup::cancelOpensTheBuiltInDatabaseOnlyOnASinglePc()
{
    QFETCH(QString, servidor);
    QFETCH(bool, confirmed);
    QFETCH(Startup::Result, result);
    test::TempDataRoot temp;
    const platform::DataRoot root = installedRoot(temp.path());
    const QString other = temp.path() + QStringLiteral("/otra/abarrix.fdb");
    test::TestDatabase(other, QStringLiteral("other"));
    Run run(root);
    run.services.cajas[thisPc()] = StartupServices::Caja{1, QStringLiteral("CAJA 1")};
    // Stored parameters that do not open: a database file missing where the server keeps it.
    ConnectionParams stored = test::embeddedParams(temp.path() + QStringLiteral("/falta/abarrix.fdb"));
    stored.servidor = servidor;
    run.services.writeParams(stored);
    if (confirmed)
        run.services.onScreen = [&run, other] { run.db.setParams(test::embeddedParams(other)); };

    QCOMPARE(run.startup.run(), result);

    QCOMPARE(run.services.screensShown, 1);
    QCOMPARE(run.prompter.texts().first(), Startup::kNoConnection);
    if (result == Startup::Result::Failed) {
        // The error names the stored server through `kServerUnreachable`'s placeholder.
        QCOMPARE(run.prompter.texts().last(), Startup::kServerUnreachable.arg(servidor));
        QCOMPARE(run.prompter.entries().last().icon, Prompter::Icon::Error);
        QVERIFY(!run.db.isOpen());
        return;
    }
    QCOMPARE(run.prompter.entries().size(), 1);
    QVERIFY(run.db.isOpen());
    // With a cancel on a single PC, the database opened is the one installed in the root, not the
    // stored one.
    QCOMPARE(run.db.params().camino, confirmed ? other : root.databaseFile());
}

void TestStartup::secondStartEndsSilently()
{
    test::TempDataRoot temp;
    const platform::DataRoot root = installedRoot(temp.path());
    // `first` stays alive through the second start, holding whatever start-up keeps while running.
    Run first(root);
    first.services.writeParams(test::embeddedParams(root.databaseFile()));
    first.services.cajas[thisPc()] = StartupServices::Caja{1, QStringLiteral("CAJA 1")};
    QCOMPARE(first.startup.run(), Startup::Result::Ready);

    Run second(root, QStringLiteral("second"));
    // A second start on the same root, while the first is still running, ends as `AlreadyRunning`.
    // It has exit code 0, no messages, no stored connection test and no open database.
    const Startup::Result result = second.startup.run();
    QCOMPARE(result, Startup::Result::AlreadyRunning);
    QCOMPARE(Startup::exitCode(result), 0);
    QVERIFY(second.prompter.entries().isEmpty());
    QCOMPARE(second.services.storedTests, 0);
    QVERIFY(!second.db.isOpen());
}

void TestStartup::countersAreSeededOnFirstStart()
{
    test::TempDataRoot temp;
    Run run(temp.root());
    // `CajaActual` is left unset here, so the counter row's register comes from an empty context
    // field.
    openCopyOfSchema(run.db, temp.root().databaseFile());

    // A PC not bound yet: its row is made with an empty register name.
    run.startup.seedCounters();
    // Called twice to show that seeding adds nothing the second time: one row in each table
    // afterwards.
    run.startup.seedCounters();

    QSqlQuery correlativo = run.db.exec(QStringLiteral("select CORRELATIVO, IMPRESORA from CORRELATIVO"));
    QVERIFY(correlativo.next());
    QCOMPARE(correlativo.value(0).toDouble(), 1.0);
    QCOMPARE(correlativo.value(1).toString(), QStringLiteral("IMPRESORA1"));
    QVERIFY(!correlativo.next());
    QSqlQuery row = run.db.exec(QStringLiteral("select CAJA, ITEM, VALORTEXTO, DESCRIPCION from VARIOSCORRE"));
    QVERIFY(row.next());
    // The register column holds an empty string, not null.
    QVERIFY(!row.value(0).isNull());
    QCOMPARE(row.value(0).toString(), QString());
    QCOMPARE(row.value(1).toInt(), 1);
    QCOMPARE(row.value(2).toString(), QStringLiteral("IMPRESORA1"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("Indica la impresora que usara como correlativo"));
    QVERIFY(!row.next());
}

// Existing counters survive seeding. The correlative stays at 523 and only the current register's
// item-1 row gets its value. Another register's item 1 and the same register's item 2 keep their
// nulls.
void TestStartup::existingCountersAreKept()
{
    test::TempDataRoot temp;
    Run run(temp.root());
    openCopyOfSchema(run.db, temp.root().databaseFile());
    run.db.exec(QStringLiteral("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (523, 'IMPRESORA1')"));
    run.db.exec(QStringLiteral("insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO) values ('CAJA 1', 1, null)"));
    run.db.exec(QStringLiteral("insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO) values ('CAJA 2', 1, null)"));
    run.db.exec(QStringLiteral("insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO) values ('CAJA 1', 2, null)"));
    // The register whose counter is expected to be filled.
    run.ctx.CajaActual = QStringLiteral("CAJA 1");

    run.startup.seedCounters();

    QCOMPARE(run.db.scalar(QStringLiteral("select count(*) from CORRELATIVO")).toInt(), 1);
    QCOMPARE(run.db.scalar(QStringLiteral("select CORRELATIVO from CORRELATIVO")).toDouble(), 523.0);
    QSqlQuery rows = run.db.exec(
        QStringLiteral("select CAJA, ITEM, coalesce(VALORTEXTO, '<null>') from VARIOSCORRE order by CAJA, ITEM"));
    QStringList seen;
    while (rows.next())
        seen << rows.value(0).toString() + QLatin1Char('/') + rows.value(1).toString() + QLatin1Char('/')
                    + rows.value(2).toString();
    QCOMPARE(seen, (QStringList{QStringLiteral("CAJA 1/1/IMPRESORA1"), QStringLiteral("CAJA 1/2/<null>"),
                                QStringLiteral("CAJA 2/1/<null>")}));
}

// The download replaces the installed updater only when a key is configured and the download's
// signature checks. The installed updater is run when, with a key, it is newly installed or its
// own signature checks. Without a key, nothing is done even when everything is signed.
void TestStartup::updater_data()
{
    QTest::addColumn<bool>("keyConfigured");
    QTest::addColumn<bool>("downloadSigned");
    QTest::addColumn<bool>("installedSigned");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("started");
    QTest::newRow("signed download replaces and runs") << true << true << false << true << true;
    QTest::newRow("unsigned download left alone") << true << false << false << false << false;
    QTest::newRow("no key: nothing installed or run") << false << true << true << false << false;
    QTest::newRow("installed signed updater runs") << true << false << true << false << true;
}

void TestStartup::updater()
{
    QFETCH(bool, keyConfigured);
    QFETCH(bool, downloadSigned);
    QFETCH(bool, installedSigned);
    QFETCH(bool, installed);
    QFETCH(bool, started);
    test::TempDataRoot temp;
    const platform::DataRoot root(temp.path());
    root.createFolders();
    const test::SigningKey shop;
    if (keyConfigured)
        QSettings(root.configIni(), QSettings::IniFormat)
            .setValue(QStringLiteral("Actualizador/ClavePublica"), shop.publicKeyBase64());

    // The scripts write the marker into the current directory. It is expected in `utilities()`, so
    // the updater runs with that as its working directory.
    const QByteArray oldProgram = "#!/bin/sh\necho viejo > iniciado.txt\n";
    const QByteArray newProgram = "#!/bin/sh\necho nuevo > iniciado.txt\n";
    const QString download = root.promotionPictures() + QStringLiteral("/DownElAbarrixP");
    const QString program = root.utilities() + QStringLiteral("/DownElAbarrixP");
    writeFile(download, newProgram);
    // In the unsigned rows, the signature file holds 64 arbitrary bytes that cannot verify.
    writeFile(download + QStringLiteral(".sig"), downloadSigned ? shop.sign(newProgram) : QByteArray(64, 'x'));
    writeFile(program, oldProgram);
    // Made executable so it can actually be run in the rows where it is started.
    QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeOwner);
    if (installedSigned)
        writeFile(program + QStringLiteral(".sig"), shop.sign(oldProgram));

    Run run(root);
    run.startup.prepareUpdater();

    QCOMPARE(readFile(program), installed ? newProgram : oldProgram);
    // The download and its signature are removed only when they were installed.
    QCOMPARE(QFileInfo::exists(download), !installed);
    QCOMPARE(QFileInfo::exists(download + QStringLiteral(".sig")), !installed);
    QCOMPARE(run.startup.updater() != nullptr, started);
    const QString marker = root.utilities() + QStringLiteral("/iniciado.txt");
    if (started)
        QTRY_COMPARE(readFile(marker), QByteArray(installed ? "nuevo\n" : "viejo\n"));
    else
        QVERIFY(!QFileInfo::exists(marker));
}

// `copyPictures` copies the .DAT pictures to .bmp names, replacing an older Ini1.bmp, and leaves
// the icon to a later screen. `startScreenCreated` then deletes only the start picture, keeping
// the logo and the sources.
void TestStartup::picturesAreCopiedAndRemoved()
{
    test::TempDataRoot temp;
    const platform::DataRoot root(temp.path());
    root.createFolders();
    writeFile(root.utilities() + QStringLiteral("/LOG1.DAT"), "logo");
    writeFile(root.utilities() + QStringLiteral("/Ini1.Dat"), "inicio");
    writeFile(root.utilities() + QStringLiteral("/Ini1.bmp"), "anterior");
    writeFile(root.utilities() + QStringLiteral("/ico1.Dat"), "icono");
    Run run(root);

    run.startup.copyPictures();

    QCOMPARE(readFile(root.utilities() + QStringLiteral("/Log1.bmp")), QByteArray("logo"));
    QCOMPARE(readFile(root.utilities() + QStringLiteral("/Ini1.bmp")), QByteArray("inicio"));
    QVERIFY(!QFileInfo::exists(root.utilities() + QStringLiteral("/Log2.bmp")));
    // Log2.bmp is absent because no LOG2.DAT was given.
    QVERIFY(!QFileInfo::exists(root.utilities() + QStringLiteral("/ico1.bmp")));  // the main menu copies it

    run.startup.startScreenCreated();
    QVERIFY(!QFileInfo::exists(root.utilities() + QStringLiteral("/Ini1.bmp")));
    QVERIFY(QFileInfo::exists(root.utilities() + QStringLiteral("/Log1.bmp")));  // for screens made later
    QVERIFY(QFileInfo::exists(root.utilities() + QStringLiteral("/Ini1.Dat")));
}

// Runs without creating a widget application.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
