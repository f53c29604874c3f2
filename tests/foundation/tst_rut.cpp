/*
 * Data-driven Qt tests for two RUT helpers: ValidaRut, which computes the check character of a
 * number, and FormatoRut, which takes a stored RUT and returns it with thousands dots and a dash
 * before its check character.
 */
#include "foundation/Rut.h"

#include <QTest>

using namespace abarrix;

class TestRut : public QObject {
    Q_OBJECT

private slots:
    // Expected values follow the modulus-11 rule, with weights 2 to 7 applied from the right and
    // starting again at 2 after 7. For 12345678 that gives 8*2+7*3+6*4+5*5+4*6+3*7+2*2+1*3 = 138,
    // then 138 mod 11 = 6, and 11-6 = 5. A result of 10 prints K and a result of 11 prints 0.
    void checkCharacter_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("dv");

        QTest::newRow("all ones") << "11111111" << "1";
        QTest::newRow("textbook example") << "12345678" << "5";
        QTest::newRow("tax service, remainder 1 gives K") << "60803000" << "K";
        QTest::newRow("copper company, K") << "61704000" << "K";
        QTest::newRow("treasury, remainder 0 gives 0") << "60805000" << "0";
        QTest::newRow("state bank") << "97030000" << "7";
        QTest::newRow("university") << "60910000" << "1";
        QTest::newRow("weights restart after 7") << "1000000" << "9";
        QTest::newRow("short number") << "5" << "1";
        QTest::newRow("dots are skipped") << "60.803.000" << "K";
        QTest::newRow("empty") << "" << "0";
    }

    void checkCharacter()
    {
        QFETCH(QString, numero);
        QFETCH(QString, dv);
        QCOMPARE(ValidaRut(numero), dv);
    }

    // In every row the last character becomes the check character, upper-cased. Existing dots,
    // dash and surrounding blanks are dropped before the digits are regrouped.
    void shownWithDotsAndDash_data()
    {
        QTest::addColumn<QString>("rut");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as stored") << "123456785" << "12.345.678-5";
        QTest::newRow("with dash") << "12345678-5" << "12.345.678-5";
        QTest::newRow("already shown") << "12.345.678-5" << "12.345.678-5";
        QTest::newRow("check K, lower case") << "6080300k" << "6.080.300-K";
        QTest::newRow("short") << "19" << "1-9";
        QTest::newRow("surrounding blanks") << "  11111111-1 " << "11.111.111-1";
        QTest::newRow("no digits") << "" << "";
    }
    void shownWithDotsAndDash()
    {
        QFETCH(QString, rut);
        QFETCH(QString, shown);
        QCOMPARE(FormatoRut(rut), shown);
    }
};

QTEST_GUILESS_MAIN(TestRut)
#include "tst_rut.moc"
