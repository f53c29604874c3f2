/*
 * Runs Shutdown against a real installed data root and database. The tests cover the backup made
 * on close and its rotation through three copies, a failed copy, a declined backup, the ending of
 * an updater process and of temporary pictures, and the sales balance file written by saldoventa.
 * Shop sets up each case: it points XDG_DATA_HOME into its temporary folder so trashed copies can
 * be found there, and adds a MARCA table whose row count shows which database state a copy holds.
 * Each run asks one backup question, whose answer Shop scripts beforehand.
 */
#include "TestFiles.h"
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "foundation/ApplicationFonts.h"
#include "foundation/Backup.h"
#include "foundation/ExportSaldoVenta.h"
#include "foundation/Shutdown.h"
#include "platform/LaunchedProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace abarrix;
using abarrix::test::readFile;
using abarrix::test::writeFile;

namespace {

// Stands in for font registration: add always succeeds and removeAll only counts its calls, so
// tests can require that shutdown unloads fonts exactly once.
class FakeFonts : public ApplicationFonts {
public:
    bool add(const QString&) override { return true; }
    void removeAll() override { ++removals; }
    int removals = 0;
};

// Fixed clock passed to Shutdown, so stamps and export file names are known in advance.
const QDateTime kNow(QDate(2024, 3, 7), QTime(18, 42, 31));

// An installed data root whose database is open as the program has it, with a table of marks
// that tells the copies apart.
struct Shop {
    Shop()
    {
        // The freedesktop trash lives under XDG_DATA_HOME/Trash, so this keeps trashed backups
        // inside the test folder, where backupRotatesThreeCopies reads them.
        qputenv("XDG_DATA_HOME", (temp.path() + QStringLiteral("/xdg")).toUtf8());
        QDir().mkpath(temp.path() + QStringLiteral("/xdg"));
        db().exec(QStringLiteral("create table MARCA (N integer)"));
    }
    // Creates the data root's folders first, since the database file lives inside them.
    static std::unique_ptr<test::TestDatabase> install(const platform::DataRoot& root)
    {
        root.createFolders();
        return std::make_unique<test::TestDatabase>(root.databaseFile());
    }
    Database& db() { return database->db(); }
    QString backup(const QString& folder) const { return root.backups() + QLatin1Char('/') + folder; }
    QString stampIn(const QString& folder) const
    {
        // Trimmed so that a trailing line break does not affect the comparison.
        return QString::fromUtf8(readFile(folder + QLatin1Char('/') + Backup::kStampFile)).trimmed();
    }
    // The marks a backup copy holds, or -1 when it has no database that opens.
    int marksIn(const QString& folder)
    {
        const ConnectionParams params = test::embeddedParams(folder + QStringLiteral("/abarrix.fdb"));
        // Checks first, so a missing or broken copy yields -1 instead of a failed open.
        if (!Database::canConnect(params))
            return -1;
        Database copy(QStringLiteral("copy"));
        copy.open(params);
        return copy.scalar(QStringLiteral("select count(*) from MARCA")).toInt();
    }
    void mark() { db().exec(QStringLiteral("insert into MARCA (N) values (1)")); }
    // Scripts the answer to the backup question before run asks it.
    void shutDown(bool backUp, const ShutdownSettings& settings = {}, const QDateTime& now = kNow,
                  platform::LaunchedProcess* updater = nullptr)
    {
        prompter.expectQuestion(backUp);
        Shutdown(ctx, fonts).run(settings, updater, now);
    }

    test::TempDataRoot temp;
    platform::DataRoot root = temp.root();
    // Member order matters: database is built from root, and ctx takes db(), which dereferences
    // database. Both must therefore be declared before ctx.
    std::unique_ptr<test::TestDatabase> database = install(root);
    test::ScriptedPrompter prompter;
    AppContext ctx{root, db(), prompter};
    FakeFonts fonts;
};

}  // namespace

