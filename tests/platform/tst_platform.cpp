/*
 * Exercises the platform layer through Qt Test slots, which run in declaration order after
 * initTestCase. The slots cover the single-instance lock, file lookup, signatures, folder copies,
 * replacing writes, trashing and starting processes. initTestCase points the desktop trash into
 * m_dir, a temporary folder that lives as long as the test object, so the trash test can read back
 * what it moved. Most other slots make their own temporary folder or data root and lose it when
 * they return.
 */
#include "TestFiles.h"
#include "TestSupport.h"

#include "platform/DataRoot.h"
#include "platform/Files.h"
#include "platform/LaunchedProcess.h"
#include "platform/SingleInstance.h"
#include "platform/Signature.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace abarrix;
using namespace abarrix::platform;
using abarrix::test::readFile;
using abarrix::test::writeFile;

namespace {

// Polls every 10 ms for at most 500 rounds, about five seconds, and the result comes from a final
// check, so a process that ends during the last wait still counts as ended.
bool waitUntilEnded(const LaunchedProcess& p)
{
    for (int i = 0; i < 500 && p.isRunning(); ++i)
        QTest::qWait(10);
    return !p.isRunning();
}

}  // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void secondInstanceIsRefused();
    void staleLockIsTakenOver();

    void lookupIgnoresLetterCase_data();
    void lookupIgnoresLetterCase();

    void signatureCheck_data();
    void signatureCheck();

    void folderCopySkipsAndChecks();
    void folderCopyFailures_data();
    void folderCopyFailures();
    void replacingWriteKeepsOldFileOnFailure();
    void trashOrDelete();
    void noTrashMeansDelete();

    void launchedProcessCanBeEnded();
    void missingProgramDoesNotStart();

private:
    QTemporaryDir m_dir;
};

void TestPlatform::initTestCase()
{
    // The desktop trash of this test lives in its own folder.
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/xdg")));
    // Set before any slot runs, so every later moveToTrashOrDelete sees this trash unless a slot
    // swaps the variable itself, as noTrashMeansDelete does before putting it back.
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/xdg")).toUtf8());
}

void TestPlatform::secondInstanceIsRefused()
{
    test::TempDataRoot root;
    const QString lock = root.path() + QStringLiteral("/Vendalia.lock");
    {
        SingleInstance first(lock);
        QCOMPARE(first.tryAcquire(), SingleInstance::Result::Acquired);
        SingleInstance second(lock);
        QCOMPARE(second.tryAcquire(), SingleInstance::Result::HeldElsewhere);
    }
    SingleInstance afterwards(lock);
    QCOMPARE(afterwards.tryAcquire(), SingleInstance::Result::Acquired);
}

void TestPlatform::staleLockIsTakenOver()
{
    test::TempDataRoot root;
    const QString lock = root.path() + QStringLiteral("/Vendalia.lock");
    // A genuine lock file of this program, then the same content under the id of a process
    // that has ended: what a crashed copy of the program leaves behind.
    QByteArray contents;
    {
        // The lock is released when genuine leaves its block, so its bytes are read inside the
        // block and written back by hand afterwards.
        QLockFile genuine(lock);
        QVERIFY(genuine.tryLock(0));
        contents = readFile(lock);
    }
    // Under the id of a running program (this one) the lock still holds.
    writeFile(lock, contents);
    QCOMPARE(SingleInstance(lock).tryAcquire(), SingleInstance::Result::HeldElsewhere);

    // The id of true is read while it runs; once it has finished, that id belongs to a process
    // that no longer exists.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // Only the first line, the owner's process id, is swapped; the rest stays as the genuine lock
    // wrote it.
    contents.replace(0, contents.indexOf('\n'), QByteArray::number(deadPid));
    writeFile(lock, contents);

    SingleInstance instance(lock);
    QCOMPARE(instance.tryAcquire(), SingleInstance::Result::Acquired);
}

