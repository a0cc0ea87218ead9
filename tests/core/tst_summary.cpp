// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Failure.h"
#include "platform/LineList.h"
#include "records/SkillSummary.h"

#include <QLocale>
#include <QTest>

#include <array>

using records::SkillBuckets;

namespace {

// Twelve label texts, as the main window shows them; they start with a marker so a test sees
// which ones a run has set.
class Labels : public records::SummaryLabels
{
public:
    // A label that a run never touches keeps "old", which tells it apart from one the run set to
    // empty.
    Labels() { reset(u"old"); }
    void reset(QStringView text)
    {
        score.fill(text.toString());
        coin.fill(text.toString());
    }
    // Levels count from 1 and the arrays from 0, so level must be 1 to 6; there is no range check
    // here.
    void setScoreText(int level, const QString &text) override { score[level - 1] = text; }
    void setCoinText(int level, const QString &text) override { coin[level - 1] = text; }

    std::array<QString, 6> score;
    std::array<QString, 6> coin;
};

platform::LineList linesOf(const QString &text)
{
    platform::LineList lines;
    lines.setText(text);
    return lines;
}

} // namespace

// The per-level summary: routing into buckets, averages rounded half to even, label texts,
// and which labels a failing line has set, the others becoming empty.
class TestSummary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. It also undoes the German
    // default locale that fractionsFollowLocale sets for the whole process.
    void init() { QLocale::setDefault(QLocale::c()); }

    void averages_data();
    void averages();
    void labelsPerLevel();
    void bucketsHoldTheirLines();
    void runningTwiceGivesTheSame();
    void failureWhileRouting_data();
    void failureWhileRouting();
    void failureWhileSummarising_data();
    void failureWhileSummarising();
    void fractionsFollowLocale();
};

void TestSummary::averages_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coin");

    // The scores add up to 3300001, a third of which is 1100000.33; the coins add up to 2200, a
    // third of which is 733.33. Both round down.
    QTest::newRow("three plays") << "1000000,1500,4\r\n1200000,-200,4\r\n1100001,900,4\r\n"
                                 << "1100000点 / 3回"
                                 << "733コイン / 3回";
    // 11 / 2 is 5.5, halfway between 5 and 6, and goes to the even 6. The last line has no final
    // break and still counts.
    QTest::newRow("half up to even") << "5,0,4\r\n6,0,4"
                                     << "6点 / 2回"
                                     << "0コイン / 2回";
    // 5 / 2 is 2.5 and goes down to the even 2, where the usual rounding of halves away from zero
    // would give 3.
    QTest::newRow("half down to even") << "1,0,4\r\n4,0,4"
                                       << "2点 / 2回"
                                       << "0コイン / 2回";
    // -5 / 2 is -2.5 and goes to the even -2, not to -3.
    QTest::newRow("negative half to even") << "0,-3,4\r\n0,-2,4"
                                           << "0点 / 2回"
                                           << "-2コイン / 2回";
    // -1 / 3 is -0.33 and rounds to zero, which must be shown without a minus sign.
    QTest::newRow("slightly negative is zero") << "0,-1,4\r\n0,0,4\r\n0,0,4"
                                               << "0点 / 3回"
                                               << "0コイン / 3回";
    QTest::newRow("1001.5 to even") << "1001,0,4\r\n1002,0,4"
                                    << "1002点 / 2回"
                                    << "0コイン / 2回";
    // The fields may hold fractions, and a single play is rounded as well: 1234.5 goes to the even
    // 1234.
    QTest::newRow("fraction in record") << "1234.5,0.25,4"
                                        << "1234点 / 1回"
                                        << "0コイン / 1回";
    QTest::newRow("score as typed with zeros") << "0300,0,4"
                                               << "300点 / 1回"
                                               << "0コイン / 1回";
    // Both values lie outside the range of a 32-bit integer, so neither the sums nor the label
    // texts may pass through one.
    QTest::newRow("beyond 32 bits") << "5000000000,-3000000000,4"
                                    << "5000000000点 / 1回"
                                    << "-3000000000コイン / 1回";
    QTest::newRow("blank before level") << "10,20, 4"
                                        << "10点 / 1回"
                                        << "20コイン / 1回";
    // A level with a dollar sign in front is read as a hexadecimal number, so $4 is level 4.
    QTest::newRow("hex level") << "10,20,$4"
                               << "10点 / 1回"
                               << "20コイン / 1回";
    // The level is the third field; the empty fourth one is ignored.
    QTest::newRow("trailing comma") << "10,20,4,"
                                    << "10点 / 1回"
                                    << "20コイン / 1回";
}

