/*
 * Checks isThisComputer against a table of host strings: the empty string, the machine's own name
 * in any letter case, localhost in any case and the loopback address count as this machine, while
 * a foreign address or an unknown name does not.
 */
#include "platform/Host.h"

#include <QTest>

using namespace abarrix::platform;

class TestHost : public QObject {
    Q_OBJECT

private slots:
    void thisComputer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("esteComputador");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("its name") << computerName() << true;
        QTest::newRow("its name in capitals") << computerName().toUpper() << true;
        QTest::newRow("localhost") << "LocalHost" << true;
        QTest::newRow("loopback address") << "127.0.0.1" << true;
        QTest::newRow("another PC's address") << "192.0.2.44" << false;
        QTest::newRow("another PC's name") << "caja-del-fondo-que-no-existe" << false;
    }

    void thisComputer()
    {
        QFETCH(QString, host);
        QFETCH(bool, esteComputador);
        QCOMPARE(isThisComputer(host), esteComputador);
    }
};

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