class TestShutdown : public QObject {
    Q_OBJECT

private slots:
    void backupRotatesThreeCopies();
    void failedCopyKeepsEveryCopy_data();
    void failedCopyKeepsEveryCopy();
    void answeringNoMakesNoCopy();
    void updaterAndTemporaryFilesEnd();

    void exportFileNameAndLines();
    void exportOnlyWhenWantedAndFolderExists_data();
    void exportOnlyWhenWantedAndFolderExists();
};

// Four closes, each after one more mark, must shift copies from vigente to ultima to penultima and
// drop the oldest. Stamps keep only the minute, so the first moment's seconds do not appear in its
// stamp.
void TestShutdown::backupRotatesThreeCopies()
{
    Shop shop;
    const QStringList stamps = {QStringLiteral("05/03/2024 09:15"), QStringLiteral("06/03/2024 20:01"),
                                QStringLiteral("07/03/2024 18:42"), QStringLiteral("08/03/2024 07:05")};
    const QList<QDateTime> moments = {QDateTime(QDate(2024, 3, 5), QTime(9, 15, 59)),
                                      QDateTime(QDate(2024, 3, 6), QTime(20, 1)),
                                      QDateTime(QDate(2024, 3, 7), QTime(18, 42, 31)),
                                      QDateTime(QDate(2024, 3, 8), QTime(7, 5))};
    struct Expected {
        QString vigente, ultima, penultima;
        int marksVigente;
    };
    // Entry n is the state expected after run n. The vigente copy holds n+1 marks, because each
    // run adds one mark before backing up.
    const QList<Expected> expected = {{stamps[0], QString(), QString(), 1},
                                      {stamps[1], stamps[0], QString(), 2},
                                      {stamps[2], stamps[1], stamps[0], 3},
                                      {stamps[3], stamps[2], stamps[1], 4}};
    for (int run = 0; run < 4; ++run) {
        shop.mark();
        shop.shutDown(true, {}, moments[run]);
        // The backup question must be the only message, with an information icon. Clearing
        // afterwards lets the next run be counted on its own.
        QVERIFY2(shop.prompter.entries().size() == 1, qPrintable(shop.prompter.texts().join('|')));
        QCOMPARE(shop.prompter.entries().first().text, Shutdown::kAskBackup);
        QCOMPARE(shop.prompter.entries().first().icon, Prompter::Icon::Information);
        shop.prompter.clear();

        QCOMPARE(shop.stampIn(shop.root.databaseFolder()), stamps[run]);
        QCOMPARE(shop.stampIn(shop.backup(QStringLiteral("database_vigente"))), expected[run].vigente);
        QCOMPARE(shop.stampIn(shop.backup(QStringLiteral("database_ultima"))), expected[run].ultima);
        QCOMPARE(shop.stampIn(shop.backup(QStringLiteral("database_penultima"))), expected[run].penultima);
        QCOMPARE(shop.marksIn(shop.backup(QStringLiteral("database_vigente"))), expected[run].marksVigente);
    }
    // The live folder keeps only the latest stamp, followed by a line break.
    QCOMPARE(readFile(shop.root.databaseFolder() + QStringLiteral("/FechaDatabase.txt")), stamps[3].toUtf8() + "\n");
    // Only the three copies remain; the oldest went to the trash.
    QCOMPARE(QDir(shop.root.backups()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("database_penultima"), QStringLiteral("database_ultima"),
                          QStringLiteral("database_vigente")}));
    // Collects stamps found anywhere under the redirected trash; only the first run's copy should
    // be there.
    QStringList trashed;
    QDirIterator trash(shop.temp.path() + QStringLiteral("/xdg/Trash/files"), {Backup::kStampFile}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (trash.hasNext())
        trashed << QString::fromUtf8(readFile(trash.next())).trimmed();
    QCOMPARE(trashed, QStringList{stamps[0]});
    // The live database left the backup lock and goes on working.
    QVERIFY(QDir(shop.root.databaseFolder()).entryList({QStringLiteral("*.delta")}).isEmpty());
    // The four marks from the runs plus this one give 5, showing the live database still accepts
    // writes after the last backup.
    shop.mark();
    QCOMPARE(shop.db().scalar(QStringLiteral("select count(*) from MARCA")).toInt(), 5);
}