void TestPlatform::lookupIgnoresLetterCase_data()
{
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same case") << "utilitarios/Log1.Dat" << "utilitarios/Log1.Dat" << "utilitarios/Log1.Dat";
    QTest::newRow("other case file") << "utilitarios/LOG1.DAT" << "utilitarios/Log1.Dat" << "utilitarios/LOG1.DAT";
    QTest::newRow("other case folders") << "Imagenes/PROMOCION/DownElAbarrixP"
                                        << "IMAGENES/Promocion/downelabarrixp"
                                        << "Imagenes/PROMOCION/DownElAbarrixP";
    // With no match on disk, file() answers with the asked spelling under the root.
    QTest::newRow("missing keeps asked spelling") << "utilitarios/Otro.txt" << "utilitarios/Ini1.bmp"
                                                  << "utilitarios/Ini1.bmp";
}

void TestPlatform::lookupIgnoresLetterCase()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, asked);
    QFETCH(QString, expected);
    test::TempDataRoot root;
    // writeFile creates the folders in the on-disk spelling, so the lookup must match each folder
    // as well as the file name regardless of case.
    writeFile(root.path() + QLatin1Char('/') + onDisk, "x");
    QCOMPARE(root.root().file(asked), root.path() + QLatin1Char('/') + expected);
}

void TestPlatform::signatureCheck_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("good signature") << "none" << true;
    QTest::newRow("file changed after signing") << "tamper" << false;
    QTest::newRow("signed by another key") << "otherKey" << false;
    QTest::newRow("no key configured") << "noKey" << false;
    QTest::newRow("malformed key") << "badKey" << false;
    QTest::newRow("no signature file") << "noSig" << false;
    QTest::newRow("truncated signature") << "shortSig" << false;
}

void TestPlatform::signatureCheck()
{
    QFETCH(QString, change);
    QFETCH(bool, accepted);
    const test::SigningKey shop;
    const test::SigningKey stranger;
    const QByteArray program = "#!/bin/sh\necho actualizando\n";
    const QString file = m_dir.path() + QStringLiteral("/sig/DownElAbarrixP");
    // Every row reuses this path, so the folder is cleared first; otherwise a .sig from an earlier
    // row would be found by the noSig row.
    QDir(m_dir.path() + QStringLiteral("/sig")).removeRecursively();
    // The tamper row adds a line to the file, while the signature below still covers only the
    // original program bytes.
    writeFile(file, change == QLatin1String("tamper") ? program + "rm -rf ~\n" : program);
    const QByteArray sig = (change == QLatin1String("otherKey") ? stranger : shop).sign(program);
    if (change != QLatin1String("noSig"))
        writeFile(file + QStringLiteral(".sig"), change == QLatin1String("shortSig") ? sig.left(63) : sig);
    QString key = shop.publicKeyBase64();
    if (change == QLatin1String("noKey"))
        key.clear();
    if (change == QLatin1String("badKey"))
        key = QStringLiteral("no-es-base64!");

    QByteArray verified;
    QCOMPARE(verifyFileSignature(file, key, &verified), accepted);
    // verified must hold the checked bytes only on acceptance and stay empty for every refused
    // row.
    QCOMPARE(verified, accepted ? program : QByteArray());
}

void TestPlatform::folderCopySkipsAndChecks()
{
    QTemporaryDir dir;
    // The .delta file must be skipped through the pattern, and the nested file is made read-only
    // for its owner.
    writeFile(dir.path() + QStringLiteral("/src/abarrix.fdb"), QByteArray(100000, 'd'));
    writeFile(dir.path() + QStringLiteral("/src/abarrix.fdb.delta"), "pending");
    writeFile(dir.path() + QStringLiteral("/src/sub/FechaDatabase.txt"), "01/02/2024 10:00\n");
    QFile(dir.path() + QStringLiteral("/src/sub/FechaDatabase.txt")).setPermissions(QFileDevice::ReadOwner);

    QString error;
    QVERIFY2(copyFolder(dir.path() + QStringLiteral("/src"), dir.path() + QStringLiteral("/dst"),
                        {QStringLiteral("*.delta")}, &error),
             qPrintable(error));
    QCOMPARE(readFile(dir.path() + QStringLiteral("/dst/abarrix.fdb")).size(), 100000);
    QCOMPARE(readFile(dir.path() + QStringLiteral("/dst/sub/FechaDatabase.txt")), QByteArray("01/02/2024 10:00\n"));
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/dst/abarrix.fdb.delta")));
    // The copy must be writable by its owner even though its source was read-only.
    QVERIFY(QFileInfo(dir.path() + QStringLiteral("/dst/sub/FechaDatabase.txt")).permissions() & QFileDevice::WriteOwner);
}

