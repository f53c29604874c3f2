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
        QTest::newRow("plain") << "create table A (X int);\ninsert into A values (1);"
                               << QStringList{"create table A (X int)", "insert into A values (1)"};
        QTest::newRow("semicolon in string") << "insert into A values (';');"
                                             << QStringList{"insert into A values (';')"};
        QTest::newRow("comments and commit")
            << "-- a comment; with semicolon\n/* block; */create table B (Y int);\ncommit;"
            << QStringList{"create table B (Y int)"};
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
        QTest::newRow("this pc") << "MIPC" << "/data/a.fdb" << "/data/a.fdb";
        QTest::newRow("other pc") << "CAJA2" << "/data/a.fdb" << "CAJA2:/data/a.fdb";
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
        QVERIFY(Schema::latestVersion() >= 1);
    }

    void transactionRollsBackUnlessCommitted()
    {
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/a.fdb");
        {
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

    void failingStatementNamesItself()
    {
        test::TempDataRoot root;
        test::TestDatabase t(root.path() + "/a.fdb");
        try {
            t.db().exec("select * from NO_SUCH_TABLE");
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.statement(), QString("select * from NO_SUCH_TABLE"));
            QVERIFY(!e.message().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestDatabaseBasics)
#include "tst_database.moc"