void TestShutdown::failedCopyKeepsEveryCopy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a file in place of the temporary folder") << "fileAsTemporary";
    QTest::newRow("an unreadable entry in the database folder") << "unreadableEntry";
}

// Two good backups a day apart set up vigente and ultima. The third, with a fault injected, must
// report one error and leave both copies, their marks and the live stamp as they were.
void TestShutdown::failedCopyKeepsEveryCopy()
{
    QFETCH(QString, fault);
    Shop shop;
    shop.mark();
    shop.shutDown(true, {}, kNow.addDays(-2));
    shop.mark();
    shop.shutDown(true, {}, kNow.addDays(-1));
    shop.prompter.clear();
    const QString temporary = shop.backup(Backup::kTemporaryFolder);
    // One fault puts a plain file where the temporary copy folder would go. The other adds a link
    // to a path that does not exist, so that entry cannot be read when the folder is copied.
    if (fault == QLatin1String("fileAsTemporary"))
        writeFile(temporary, "not a folder");
    else
        QVERIFY(QFile::link(shop.temp.path() + QStringLiteral("/nowhere"),
                            shop.root.databaseFolder() + QStringLiteral("/perdido.txt")));

    shop.mark();
    shop.shutDown(true);

    // The backup question plus one error report.
    QCOMPARE(shop.prompter.entries().size(), 2);
    const test::ScriptedPrompter::Entry report = shop.prompter.entries().last();
    QCOMPARE(report.icon, Prompter::Icon::Error);
    QVERIFY2(report.text.startsWith(QStringLiteral("No se pudo hacer el respaldo de las tablas")), qPrintable(report.text));
    // The live folder's stamp still tells the last backup that succeeded.
    QCOMPARE(shop.stampIn(shop.root.databaseFolder()), Backup::stamp(kNow.addDays(-1)));
    QCOMPARE(shop.stampIn(shop.backup(QStringLiteral("database_vigente"))), Backup::stamp(kNow.addDays(-1)));
    QCOMPARE(shop.stampIn(shop.backup(QStringLiteral("database_ultima"))), Backup::stamp(kNow.addDays(-2)));
    QCOMPARE(shop.marksIn(shop.backup(QStringLiteral("database_vigente"))), 2);
    QCOMPARE(shop.marksIn(shop.backup(QStringLiteral("database_ultima"))), 1);
    // A blocking file is left in place, but in neither case may a temporary folder remain, nor any
    // .delta file from the backup lock.
    QCOMPARE(QFileInfo(temporary).isFile(), fault == QLatin1String("fileAsTemporary"));
    QVERIFY(!QFileInfo(temporary).isDir());
    QVERIFY(QDir(shop.root.databaseFolder()).entryList({QStringLiteral("*.delta")}).isEmpty());
    shop.mark();
}

// Even with the export wanted and its folder present, answering no writes no stamp, no backup and
// no export, yet fonts are still removed.
void TestShutdown::answeringNoMakesNoCopy()
{
    Shop shop;
    QVERIFY(QDir().mkpath(shop.temp.path() + QStringLiteral("/dropbox")));
    shop.shutDown(false, ShutdownSettings{true, shop.temp.path() + QStringLiteral("/dropbox")});

    QCOMPARE(shop.prompter.texts(), QStringList{Shutdown::kAskBackup});
    QVERIFY(!QFileInfo::exists(shop.root.databaseFolder() + QStringLiteral("/FechaDatabase.txt")));
    QVERIFY(QDir(shop.backup(QStringLiteral("database_vigente"))).isEmpty());
    QVERIFY(QDir(shop.temp.path() + QStringLiteral("/dropbox")).isEmpty());
    QCOMPARE(shop.fonts.removals, 1);
}