void TestSummary::averages()
{
    QFETCH(QString, records);
    QFETCH(QString, score);
    QFETCH(QString, coin);

    Labels labels;
    SkillBuckets buckets;
    records::refreshSkillSummary(linesOf(records), buckets, labels);
    // Every row records level 4, which has index 3.
    QCOMPARE(labels.score[3], score);
    QCOMPARE(labels.coin[3], coin);
}

void TestSummary::labelsPerLevel()
{
    // Levels outside 1 to 6 count nowhere; a comma in the score shifts the fields, so the coin
    // text becomes the level.
    const QString text = QStringLiteral("100,10,3\r\n200,20,0\r\n300,30,7\r\n400,40,-1\r\n"
                                        "1,234,2500,4\r\n1,234,2,4\r\n");
    Labels labels;
    SkillBuckets buckets;
    records::refreshSkillSummary(linesOf(text), buckets, labels);
    // Level 3 gets the first line. In the fifth line the third field is 2500, which is no level;
    // in the sixth it is 2, so that line counts for level 2 with score 1 and 234 coins.
    const std::array<QString, 6> score{"", "1点 / 1回", "100点 / 1回", "", "", ""};
    const std::array<QString, 6> coin{"", "234コイン / 1回", "10コイン / 1回", "", "", ""};
    QCOMPARE(labels.score, score);
    QCOMPARE(labels.coin, coin);

    // Without any lines the run still has to clear the labels and buckets that the run before
    // filled.
    records::refreshSkillSummary(linesOf(QString()), buckets, labels);
    QCOMPARE(labels.score, (std::array<QString, 6>{}));
    QCOMPARE(labels.coin, (std::array<QString, 6>{}));
    for (const records::SkillBucket &bucket : buckets)
        QCOMPARE(bucket.count(), 0);
}

void TestSummary::bucketsHoldTheirLines()
{
    Labels labels;
    SkillBuckets buckets;
    // Each bucket keeps its lines whole and in the order of the list. The line with level 9 is
    // dropped without an error.
    records::refreshSkillSummary(linesOf("1,1,2\r\n2,2,1\r\n3,3,2\r\n4,4,9"), buckets, labels);
    QCOMPARE(buckets[0].count(), 1);
    QCOMPARE(buckets[0].line(0), QStringLiteral("2,2,1"));
    QCOMPARE(buckets[1].count(), 2);
    QCOMPARE(buckets[1].line(0), QStringLiteral("1,1,2"));
    QCOMPARE(buckets[1].line(1), QStringLiteral("3,3,2"));
    for (int level = 3; level <= 6; ++level)
        QCOMPARE(buckets[level - 1].count(), 0);

    // A new run starts from empty buckets.
    records::refreshSkillSummary(linesOf("5,5,1"), buckets, labels);
    QCOMPARE(buckets[0].count(), 1);
    QCOMPARE(buckets[0].line(0), QStringLiteral("5,5,1"));
    QCOMPARE(buckets[1].count(), 0);
}

void TestSummary::runningTwiceGivesTheSame()
{
    const platform::LineList lines = linesOf("10,1,1\r\n20,2,1\r\n30,3,6\r\n");
    Labels first;
    Labels second;
    SkillBuckets buckets;
    records::refreshSkillSummary(lines, buckets, first);
    // The same buckets are used again on purpose. If the first run's lines stayed in them, level 1
    // would still average 15 but show 4 plays in place of 2, so the count is what gives it away.
    records::refreshSkillSummary(lines, buckets, second);
    QCOMPARE(second.score, first.score);
    QCOMPARE(second.coin, first.coin);
    QCOMPARE(first.score[0], QStringLiteral("15点 / 2回"));
    QCOMPARE(buckets[0].count(), 2);
}

