/*
 * Data-driven Qt tests pin down the money helpers: half-to-even rounding, rounding cash to tens,
 * reading amounts typed with dots and commas, and the text shown in boxes and on screens. Each
 * check pairs a _data slot, which declares columns and adds named rows, with the slot of the same
 * name that fetches those columns; QTest runs that slot once per row. The last group also reads a
 * screen's text back through parse, so formatting and parsing must agree.
 */
#include "foundation/Money.h"

#include <QTest>

#include <cmath>

using namespace abarrix;

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    // Ties go to the even neighbour, so 2.5 and -2.5 give 2 but 3.5 gives 4. The cent rows expect
    // the tie as written, 2.675 to 2.68 and 2.665 to 2.66, though neither literal is exact as a
    // double, and 1190 / 1.19 must come out as exactly 1000.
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

    // Cash to the nearest $10: 1 to 5 down, 6 to 9 up, after rounding to whole pesos.
    void cashRoundsToTens_data()
    {
        // Whole-peso rounding comes first and is half-to-even too: 1235.5 becomes 1236 and then
        // 1240, while 1234.5 becomes 1234 and then 1230. A last digit of 5 goes down, so 1235
        // gives 1230, and negatives mirror positives.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("1 down") << 1.0 << 0.0;
        QTest::newRow("5 down") << 5.0 << 0.0;
        QTest::newRow("6 up") << 6.0 << 10.0;
        QTest::newRow("9 up") << 9.0 << 10.0;
        QTest::newRow("10 stays") << 10.0 << 10.0;
        QTest::newRow("1231") << 1231.0 << 1230.0;
        QTest::newRow("1235") << 1235.0 << 1230.0;
        QTest::newRow("1236") << 1236.0 << 1240.0;
        QTest::newRow("1999 crosses a thousand") << 1999.0 << 2000.0;
        QTest::newRow("1235.4 is 1235") << 1235.4 << 1230.0;
        QTest::newRow("1235.5 is 1236") << 1235.5 << 1240.0;
        QTest::newRow("1234.5 is 1234 (halves to even)") << 1234.5 << 1230.0;
        QTest::newRow("-1236 mirrors") << -1236.0 << -1240.0;
        QTest::newRow("-1235 mirrors") << -1235.0 << -1230.0;
        QTest::newRow("-3 gives 0") << -3.0 << 0.0;
    }
    void cashRoundsToTens()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(money::roundCash(value), expected);
        // std::signbit is true for -0.0, so this rejects a negative zero: -3 must come back as
        // plain 0, and only rows expecting a negative result may carry the sign.
        QVERIFY(!std::signbit(money::roundCash(value)) || expected < 0);
    }

    // A comma marks decimals and a dot before three digits groups thousands, as in "10.000" and
    // "1.234,75"; yet "1.5", "1990.50" and "0.250" read the dot as a decimal point. Surrounding
    // blanks and a single sign are accepted.
    void parsesAsChileansType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "1500" << 1500.0;
        QTest::newRow("thousands") << "10.000" << 10000.0;
        QTest::newRow("one thousand five hundred") << "1.500" << 1500.0;
        QTest::newRow("millions") << "1.234.567" << 1234567.0;
        QTest::newRow("decimal comma") << "1,5" << 1.5;
        QTest::newRow("thousands and decimals") << "1.234,75" << 1234.75;
        QTest::newRow("comma first") << ",25" << 0.25;
        QTest::newRow("decimal point") << "1.5" << 1.5;
        QTest::newRow("amount shown with cents") << "1990.50" << 1990.5;
        QTest::newRow("grams") << "0.250" << 0.25;
        QTest::newRow("blanks") << "  2000 " << 2000.0;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("plus") << "+7" << 7.0;
    }
    void parsesAsChileansType()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(money::parse(text), std::optional<double>(expected));
    }

    void refusesWhatIsNoNumber_data()
    {
        QTest::addColumn<QString>("text");
        // Rejected forms include spelled infinities and NaNs, exponent and hex notation, trailing
        // letters, groups of the wrong length, a dot after a comma, a lone separator, a doubled or
        // detached sign and a space used for grouping.
        for (const char* t : {"", " ", "nan", "NaN", "-nan", "inf", "Infinity", "-inf", "1e5", "0x10", "abc", "12a",
                              "1.2.3", "1,2,3", "1.000.00", "10,000.5", "5,", ".", ",", "--5", "- 5", "1 000"})
            QTest::newRow(t) << QString::fromLatin1(t);
        // Four hundred digits exceed the largest double, about 1.8e308, so such text must give no
        // number rather than infinity.
        QTest::newRow("too large") << QString(400, QLatin1Char('9'));
    }
    void refusesWhatIsNoNumber()
    {
        QFETCH(QString, text);
        QCOMPARE(money::parse(text), std::nullopt);
    }

    void wholeAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");  // -1: no number
        QTest::newRow("thousands") << "10.000" << 10000.0;
        // parseWhole accepts cents only when they are zero: "1990,00" gives 1990 while "1990,5"
        // gives no number.
        QTest::newRow("cents written as zero") << "1990,00" << 1990.0;
        QTest::newRow("cents") << "1990,5" << -1.0;
        QTest::newRow("not a number") << "nan" << -1.0;
    }
    void wholeAmounts()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // value_or(-1) turns a missing result into the -1 the expected column uses for no number,
        // which works only while no row expects a real -1.
        QCOMPARE(money::parseWhole(text).value_or(-1), expected);
    }

    // formatQuantity writes a dot decimal with no grouping and no trailing zeros, so 2.0 prints as
    // "2" and 0.125 keeps all three places.
    void quantitiesKeepTheirDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("weighed") << 1.5 << "1.5";
        QTest::newRow("units") << 2.0 << "2";
        QTest::newRow("grams") << 0.125 << "0.125";
        QTest::newRow("negative") << -0.75 << "-0.75";
    }
    void quantitiesKeepTheirDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(money::formatQuantity(value), text);
    }

    // format writes a plain dot decimal while formatThousands groups with dots and uses a decimal
    // comma; the bool asks for two decimals, and without it 2.5 shows as "2" by the even-tie rule.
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

    // formatMonto shows cents only when they survive rounding to two places: 1290.001 becomes
    // 1290.00 and prints as a whole "1.290".
    void amountsInBoxes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10000.0 << "10.000";
        QTest::newRow("cents") << 1290.5 << "1.290,50";
        QTest::newRow("below a cent") << 1290.001 << "1.290";
        QTest::newRow("negative") << -940.0 << "-940";
    }
    void amountsInBoxes()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(money::formatMonto(value), text);
    }

    // Screens show money and quantities one way, whatever the shop's amount pattern.
    void screenFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pesos");
        QTest::addColumn<QString>("weighed");
        QTest::addColumn<QString>("units");  // a quantity not known to be weighed
        // formatPesos rounds to whole pesos after "$ ", with any minus before the sign. Weighed
        // quantities show three decimals in every row; other quantities drop them when the value
        // is whole at three places, so 3.0001 shows "3" but 1.5 shows "1,500". A value as small as
        // -0.0001 loses its minus everywhere.
        QTest::newRow("ten thousand") << 10000.0 << "$ 10.000" << "10.000,000" << "10.000";
        QTest::newRow("a kilo and a half") << 1.5 << "$ 2" << "1,500" << "1,500";
        QTest::newRow("grams") << 0.125 << "$ 0" << "0,125" << "0,125";
        QTest::newRow("two kilos") << 2.0 << "$ 2" << "2,000" << "2";
        QTest::newRow("below a gram") << 3.0001 << "$ 3" << "3,000" << "3";
        QTest::newRow("zero") << 0.0 << "$ 0" << "0,000" << "0";
        QTest::newRow("debt paid back") << -940.0 << "-$ 940" << "-940,000" << "-940";
        QTest::newRow("millions") << 1234567.4 << "$ 1.234.567" << "1.234.567,400" << "1.234.567,400";
        QTest::newRow("tiny negative") << -0.0001 << "$ 0" << "0,000" << "0";
    }
    void screenFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, pesos);
        QFETCH(QString, weighed);
        QFETCH(QString, units);
        QCOMPARE(money::formatPesos(value), pesos);
        // Adding 0.0 turns a negative zero from round into a positive one, so the tiny-negative
        // row compares with an unsigned zero.
        QCOMPARE(money::parse(money::formatMonto(value)).value(), money::round(value, 2) + 0.0);
        QCOMPARE(money::formatCantidad(value, true), weighed);
        QCOMPARE(money::formatCantidad(value, false), units);
        // What a screen shows reads back as the same number.
        QCOMPARE(money::parse(weighed).value(), money::round(value, 3) + 0.0);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, enough since no widget is created.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