// Each of eight picture names in mixed case gets a .Dat and a .bmp file. Shutdown must delete
// every .bmp whatever the case of its name, keep every .Dat, and end the running updater, which
// here is a sleep process.
void TestShutdown::updaterAndTemporaryFilesEnd()
{
    Shop shop;
    const QStringList pictures = {QStringLiteral("Log1"), QStringLiteral("Log2"), QStringLiteral("LOG3"),
                                  QStringLiteral("Log4"), QStringLiteral("Ini1"), QStringLiteral("Ini2"),
                                  QStringLiteral("ico1"), QStringLiteral("ico4")};
    for (const QString& p : pictures) {
        writeFile(shop.root.utilities() + QLatin1Char('/') + p + QStringLiteral(".Dat"), "picture");
        writeFile(shop.root.utilities() + QLatin1Char('/') + p + QStringLiteral(".bmp"), "picture");
    }
    auto updater = platform::LaunchedProcess::start(QStringLiteral("sleep"), {QStringLiteral("60")}, shop.temp.path());
    QVERIFY(updater && updater->isRunning());

    shop.shutDown(false, {}, kNow, updater.get());

    // Polls, because the process may end only shortly after run returns.
    QTRY_VERIFY(!updater->isRunning());
    QCOMPARE(shop.fonts.removals, 1);
    QCOMPARE(QDir(shop.root.utilities()).entryList({QStringLiteral("*.bmp")}, QDir::Files), QStringList());
    QCOMPARE(QDir(shop.root.utilities()).entryList({QStringLiteral("*.Dat")}, QDir::Files).size(), pictures.size());
}

namespace {

// Adds three products, two of them with stock rows, and nine one-line operations: sales, returns,
// a purchase, and sales on the days either side of kNow's day.
void addSalesData(Database& db)
{
    db.exec(QStringLiteral("insert into MAESPRDT (CODIDBASICO, CODBARRA, DESCRIPCION, COSTONETO, PRECIONETO) "
                           "values ('0001', '7801234567890', 'Leche Entera 1L', 700, 840.34)"));
    db.exec(QStringLiteral("insert into MAESPRDT (CODIDBASICO, CODBARRA, DESCRIPCION, COSTONETO, PRECIONETO) "
                           "values ('0002', null, 'Pan Ñandú', 100, 150)"));
    db.exec(QStringLiteral("insert into MAESPRDT (CODIDBASICO, CODBARRA, DESCRIPCION, COSTONETO, PRECIONETO) "
                           "values ('0003', '123', 'Sin movimiento', 1.5, 2)"));
    db.exec(QStringLiteral("insert into MAESTOCK (CODIDBASICO, ACTUALNEGOCIO) values ('0001', 12.5)"));
    db.exec(QStringLiteral("insert into MAESTOCK (CODIDBASICO, ACTUALNEGOCIO) values ('0003', 7)"));
    struct Line {
        int operation;
        int type;
        QDateTime when;
        const char* product;
        double quantity, price, discount;
    };
    const QDateTime today(kNow.date(), QTime(10, 15));
    const QList<Line> lines = {
        {1, 0, today, "0001", 1, 1000, 0},                                       // sale
        {2, 1, today, "0001", 1, 1000, 100},                                     // sale with a discount
        {3, 27, today, "0001", 0.5, 1000, 0},                                    // units 2.5 taken as 2
        {4, 3, today, "0001", 1, 1000, 0},                                       // return
        {5, 25, today, "0002", 2, 150, 0},                                       // return
        {6, 28, today, "0002", 1, 150, 0},                                       // sale
        {7, 8, today, "0001", 100, 500, 0},                                      // purchase: not a sale
        {8, 0, QDateTime(kNow.date().addDays(-1), QTime(23, 59, 59)), "0001", 50, 1000, 0},  // yesterday
        {9, 0, QDateTime(kNow.date().addDays(1), QTime(0, 0)), "0002", 50, 150, 0},          // tomorrow
    };
    // Each operation gets a header in TOTOPERC carrying its type and moment, and one line in
    // TRXSOPER with quantity, price and discount.
    for (const Line& l : lines) {
        db.exec(QStringLiteral("insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA) values (:n, :t, :f)"),
                {{QStringLiteral("n"), l.operation}, {QStringLiteral("t"), l.type}, {QStringLiteral("f"), l.when}});
        db.exec(QStringLiteral("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, DESCUENTO) "
                               "values (:n, :p, :c, :v, :d)"),
                {{QStringLiteral("n"), l.operation}, {QStringLiteral("p"), QString::fromLatin1(l.product)},
                 {QStringLiteral("c"), l.quantity}, {QStringLiteral("v"), l.price}, {QStringLiteral("d"), l.discount}});
    }
}

}  // namespace

