// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Convert.h"

#include <QLocale>
#include <QTest>

#include <limits>

// The integer and decimal conversions every number of the program goes through.
class TestConvert : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every data row, not once per test function.
    void init();
    void cleanup();

    // Qt Test pairs the two by name: integers_data() fills the table, then integers() runs once
    // for each of its rows.
    void integers_data();
    void integers();
    void decimals_data();
    void decimals();
    void decimalSeparatorFollowsLocale();
    void failureNamesTheText();

private:
    QLocale m_defaultLocale;
};

// A row that changes the default locale and then fails must not leave it to the rows after it.
void TestConvert::init()
{
    m_defaultLocale = QLocale();
}

void TestConvert::cleanup()
{
    // A failed QCOMPARE returns from the test function at once, so a restore at the end of its
    // body would be skipped; cleanup() still runs.
    QLocale::setDefault(m_defaultLocale);
}

// In rows whose "ok" is false the 0 is only a filler: integers() compares "value" for accepted
// texts alone.
void TestConvert::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "3000" << true << 3000;
    QTest::newRow("leading zeros") << "0300" << true << 300;
    QTest::newRow("negative") << "-42" << true << -42;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("blanks before") << "  12" << true << 12;
    QTest::newRow("tab before") << "\t5" << true << 5;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as -2147483648 the literal would have a type wider than int and no longer match the
    // column's type.
    QTest::newRow("smallest") << "-2147483648" << true << std::numeric_limits<int>::min();
    QTest::newRow("one above largest") << "2147483648" << false << 0;
    QTest::newRow("one below smallest") << "-2147483649" << false << 0;
    QTest::newRow("eleven digits") << "99999999999" << false << 0;
    QTest::newRow("dollar hex") << "$7FFFFFFF" << true << 2147483647;
    // Hex digits fill the 32-bit pattern, so they may go past 7FFFFFFF, while the decimal
    // 2147483648 above is refused.
    QTest::newRow("hex pattern is two's complement") << "$FFFFFFFF" << true << -1;
    QTest::newRow("x hex") << "x1f" << true << 31;
    QTest::newRow("X hex") << "XA" << true << 10;
    QTest::newRow("0x hex") << "0x10" << true << 16;
    QTest::newRow("0X hex") << "0X10" << true << 16;
    QTest::newRow("negated hex") << "-$10" << true << -16;
    // Hex is limited by the count of digits, zeros included: $000000001 is refused although its
    // value would be 1.
    QTest::newRow("eight hex digits, leading zeros") << "$00000001" << true << 1;
    QTest::newRow("nine hex digits, leading zeros") << "$000000001" << false << 0;
    QTest::newRow("0x, nine hex digits, leading zeros") << "0x000000010" << false << 0;
    QTest::newRow("negated, nine hex digits, leading zeros") << "-x00000000F" << false << 0;
    QTest::newRow("nine significant hex digits") << "$100000000" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("minus alone") << "-" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    // Blanks may stand before an integer but not after it; decimals take them on both sides.
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("trailing letters") << "12abc" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("grouping") << "1,500" << false << 0;
    QTest::newRow("sign after blank only") << "- 5" << false << 0;
    // Unicode classes these as decimal digits too, so a check by QChar's digit class would let
    // them through as 12.
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << false << 0;
    QTest::newRow("ideographic space") << QString::fromUtf8("　") << false << 0;
}

void TestConvert::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);

    std::int32_t result = 0;
    QCOMPARE(platform::tryStrToInt(text, result), ok);
    if (ok) {
        QCOMPARE(result, value);
        QCOMPARE(platform::strToInt(text), value);
    } else {
        QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure, platform::strToInt(text));
    }
}

void TestConvert::decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "1200000" << true << 1200000.0;
    QTest::newRow("negative") << "-4000" << true << -4000.0;
    QTest::newRow("leading zeros") << "0300" << true << 300.0;
    QTest::newRow("fraction") << "1234.5" << true << 1234.5;
    // Digits on one side of the point are enough; the point alone, further down, is refused.
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("exponent") << "1e5" << true << 100000.0;
    QTest::newRow("signed exponent") << "2.5E-3" << true << 0.0025;
    QTest::newRow("blanks around") << " 12 " << true << 12.0;
    QTest::newRow("sixteen digits") << "1234567890123456" << true << 1234567890123456.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << " " << false << 0.0;
    QTest::newRow("ideographic space") << QString::fromUtf8("　") << false << 0.0;
    QTest::newRow("grouping") << "1,500" << false << 0.0;
    QTest::newRow("letters after") << "12abc" << false << 0.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    // Common parsers such as strtod read "inf" and "nan" as numbers; here both must fail.
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("hex") << "$10" << false << 0.0;
    // The largest double is about 1.8e308. The text has to be refused, not turned into infinity.
    QTest::newRow("beyond double") << "1e400" << false << 0.0;
}

void TestConvert::decimals()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);

    // tryStrToFloat is handed its separator, while strToFloat takes it from the default locale.
    // Fixing the C locale gives both the point, whatever the machine is set to.
    QLocale::setDefault(QLocale::c());
    double result = 0;
    QCOMPARE(platform::tryStrToFloat(text, u".", result), ok);
    if (ok)
        QCOMPARE(platform::strToFloat(text), value);
    else
        QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure, platform::strToFloat(text));
}

void TestConvert::decimalSeparatorFollowsLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(platform::strToFloat(u"1234,5"), 1234.5);
    // The point groups thousands in German; it must be refused, not skipped to give 12345.
    QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure, platform::strToFloat(u"1234.5"));
}

void TestConvert::failureNamesTheText()
{
    // A plain try block, since the message of the caught exception is examined.
    try {
        platform::strToInt(u"12abc");
        // Without this a conversion that throws nothing would pass the test.
        QFAIL("no failure");
    } catch (const platform::ConversionFailure &failure) {
        // The quotes are part of the search, so the message must hold the whole text, not just a
        // piece of it.
        QVERIFY(failure.message().contains(u"\"12abc\""));
    }
}

QTEST_APPLESS_MAIN(TestConvert)
#include "tst_convert.moc"