void TestPlatform::folderCopyFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing source") << "missingSource";
    QTest::newRow("file in place of destination") << "fileAsDestination";
    QTest::newRow("unreadable entry") << "danglingLink";
}

void TestPlatform::folderCopyFailures()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString src = dir.path() + QStringLiteral("/src");
    const QString dst = dir.path() + QStringLiteral("/dst");
    // Every fault except missingSource gives the source one ordinary file, so the failure comes
    // from the fault alone.
    if (fault != QLatin1String("missingSource"))
        writeFile(src + QStringLiteral("/a.txt"), "a");
    if (fault == QLatin1String("fileAsDestination"))
        writeFile(dst, "not a folder");
    if (fault == QLatin1String("danglingLink"))
        QVERIFY(QFile::link(dir.path() + QStringLiteral("/nowhere"), src + QStringLiteral("/b.txt")));

    QString error;
    // Each fault must both return false and leave a message.
    QVERIFY(!copyFolder(src, dst, {}, &error));
    QVERIFY(!error.isEmpty());
}

void TestPlatform::replacingWriteKeepsOldFileOnFailure()
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Log1.bmp");
    QVERIFY(writeFileReplacing(file, "first"));
    // The second write replaces the content and sets the given permission flag on the new file.
    QVERIFY(writeFileReplacing(file, "second", QFileDevice::ExeOwner));
    QCOMPARE(readFile(file), QByteArray("second"));
    QVERIFY(QFileInfo(file).permissions() & QFileDevice::ExeOwner);
    // A failed copy onto an existing file returns false and leaves the old bytes in place.
    QVERIFY(!copyFileReplacing(dir.path() + QStringLiteral("/missing.Dat"), file));
    QCOMPARE(readFile(file), QByteArray("second"));
}

void TestPlatform::trashOrDelete()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/database_penultima");
    writeFile(folder + QStringLiteral("/abarrix.fdb"), "old");
    QVERIFY(moveToTrashOrDelete(folder));
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(readFile(m_dir.path() + QStringLiteral("/xdg/Trash/files/database_penultima/abarrix.fdb")),
             QByteArray("old"));
    // A path that no longer exists still counts as success.
    QVERIFY(moveToTrashOrDelete(folder));  // already gone
}

void TestPlatform::noTrashMeansDelete()
{
    QTemporaryDir dir;
    const QString previousFolder = QDir::currentPath();
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    // The current folder also moves into dir, so the final listing would catch anything a relative
    // path created there.
    QDir::setCurrent(dir.path());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/no-such-folder")).toUtf8());
    const QString folder = dir.path() + QStringLiteral("/respaldos/database_descartada");
    writeFile(folder + QStringLiteral("/abarrix.fdb"), "old");

    const bool gone = moveToTrashOrDelete(folder);
    // Folder and variable are restored before any QVERIFY, because a failed check returns from the
    // slot and would leave them changed for later tests.
    QDir::setCurrent(previousFolder);
    qputenv("XDG_DATA_HOME", previousData);
    QVERIFY(gone);
    QVERIFY(!QFileInfo::exists(folder));
    // Only the parent respaldos may remain: the deleted folder is gone and neither no-such-folder
    // nor any other entry was made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("respaldos")});
}

void TestPlatform::launchedProcessCanBeEnded()
{
    auto process = LaunchedProcess::start(QStringLiteral("sleep"), {QStringLiteral("60")}, m_dir.path());
    QVERIFY(process);
    QVERIFY(process->pid() > 0);
    QVERIFY(process->isRunning());
    QVERIFY(process->terminate());
    QVERIFY(waitUntilEnded(*process));
    // After the process has ended, terminate returns false.
    QVERIFY(!process->terminate());

    // The result is checked only when start returned a process; either outcome passes.
    auto quick = LaunchedProcess::start(QStringLiteral("true"), {}, m_dir.path());
    if (quick)
        QVERIFY(waitUntilEnded(*quick));
}

void TestPlatform::missingProgramDoesNotStart()
{
    // No file exists at this path, so start returns an empty result.
    QVERIFY(!LaunchedProcess::start(m_dir.path() + QStringLiteral("/DownElAbarrixP"), {}, m_dir.path()));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
