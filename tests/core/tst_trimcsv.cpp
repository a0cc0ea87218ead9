// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/TrimCSV.h"

#include <QTest>

// Checks how trimCSV cuts one field out of comma-separated text by a position counted from 1.
// fields_data() fills a table of text, position and expected field, and Qt Test runs fields() once
// for each row. A position before the first field or past the last is expected to give an empty
// string, the same result as for a field that is there but empty.
class TestTrimCSV : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
};

void TestTrimCSV::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");

    QTest::newRow("first") << "1234,500,3" << 1 << "1234";
    QTest::newRow("second") << "1234,500,3" << 2 << "500";
    QTest::newRow("third") << "1234,500,3" << 3 << "3";
    QTest::newRow("one past the last") << "1234,500,3" << 4 << "";
    QTest::newRow("final comma, last field") << "1234,500,3," << 3 << "3";
    QTest::newRow("final comma opens no field") << "1234,500,3," << 4 << "";
    QTest::newRow("two final commas, empty fourth") << "1234,500,3,," << 4 << "";
    QTest::newRow("two final commas, no fifth") << "1234,500,3,," << 5 << "";
    QTest::newRow("empty middle") << "1234,,3" << 2 << "";
    QTest::newRow("after empty middle") << "1234,,3" << 3 << "3";
    QTest::newRow("leading comma") << ",500,3" << 1 << "";
    QTest::newRow("after leading comma") << ",500,3" << 2 << "500";
    QTest::newRow("single comma, first") << "," << 1 << "";
    QTest::newRow("single comma, second") << "," << 2 << "";
    QTest::newRow("no comma") << "x" << 1 << "x";
    QTest::newRow("empty text") << "" << 1 << "";
    QTest::newRow("blank stays") << "1 2,-300,6" << 1 << "1 2";
    QTest::newRow("n zero") << "1234,500,3" << 0 << "";
    QTest::newRow("n negative") << "1234,500,3" << -1 << "";
    QTest::newRow("only commas") << ",,," << 2 << "";
    QTest::newRow("only commas, past the end") << ",,," << 4 << "";
    // The comma typed inside the score splits it in two: the fields are 1, 234, 2500 and 4, so
    // position 3 gives 2500, not 4.
    QTest::newRow("score typed with a comma") << "1,234,2500,4" << 3 << "2500";
    QTest::newRow("quotes and letters unchanged") << "\"a b\",キャラ,3" << 2 << "キャラ";
    // Quotes don't shield a comma, so field 1 ends at the first comma and keeps its opening quote.
    QTest::newRow("quote is ordinary") << "\"a,b\",2" << 1 << "\"a";
}

void TestTrimCSV::fields()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, field);
    QCOMPARE(trimCSV(text, n), field);
}

QTEST_APPLESS_MAIN(TestTrimCSV)
#include "tst_trimcsv.moc"
