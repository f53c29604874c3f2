/*
 * Tests the database layer: splitting SQL scripts into statements, choosing between a bare file
 * path and a "server:path" name, creating a new database at the latest schema, and Transaction's
 * commit and rollback rules, including nesting. Every test that needs a database builds its own
 * TempDataRoot and TestDatabase, so no test sees another's file or rows. Each _data slot supplies
 * rows that its matching slot reads by column name.
 */
#include "TestSupport.h"

#include "data/Schema.h"
#include "data/SqlScript.h"

#include <QTest>

using namespace abarrix;

class TestDatabaseBasics : public QObject {
    Q_OBJECT

private slots:
    void splitsScripts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // Each statement comes back without its closing semicolon, and the newline between
        // statements is dropped.
        QTest::newRow("plain") << "create table A (X int);\ninsert into A values (1);"
                               << QStringList{"create table A (X int)", "insert into A values (1)"};
        // A semicolon inside a quoted literal does not end the statement.
        QTest::newRow("semicolon in string") << "insert into A values (';');"
                                             << QStringList{"insert into A values (';')"};
        // Both comment styles are dropped along with the semicolons inside them, and the bare
        // commit yields no statement, so only the create table is expected.
        QTest::newRow("comments and commit")
            << "-- a comment; with semicolon\n/* block; */create table B (Y int);\ncommit;"
            << QStringList{"create table B (Y int)"};
        // SET TERM switches the terminator to ^, so the semicolon in the procedure body stays
        // inside it; neither SET TERM line is returned, and after switching back ; ends statements
        // again.
        QTest::newRow("set term")
            << "SET TERM ^ ;\ncreate procedure P as begin exit; end^\nSET TERM ; ^\nselect 1 from X;"
            << QStringList{"create procedure P as begin exit; end", "select 1 from X"};
    }
    void splitsScripts()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(splitSqlScript(script), statements);
    }

    void embeddedOrServerName_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty server") << "" << "/data/a.fdb" << "/data/a.fdb";
        // The server is given in upper case and the local name in lower case, yet the bare path
        // comes back, so the match ignores case.
        QTest::newRow("this pc") << "MIPC" << "/data/a.fdb" << "/data/a.fdb";
        QTest::newRow("other pc") << "CAJA2" << "/data/a.fdb" << "CAJA2:/data/a.fdb";
        // Even when the server is this computer, a path with a drive letter keeps the "server:"
        // prefix.
        QTest::newRow("windows path on this pc") << "MIPC" << "C:\\Vendalia\\a.fdb" << "MIPC:C:\\Vendalia\\a.fdb";
    }
    void embeddedOrServerName()
    {
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(Database::databaseName({server, path, "SYSDBA", "x"}, "mipc"), expected);
    }

    void newDatabaseHasLatestSchema()
    {
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/a.fdb");
        QCOMPARE(Schema::currentVersion(t.db()), Schema::latestVersion());
        // Requiring at least 1 keeps the comparison above from passing with both sides at 0.
        QVERIFY(Schema::latestVersion() >= 1);
    }

    void transactionRollsBackUnlessCommitted()
    {
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/a.fdb");
        {
            // Never committed, so leaving the block rolls back the 999 and the version read next
            // is unchanged.
            Transaction tr(t.db());
            t.db().exec("update ESQUEMA set VERSION = 999");
        }
        QCOMPARE(Schema::currentVersion(t.db()), Schema::latestVersion());
        {
            Transaction tr(t.db());
            t.db().exec("update ESQUEMA set VERSION = :v", {{"v", 998}});
            tr.commit();
        }
        QCOMPARE(Schema::currentVersion(t.db()), 998);
    }

    // A Transaction opened inside another is part of it: kept only when every part committed
    // and the outer one commits; one part left without its commit keeps nothing of any.
    void innerTransactionsArePartOfTheOuterOne_data()
    {
        QTest::addColumn<bool>("interiorConfirma");
        QTest::addColumn<bool>("exteriorConfirma");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("error");  // the outer commit says nothing was kept
        QTest::newRow("both commit") << true << true << 997 << false;
        // With the inner part left, the outer commit throws DbError and neither 996 nor 997 is
        // kept.
        QTest::newRow("inner left") << false << true << 0 << true;
        // No commit is attempted, so no error is raised; the block's end rolls everything back.
        QTest::newRow("outer left") << true << false << 0 << false;
    }
    void innerTransactionsArePartOfTheOuterOne()
    {
        QFETCH(bool, interiorConfirma);
        QFETCH(bool, exteriorConfirma);
        QFETCH(int, version);
        QFETCH(bool, error);
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/a.fdb");
        // Used at the end when a row's expected version is 0, meaning "nothing was kept".
        const int antes = Schema::currentVersion(t.db());
        bool fallo = false;
        {
            Transaction exterior(t.db());
            t.db().exec("update ESQUEMA set VERSION = :v", {{"v", 996}});
            {
                Transaction interior(t.db());
                t.db().exec("update ESQUEMA set VERSION = :v", {{"v", 997}});
                if (interiorConfirma)
                    interior.commit();
            }
            // Still open after the inner commit: this read sees the work and the outer decides.
            QCOMPARE(Schema::currentVersion(t.db()), 997);
            if (exteriorConfirma) {
                try {
                    // Throws DbError when an inner Transaction was left without its commit.
                    exterior.commit();
                } catch (const DbError&) {
                    fallo = true;
                }
            }
        }
        QCOMPARE(fallo, error);
        // A version of 0 stands for the starting version: for example, "outer left" expects antes,
        // not 997.
        QCOMPARE(Schema::currentVersion(t.db()), version ? version : antes);
        // The connection is whole again: a new transaction commits as usual.
        Transaction despues(t.db());
        t.db().exec("update ESQUEMA set VERSION = :v", {{"v", 995}});
        despues.commit();
        QCOMPARE(Schema::currentVersion(t.db()), 995);
    }

    void failingStatementNamesItself()
    {
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/a.fdb");
        try {
            t.db().exec("select * from NO_SUCH_TABLE");
            // Reached only when exec failed to throw.
            QFAIL("no error");
        } catch (const DbError& e) {
            // DbError carries the exact SQL text that failed, alongside a non-empty engine
            // message.
            QCOMPARE(e.statement(), QString("select * from NO_SUCH_TABLE"));
            QVERIFY(!e.message().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestDatabaseBasics)
#include "tst_database.moc"
