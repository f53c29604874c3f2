#include "foundation/Money.h"

#include <QTest>

using namespace abarrix;

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void roundsHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5") << 2.5 << 0 << 2.0;
        QTest::newRow("3.5") << 3.5 << 0 << 4.0;
        QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
        QTest::newRow("-0.4 gives 0") << -0.4 << 0 << 0.0;
        QTest::newRow("1190.4999") << 1190.4999 << 0 << 1190.0;
        QTest::newRow("cents 2.675 is a tie") << 2.675 << 2 << 2.68;
        QTest::newRow("cents 2.665 is a tie") << 2.665 << 2 << 2.66;
        QTest::newRow("net of 1190 at 19%") << 1190 / 1.19 << 0 << 1000.0;
        QTest::newRow("large") << 123456789.5 << 0 << 123456790.0;
    }
    void roundsHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(money::round(value, decimals), expected);
    }

    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("thousands");
        QTest::newRow("zero") << 0.0 << false << "0" << "0";
        QTest::newRow("pesos") << 1234567.0 << false << "1234567" << "1.234.567";
        QTest::newRow("hundreds") << 999.0 << false << "999" << "999";
        QTest::newRow("negative") << -12500.0 << false << "-12500" << "-12.500";
        QTest::newRow("with cents") << 1234.5 << true << "1234.50" << "1.234,50";
        QTest::newRow("rounded tie") << 2.5 << false << "2" << "2";
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(bool, decimals);
        QFETCH(QString, plain);
        QFETCH(QString, thousands);
        QCOMPARE(money::format(value, decimals), plain);
        QCOMPARE(money::formatThousands(value, decimals), thousands);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