void TestSummary::failureWhileRouting_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("routedToLevel1");

    QTest::newRow("empty line inside") << "1,1,1\r\n\r\n2,2,1\r\n" << 1;
    // One final break only ends the last line; the second one adds an empty line, which has no
    // level. Both real lines are routed before it fails.
    QTest::newRow("two final breaks") << "1,1,1\r\n2,2,1\r\n\r\n" << 2;
    QTest::newRow("level not a number") << "1,1,1\r\n1,1,x\r\n1,1,1" << 1;
    // With two fields there is no level to read, and as this is the first line no bucket gets
    // anything.
    QTest::newRow("missing level") << "1,1" << 0;
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1 and count for level 1, so it has to
    // fail instead.
    QTest::newRow("level beyond 32 bits") << "1,1,1\r\n1,1,4294967297" << 1;
}

void TestSummary::failureWhileRouting()
{
    QFETCH(QString, records);
    QFETCH(int, routedToLevel1);

    Labels labels;
    SkillBuckets buckets;
    // All lines are routed before any label gets its new text. That is why a bad level leaves all
    // twelve labels empty, even where level 1 already holds valid lines.
    QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure,
                             records::refreshSkillSummary(linesOf(records), buckets, labels));
    // No label keeps what an earlier run set, and the buckets hold the lines before the
    // failing one.
    QCOMPARE(labels.score, (std::array<QString, 6>{}));
    QCOMPARE(labels.coin, labels.score);
    QCOMPARE(buckets[0].count(), routedToLevel1);
}

// The levels are summarised from 1 to 6, the score before the coins, and the first text that is no
// number ends the run. Each row gives the labels set up to that point.
void TestSummary::failureWhileSummarising_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("scoreLabels");
    QTest::addColumn<QStringList>("coinLabels");

    // Level 2 fails on its score: level 1 is new, level 2 and later are empty.
    QTest::newRow("score of level 2") << "10,1,1\r\nabc,2,2\r\n30,3,3\r\n"
                                      << QStringList{"10点 / 1回", "", "", "", "", ""}
                                      << QStringList{"1コイン / 1回", "", "", "", "", ""};
    // Failing on coins, the score label of the same level is already new.
    QTest::newRow("coins of level 2") << "10,1,1\r\n20,,2\r\n30,3,3\r\n"
                                      << QStringList{"10点 / 1回", "20点 / 1回", "", "", "", ""}
                                      << QStringList{"1コイン / 1回", "", "", "", "", ""};
    // The average needs every line of the level, so the valid 10 in the first line shows nowhere
    // once "1e" fails.
    QTest::newRow("score of level 3 after empty levels")
        << "10,1,3\r\n1e,2,3\r\n"
        << QStringList{"", "", "", "", "", ""} << QStringList{"", "", "", "", "", ""};
    // The scores 1 and 2 average 1.5, which goes to the even 2, and that label is set before the
    // coin text "x" fails.
    QTest::newRow("coins of level 6")
        << "1,1,6\r\n2,x,6\r\n"
        << QStringList{"", "", "", "", "", "2点 / 2回"} << QStringList{"", "", "", "", "", ""};
}

void TestSummary::failureWhileSummarising()
{
    QFETCH(QString, records);
    QFETCH(QStringList, scoreLabels);
    QFETCH(QStringList, coinLabels);

    Labels labels;
    SkillBuckets buckets;
    QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure,
                             records::refreshSkillSummary(linesOf(records), buckets, labels));
    QCOMPARE(QStringList(labels.score.begin(), labels.score.end()), scoreLabels);
    QCOMPARE(QStringList(labels.coin.begin(), labels.coin.end()), coinLabels);
}

void TestSummary::fractionsFollowLocale()
{
    // Numbers are read with the default locale, so it has to be set before the run. The next init
    // sets it back.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Labels labels;
    SkillBuckets buckets;
    // Where the comma is the decimal separator, whole numbers read as anywhere, but a point
    // is no separator.
    records::refreshSkillSummary(linesOf("10,20,1"), buckets, labels);
    QCOMPARE(labels.score[0], QStringLiteral("10点 / 1回"));
    QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure,
                             records::refreshSkillSummary(linesOf("1.5,2,1"), buckets, labels));
}

QTEST_APPLESS_MAIN(TestSummary)
#include "tst_summary.moc"