// Traced for 0001: 1000 + (1000 - 100) + 0.5 * 1000, minus the 1000 return, gives a gross of 1400,
// and units 2 - 1 give 1. The purchase and the other days' lines are left out. For 0002, a return
// of 2 at 150 and a sale of 1 give -1 units and -150; it has no stock row, so its balance is 0,
// and its null barcode becomes an empty field.
void TestShutdown::exportFileNameAndLines()
{
    Shop shop;
    addSalesData(shop.db());
    const QString folder = shop.temp.path() + QStringLiteral("/Dropbox");
    QVERIFY(QDir().mkpath(folder));

    // The file name carries kNow to the minute. Every line, header included, ends with a tab and
    // CRLF.
    const QString path = saldoventa::write(shop.db(), folder, kNow);

    QCOMPARE(path, folder + QStringLiteral("/ReporteSaldoVenta_20240307_1842.txt"));
    const QByteArray expected =
        "Fecha\tHora\tCodigo Producto\tCodigo Barra\tDescripcion\tSaldo En Unidades\tVenta en Unidades\t"
        "Venta Bruta\tCosto Neto\tPrecio Neto\t\r\n"
        "07/03/2024\t18:42\t0001\t7801234567890\tLeche Entera 1L\t12.5\t1\t1400\t700\t840.34\t\r\n"
        "07/03/2024\t18:42\t0002\t\tPan \xc3\x91" "and\xc3\xba\t0\t-1\t-150\t100\t150\t\r\n"
        "07/03/2024\t18:42\t0003\t123\tSin movimiento\t7\t0\t0\t1.5\t2\t\r\n";
    QCOMPARE(readFile(path), expected);
}

void TestShutdown::exportOnlyWhenWantedAndFolderExists_data()
{
    QTest::addColumn<bool>("controlStockCritico");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("written");
    QTest::newRow("wanted, folder there") << true << true << true;
    QTest::newRow("not wanted") << false << true << false;
    QTest::newRow("folder missing") << true << false << false;
}

// The file is written only when the setting is on and the folder already exists. A missing folder
// adds no message beyond the backup question.
void TestShutdown::exportOnlyWhenWantedAndFolderExists()
{
    QFETCH(bool, controlStockCritico);
    QFETCH(bool, folderExists);
    QFETCH(bool, written);
    Shop shop;
    addSalesData(shop.db());
    const QString folder = shop.temp.path() + QStringLiteral("/Dropbox");
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));

    shop.shutDown(true, ShutdownSettings{controlStockCritico, folder});

    QCOMPARE(shop.prompter.texts(), QStringList{Shutdown::kAskBackup});
    QCOMPARE(QFileInfo::exists(folder + QLatin1Char('/') + saldoventa::fileName(kNow)), written);
}

QTEST_GUILESS_MAIN(TestShutdown)
#include "tst_shutdown.moc"
