// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LineList.h"
#include "records/Journal.h"
#include "records/PlayDates.h"
#include "records/SkillSummary.h"
#include "records/Trends.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

using records::Trends;

namespace {

// The figure columns these tests look at, by the headers the tables show.
constexpr std::size_t kPlays = records::figureColumn(u"プレイ回数");
// The header text must match a table header exactly. The lookup is constexpr, so these column
// indexes are fixed at compile time and can index TrendRow::texts directly.
constexpr std::size_t kAverageScore = records::figureColumn(u"平均スコア");
constexpr std::size_t kAverageCoins = records::figureColumn(u"平均コイン");

// Puts the text in the same LineList that the trends and the summary both read, so a case can be
// written as plain text with its line breaks in it.
platform::LineList linesOf(const QString &text)
{
    platform::LineList lines;
    lines.setText(text);
    return lines;
}

// A row as "level: plays | average | best | recent | average coins | coin total".
QStringList tableOf(const Trends &trends)
{
    // One string per row lets a QCOMPARE on the lists check the number of rows, their order and
    // every cell at once. The level is put in front because it is a number of its own, not one of
    // the row's texts.
    QStringList rows;
    for (const records::TrendRow &row : trends.table()) {
        rows.append(QString::number(row.level) + QStringLiteral(": ") +
                    QStringList(row.texts.begin(), row.texts.end()).join(u" | "));
    }
    return rows;
}

// Lines "score,coins,level" from the values given.
QString recordText(const QList<std::array<int, 3>> &plays)
{
    // Every line ends in a break, the last one too. That final break must not count as one more,
    // empty line: seriesPointForPoint expects one line left out, its bad line alone.
    QString text;
    for (const auto &play : plays)
        text += QStringLiteral("%1,%2,%3\r\n").arg(play[0]).arg(play[1]).arg(play[2]);
    return text;
}

// A whole series through the reducer, point by point as a file is read.
QList<QPointF> reduceToColumns(const std::vector<double> &xs, const std::vector<double> &ys,
                               double first, double last, int columns)
{
    // The range and the number of columns are fixed before the first point is added, so the
    // reducer is never told how many points will come. The callers here pass x values that only
    // rise.
    records::ColumnReducer reducer(first, last, columns);
    for (std::size_t i = 0; i < xs.size(); ++i)
        reducer.add(QPointF(xs[i], ys[i]));
    return reducer.points();
}

// Catches the texts the skill summary would show, so they can be compared with the table. Levels
// count from 1 and the arrays from 0, hence the level - 1 in both setters and wherever the arrays
// are read.
class Labels : public records::SummaryLabels
{
public:
    void setScoreText(int level, const QString &text) override { score[level - 1] = text; }
    void setCoinText(int level, const QString &text) override { coin[level - 1] = text; }
    std::array<QString, 6> score;
    std::array<QString, 6> coin;
};

} // namespace

// The figures of the trends window: the plays per level read by the summary's rules, the table,
// the recent averages and the reduction of long series to what a chart can draw.
class TestTrends : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. With the C locale as
    // default, texts formatted by the default locale do not change with the machine's settings.
    void init() { QLocale::setDefault(QLocale::c()); }

    void table_data();
    void table();
    void leftOutLines_data();
    void leftOutLines();
    void tableAgreesWithSummary();
    void seriesPointForPoint();
    void recentAveragesSummedAfresh_data();
    void recentAveragesSummedAfresh();
    void reductionKeepsEnds();
    void reductionKeepsColumnExtremes();
    void shortSeriesComeBackWhole();
    void longFileReducedWhileRead();
    void longFileKeepsColumnExtremes();
    void marksAgreeWithStamps_data();
    void marksAgreeWithStamps();
};

// Each row gives a record text, the table lines expected from it, the number of lines left out and
// the first of these, counted from 1. A first line of 0 means that none was left out. Levels
// without plays have no table line.
void TestTrends::table_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<int>("firstLeftOut");

    QTest::newRow("no plays") << QString() << QStringList() << 0 << 0;
    QTest::newRow("one play") << "1500,-200,3"
                              << QStringList{"3: 1 | 1500 | 1500 | 1500 | -200 | -200"} << 0 << 0;
    // 2.5 and -1.5 round to the even neighbour, -0.5 to "0", not "-0".
    QTest::newRow("ties to even") << "2,-1,1\r\n3,-2,1\r\n5,0,2\r\n6,-1,2"
                                  << QStringList{"1: 2 | 2 | 3 | 2 | -2 | -3",
                                                 "2: 2 | 6 | 6 | 6 | 0 | -1"}
                                  << 0 << 0;
    // Twelve plays: the recent average takes plays 3 to 12 (75 / 10 = 7.5, to 8), the
    // average all twelve (78 / 12 = 6.5, to 6).
    QTest::newRow("more than ten plays")
        << recordText({{1, 10, 4},
                       {2, 10, 4},
                       {3, 10, 4},
                       {4, 10, 4},
                       {5, 10, 4},
                       {6, 10, 4},
                       {7, 10, 4},
                       {8, 10, 4},
                       {9, 10, 4},
                       {10, 10, 4},
                       {11, 10, 4},
                       {12, -1000, 4}})
        << QStringList{"4: 12 | 6 | 12 | 8 | -74 | -890"} << 0 << 0;
    // Scores 12.5 and 300 average 156.25, shown as 156, and coins 0.25 and 1 average 0.625, shown
    // as 1. The coin total is not rounded and stays 1.25. The leading zeros of 0300 do not change
    // its value.
    QTest::newRow("fractions as typed")
        << "12.5,0.25,5\r\n0300,1,5" << QStringList{"5: 2 | 156 | 300 | 156 | 1 | 1.25"} << 0 << 0;
    // The magnitudes of both values exceed a 32-bit int, so an average, best or total squeezed
    // through one would show another number here.
    QTest::newRow("beyond 32 bits") << "5000000000,-3000000000,6"
                                    << QStringList{"6: 1 | 5000000000 | 5000000000 | 5000000000 | "
                                                   "-3000000000 | -3000000000"}
                                    << 0 << 0;
    // Left out: a score, coins and level that are not numbers, levels 0 and 7, a line with
    // two fields, an empty line; the first of them is line 2.
    QTest::newRow("lines left out")
        << "100,10,1\r\nabc,5,2\r\n100,x,2\r\n100,5,y\r\n50,5,0\r\n50,5,7\r\n1,2\r\n\r\n"
           "300,20,1\r\n200,0,6"
        << QStringList{"1: 2 | 200 | 300 | 200 | 15 | 30", "6: 1 | 200 | 200 | 200 | 0 | 0"} << 7
        << 2;
    // The later bad line raises the count to 2 but must not move the first one from 1. It also has
    // no line break, so this row checks that an unfinished last line is counted.
    QTest::newRow("first line left out")
        << "x\r\n1,1,1\r\ny" << QStringList{"1: 1 | 1 | 1 | 1 | 1 | 1"} << 2 << 1;
}

void TestTrends::table()
{
    QFETCH(QString, records);
    QFETCH(QStringList, rows);
    QFETCH(int, leftOut);
    QFETCH(int, firstLeftOut);

    const Trends trends(linesOf(records), 640);
    QCOMPARE(tableOf(trends), rows);
    QCOMPARE(trends.leftOut(), leftOut);
    QCOMPARE(trends.firstLeftOut(), firstLeftOut);
    // A level gets a row only when it has plays, so an empty table and hasPlays() being false must
    // go together, also when every line was left out.
    QCOMPARE(trends.hasPlays(), !rows.isEmpty());
}

// Each line is tried on its own between two good ones. A line that should be read has level 4,
// like its neighbours, so that it lands in the same series as they do.
void TestTrends::leftOutLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("read");

    // What the summary reads, the trends read.
    QTest::newRow("plain") << "10,20,4" << true;
    // The level field is more lenient than a plain digit check: it may have a blank in front and
    // may be written in hex with a dollar sign.
    QTest::newRow("blank before level") << "10,20, 4" << true;
    QTest::newRow("hex level") << "10,20,$4" << true;
    // Whatever follows the third field is ignored, be it empty or text, so these two lines count
    // as plays like the plain one.
    QTest::newRow("trailing comma") << "10,20,4," << true;
    QTest::newRow("a fourth field") << "10,20,4,x" << true;
    QTest::newRow("exponent") << "1e3,20,4" << true;
    // What stops the summary, or what it skips, the trends leave out.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no level") << "10,20" << false;
    QTest::newRow("empty score") << ",20,4" << false;
    // The comma always separates fields, so this reads as score 1, coins 234 and level 20, and
    // fails on the level.
    QTest::newRow("comma in score") << "1,234,20,4" << false;
    // 4294967300 is 2^32 + 4. Cut down to 32 bits it would become 4, a valid level, and the line
    // would wrongly be taken for a play.
    QTest::newRow("level beyond 32 bits") << "10,20,4294967300" << false;
    QTest::newRow("level -1") << "10,20,-1" << false;
    QTest::newRow("infinite score") << "inf,20,4" << false;
}

void TestTrends::leftOutLines()
{
    QFETCH(QString, line);
    QFETCH(bool, read);

    // Between two good lines, so the play numbers show the gap.
    const Trends trends(linesOf(QStringLiteral("1,1,4\r\n") + line + QStringLiteral("\r\n3,3,4")),
                        640);
    // The count covers all lines, with the one left out among them.
    QCOMPARE(trends.lineCount(), 3);
    QCOMPARE(trends.leftOut(), read ? 0 : 1);
    QCOMPARE(trends.firstLeftOut(), read ? 0 : 2);
    QList<double> numbers;
    // The x of a point is the play's line in the file, not its rank within the level. A middle
    // line left out therefore gives 1 and 3, and the third line does not move up to 2.
    for (const QPointF &point : trends.level(4).scores)
        numbers.append(point.x());
    QCOMPARE(numbers, (read ? QList<double>{1, 2, 3} : QList<double>{1, 3}));
}

// The table and the skill summary each work out averages and play counts from the same lines. Here
// both must come to the same text for every level that has plays. The fixed seed makes each run
// use the same 5000 lines.
void TestTrends::tableAgreesWithSummary()
{
    // Scores with fractions, so sums added in another order could round differently.
    QRandomGenerator random(7);
    QString text;
    for (int i = 0; i < 5000; ++i) {
        // The fraction has no leading zero, so a drawn 5 gives ".5", not ".05". The upper bounds
        // are exclusive, so levels run from 1 to 5.
        text += QStringLiteral("%1.%2,%3,%4\r\n")
                    .arg(random.bounded(100000, 5000000))
                    .arg(random.bounded(0, 100))
                    .arg(random.bounded(-4000, 6000))
                    .arg(random.bounded(1, 6)); // level 6 stays empty
    }
    const platform::LineList lines = linesOf(text);
    Labels labels;
    records::SkillBuckets buckets;
    // This writes the summary's texts into labels through the two setters, so it has to run before
    // they are compared below.
    records::refreshSkillSummary(lines, buckets, labels);

    const QList<records::TrendRow> rows = Trends(lines, 640).table();
    // Five rows, not six: an empty level must not show up as a row of zeros.
    QCOMPARE(rows.size(), 5);
    for (const records::TrendRow &row : rows) {
        const int level = row.level;
        // The summary's text is put together again from two table cells, so a difference in
        // rounding, in the play count or in number format makes the comparison fail.
        QCOMPARE(row.texts[kAverageScore] + QStringLiteral("点 / ") + row.texts[kPlays] +
                     QStringLiteral("回"),
                 labels.score[level - 1]);
        QCOMPARE(row.texts[kAverageCoins] + QStringLiteral("コイン / ") + row.texts[kPlays] +
                     QStringLiteral("回"),
                 labels.coin[level - 1]);
    }
}

// Checks each point of series short enough to be kept whole, so every x and y can be worked out by
// hand.
void TestTrends::seriesPointForPoint()
{
    // Level 2 has twelve plays with a level 1 play and a bad line among them.
    QList<std::array<int, 3>> plays;
    // Play i scores 100 times i and its coins run from -5 to 6, so each value tells which play it
    // came from.
    for (int i = 1; i <= 12; ++i)
        plays.append({i * 100, i - 6, 2});
    plays.insert(3, std::array<int, 3>{7, 70, 1});
    QString text = recordText(plays);
    text.insert(0, QStringLiteral("bad\r\n"));
    const Trends trends(linesOf(text), 640);

    QCOMPARE(trends.leftOut(), 1);
    const records::LevelTrend &one = trends.level(1);
    QCOMPARE(one.plays, 1);
    // With a single play the recent average is that play itself, at the same x as its score.
    QCOMPARE(one.scores, (QList<QPointF>{{5, 7}}));
    QCOMPARE(one.coins, (QList<QPointF>{{5, 70}}));
    QCOMPARE(one.recentScores, (QList<QPointF>{{5, 7}}));
    QCOMPARE(one.recentCoins, (QList<QPointF>{{5, 70}}));
    const records::LevelTrend &two = trends.level(2);
    QCOMPARE(two.plays, 12);
    const QList<double> numbers{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    QCOMPARE(two.scores.size(), 12);
    QCOMPARE(two.coins.size(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(two.scores[i], QPointF(numbers[i], (i + 1) * 100));
        QCOMPARE(two.coins[i], QPointF(numbers[i], i - 5));
    }
    for (int level = 3; level <= 6; ++level) {
        QCOMPARE(trends.level(level).plays, 0);
        QVERIFY(trends.level(level).scores.isEmpty());
    }

    // The average of the plays so far up to the tenth, then of the latest ten.
    const QList<QPointF> &scores = two.recentScores;
    // There is one average per play, from the first on, without waiting for ten plays. The tenth
    // is (100 + ... + 1000) / 10 = 550. The eleventh drops the 100 and takes in 1100, which gives
    // 650, and the twelfth gives 750.
    QCOMPARE(scores.size(), 12);
    QCOMPARE(scores[0], QPointF(2, 100));
    QCOMPARE(scores[1], QPointF(3, 150));
    QCOMPARE(scores[9], QPointF(12, 550));
    QCOMPARE(scores[10], QPointF(13, 650));
    QCOMPARE(scores[11], QPointF(14, 750));
    const QList<QPointF> &coins = two.recentCoins;
    QCOMPARE(coins[0], QPointF(2, -5));
    // Coins -5 to 4 add up to -5, so the average is -0.5. One play later, -4 to 5 add up to 5,
    // which gives 0.5. The averages in the series are not rounded as those in the table are.
    QCOMPARE(coins[9], QPointF(12, -0.5));
    QCOMPARE(coins[10], QPointF(13, 0.5));
}

// Each row is a list of scores whose order matters to a running sum. 4503599627370497 is 2^52 + 1:
// two of them make 2^53 + 2, from where doubles lie 2 apart, so adding an odd number has to round.
// A value later subtracted again does not always undo that rounding.
void TestTrends::recentAveragesSummedAfresh_data()
{
    QTest::addColumn<QStringList>("scores");

    // The repeated value at the end of each list fills more than ten plays, so all earlier values
    // leave the window. An error left behind in a running sum would then still show.
    const auto many = [](const QString &value, int times) {
        QStringList values;
        for (int i = 0; i < times; ++i)
            values.append(value);
        return values;
    };
    QTest::newRow("whole numbers")
        << QStringList{"5", "-7", "1200000", "0", "-0", "3"} + many(QStringLiteral("999"), 14);
    // Fractions sum to other doubles in another order: at play 12 the ten latest summed afresh
    // are not the sum of the eleven less the oldest.
    QTest::newRow("fractions") << QStringList{"0.2", "2.2", "0.2", "3.3", "1.1", "0.7", "2.2",
                                              "0.1", "2.2", "3.3", "0.1", "0.2", "3.3", "1.1"} +
                                      many(QStringLiteral("7"), 12);
    // Whole numbers too, once a sum of them reaches past 2^53: here at play 16.
    QTest::newRow("large whole numbers") << QStringList{"5",
                                                        "3",
                                                        "4503599627370497",
                                                        "3",
                                                        "5",
                                                        "1",
                                                        "4503599627370497",
                                                        "4503599627370497",
                                                        "999999999999999",
                                                        "1",
                                                        "4503599627370497",
                                                        "1",
                                                        "4503599627370497",
                                                        "999999999999999",
                                                        "999999999999999",
                                                        "1"} +
                                                many(QStringLiteral("2"), 12);
}

void TestTrends::recentAveragesSummedAfresh()
{
    QFETCH(QStringList, scores);
    QString text;
    // Score and coins get the same text, so one expected average serves both series.
    for (const QString &score : scores)
        text += score + QStringLiteral(",") + score + QStringLiteral(",2\r\n");
    const Trends trends(linesOf(text), 640);
    const records::LevelTrend &two = trends.level(2);
    QCOMPARE(two.recentScores.size(), scores.size());
    QCOMPARE(two.recentCoins.size(), scores.size());
    // As LevelFigures sums them for the table: the latest ten at most, oldest first, from 0.
    for (qsizetype play = 0; play < scores.size(); ++play) {
        double sum = 0;
        // At index 11, the twelfth play, this starts at index 2 and so takes ten values. Up to the
        // tenth play it starts at 0, and the divisor below shrinks with it.
        const qsizetype from = std::max<qsizetype>(0, play - 9);
        for (qsizetype i = from; i <= play; ++i)
            sum += scores[i].toDouble();
        const double average = sum / double(play - from + 1);
        // QCOMPARE treats doubles that are nearly equal as equal and would miss a difference in
        // the last digit, so the bit patterns are compared. On failure, 17 significant digits are
        // printed, enough to tell any two doubles apart.
        const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
        if (bits(two.recentScores[play].y()) != bits(average) ||
            bits(two.recentCoins[play].y()) != bits(average))
            QFAIL(qPrintable(QStringLiteral("play %1: %2 and %3, summed afresh %4")
                                 .arg(play + 1)
                                 .arg(two.recentScores[play].y(), 0, 'g', 17)
                                 .arg(two.recentCoins[play].y(), 0, 'g', 17)
                                 .arg(average, 0, 'g', 17)));
    }
}

namespace {

// A long series like a record file's: x the play numbers 1 to n with gaps, y random.
struct LongSeries
{
    // Both vectors have the same length, and index i in each belongs to the same point.
    std::vector<double> xs;
    std::vector<double> ys;
};

LongSeries longSeries(int n)
{
    QRandomGenerator random(3);
    LongSeries series;
    double x = 0;
    for (int i = 0; i < n; ++i) {
        // Steps of 1 to 6 make x rise strictly. The tests below rely on this when they search xs
        // by binary search and when they take each x to name one point.
        x += 1 + random.bounded(6);
        series.xs.push_back(x);
        series.ys.push_back(random.bounded(100000, 5000000));
    }
    return series;
}

} // namespace

// Runs one long series through very different chart widths. The result must stay within its size
// limit, begin and end with the series' own end points, and hold only points of the series.
void TestTrends::reductionKeepsEnds()
{
    const LongSeries series = longSeries(200000);
    const double first = 1;
    const double last = series.xs.back();
    for (int columns : {1, 7, 640, 1920}) {
        const QList<QPointF> points = reduceToColumns(series.xs, series.ys, first, last, columns);
        // The limit is two points per column plus the two ends: 4 for one column, 1282 for 640.
        QVERIFY2(points.size() <= 2 * columns + 2, qPrintable(QString::number(columns)));
        QVERIFY(points.size() >= columns); // every column has points here
        // The ends have to be there even if they are neither the lowest nor the highest of their
        // column, or the drawn line would begin late or stop early.
        QCOMPARE(points.first(), QPointF(series.xs.front(), series.ys.front()));
        QCOMPARE(points.last(), QPointF(series.xs.back(), series.ys.back()));
        // Points of the series, in its order.
        for (qsizetype i = 1; i < points.size(); ++i)
            QVERIFY(points[i].x() > points[i - 1].x());
        for (const QPointF &point : points) {
            // Finds the point by its x. The y must then match too, so an averaged or shifted point
            // would fail.
            const auto at = std::lower_bound(series.xs.begin(), series.xs.end(), point.x());
            QVERIFY(at != series.xs.end() && *at == point.x());
            QCOMPARE(series.ys[at - series.xs.begin()], point.y());
        }
    }
}

void TestTrends::reductionKeepsColumnExtremes()
{
    LongSeries series = longSeries(100000);
    // Lone peaks a chart must not lose.
    series.ys[31234] = 9e6;
    // The low peak comes only six points after the high one, while a column holds about 200, so
    // one column may have to keep both.
    series.ys[31240] = -9e6;
    const int columns = 500;
    const double first = series.xs.front();
    const double last = series.xs.back();
    const QList<QPointF> points = reduceToColumns(series.xs, series.ys, first, last, columns);

    // The start values lie far outside the data. A column without points would keep them on both
    // sides of the comparison.
    std::vector<double> low(columns, 1e300);
    std::vector<double> high(columns, -1e300);
    auto columnOf = [&](double x) {
        // At x equal to last the formula gives 500, one past the end, and the clamp puts that
        // point in column 499. The borders have to be those of the reducer, otherwise a point near
        // one would be counted in the neighbouring column.
        return std::clamp(int((x - first) * columns / (last - first)), 0, columns - 1);
    };
    for (std::size_t i = 0; i < series.xs.size(); ++i) {
        const int c = columnOf(series.xs[i]);
        low[c] = std::min(low[c], series.ys[i]);
        high[c] = std::max(high[c], series.ys[i]);
    }
    std::vector<double> keptLow(columns, 1e300);
    std::vector<double> keptHigh(columns, -1e300);
    for (const QPointF &point : points) {
        const int c = columnOf(point.x());
        keptLow[c] = std::min(keptLow[c], point.y());
        keptHigh[c] = std::max(keptHigh[c], point.y());
    }
    // Equal lists mean that each column kept both its lowest and its highest value. Neither one
    // may be lost in favour of the other.
    QCOMPARE(keptLow, low);
    QCOMPARE(keptHigh, high);
    QVERIFY(std::find(points.begin(), points.end(), QPointF(series.xs[31234], 9e6)) !=
            points.end());
    QVERIFY(std::find(points.begin(), points.end(), QPointF(series.xs[31240], -9e6)) !=
            points.end());
}

void TestTrends::shortSeriesComeBackWhole()
{
    // A hundred plays on a narrow chart are still drawn one by one.
    const LongSeries series = longSeries(100);
    // With 49 columns the limit is 2 * 49 + 2 = 100, so this series just fits and must come back
    // unchanged.
    const QList<QPointF> points = reduceToColumns(series.xs, series.ys, 1, series.xs.back(), 49);
    QCOMPARE(points.size(), 100);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(points[i], QPointF(series.xs[i], series.ys[i]));
    // No points and a range of zero width: the result is empty, with no end points made up for it.
    QVERIFY(reduceToColumns({}, {}, 1, 1, 10).isEmpty());
}

// Runs a long text through Trends itself, where the points of six levels arrive mixed, and checks
// that every series is cut to the chart's size while the play counts stay complete.
void TestTrends::longFileReducedWhileRead()
{
    // 200,000 lines, most of them level 3, whose first and last lines are level 3 and hold its
    // lowest and highest score.
    QRandomGenerator random(9);
    QString text;
    for (int i = 0; i < 200000; ++i) {
        // The lines in between draw levels 1 to 6 evenly, so each level gets about 33,000 plays,
        // far more than the 1602 points allowed for 800 columns.
        const int level = i == 0 || i == 199999 ? 3 : random.bounded(1, 7);
        // The two fixed scores lie outside the random range of 100000 to 4999999, so no other line
        // can equal them.
        const int score = i == 0 ? 1 : i == 199999 ? 9000000 : random.bounded(100000, 5000000);
        text +=
            QStringLiteral("%1,%2,%3\r\n").arg(score).arg(random.bounded(-4000, 6000)).arg(level);
    }
    const int columns = 800;
    const Trends trends(linesOf(text), columns);
    qsizetype plays = 0;
    for (int level = 1; level <= 6; ++level) {
        const records::LevelTrend &trend = trends.level(level);
        plays += trend.plays;
        for (const QList<QPointF> *series :
             {&trend.scores, &trend.coins, &trend.recentScores, &trend.recentCoins}) {
            QVERIFY(series->size() <= 2 * columns + 2);
            // The lower limit is half the columns because the recent averages are kept per two
            // columns, more coarsely than the plays.
            QVERIFY(series->size() >= columns / 2);
        }
    }
    // The plays field counts every play read, not the points left after the reduction.
    QCOMPARE(plays, 200000);
    const QList<QPointF> &three = trends.level(3).scores;
    QCOMPARE(three.first(), QPointF(1, 1));
    QCOMPARE(three.last(), QPointF(200000, 9000000));
    // The first recent average covers one play only and so equals its score. For the last one just
    // the x is checked, as its y depends on the random plays before it.
    QCOMPARE(trends.level(3).recentScores.first(), QPointF(1, 1));
    QCOMPARE(trends.level(3).recentScores.last().x(), 200000.0);
}

void TestTrends::longFileKeepsColumnExtremes()
{
    // 60,000 plays of two levels, more than a chart of 300 columns draws one by one, with lone
    // peaks in the scores and in the latest ten's averages.
    QRandomGenerator random(21);
    QList<std::array<int, 3>> plays;
    // The values in braces are evaluated from left to right, so the fixed seed gives the same
    // plays everywhere.
    for (int i = 0; i < 60000; ++i)
        plays.append({random.bounded(100000, 5000000), random.bounded(-4000, 6000),
                      random.bounded(2) ? 2 : 5});
    plays[12345] = {9000000, -9000, 2};
    // Thirty plays of one level in a row fill the window of ten and keep it full for 21 plays, so
    // the recent average itself falls to -3000000. A single odd play, like the one above, moves it
    // only by a tenth.
    for (int i = 40000; i < 40030; ++i)
        plays[i] = {-3000000, 9000, 2};
    const int columns = 300;
    const Trends trends(linesOf(recordText(plays)), columns);

    const double last = double(plays.size());
    const auto columnOf = [&](double x, int width) {
        // Dividing by width merges neighbouring columns: with 2, columns 0 and 1 become 0, and 298
        // and 299 become 149. The x range runs from 1 to the last line of the file, not from the
        // level's own first play to its last.
        return std::clamp(int((x - 1) * columns / (last - 1)), 0, columns - 1) / width;
    };
    using Extremes = std::vector<std::pair<double, double>>;
    // Gives the lowest and highest y per group of columns, for the full series and the reduced one
    // alike, so the two can be compared directly.
    const auto extremesOf = [&](const QList<QPointF> &points, int width) {
        Extremes extremes(std::size_t(columns / width), {1e300, -1e300});
        for (const QPointF &point : points) {
            auto &[low, high] = extremes[std::size_t(columnOf(point.x(), width))];
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }
        return extremes;
    };
    for (const int level : {2, 5}) {
        QList<QPointF> scores, coins, recentScores, recentCoins;
        std::vector<double> latestScores, latestCoins;
        for (qsizetype i = 0; i < plays.size(); ++i) {
            const auto &[score, coin, playLevel] = plays[i];
            if (playLevel != level)
                continue;
            // The line number counts the plays of both levels, so each level's series has gaps
            // where the other one's plays are.
            const double x = double(i + 1);
            scores.append({x, double(score)});
            coins.append({x, double(coin)});
            latestScores.push_back(score);
            latestCoins.push_back(coin);
            // Both vectors have just grown by one value, so this start serves both: with 3 plays
            // it is 0, with 12 it is 2.
            const std::size_t from =
                latestScores.size() - std::min<std::size_t>(10, latestScores.size());
            const auto average = [&](const std::vector<double> &values) {
                double sum = 0;
                for (std::size_t k = from; k < values.size(); ++k)
                    sum += values[k];
                return sum / double(values.size() - from);
            };
            recentScores.append({x, average(latestScores)});
            recentCoins.append({x, average(latestCoins)});
        }
        const records::LevelTrend &trend = trends.level(level);
        // The plays keep every column's extremes, the recent averages those of every two.
        QCOMPARE(extremesOf(trend.scores, 1), extremesOf(scores, 1));
        QCOMPARE(extremesOf(trend.coins, 1), extremesOf(coins, 1));
        QCOMPARE(extremesOf(trend.recentScores, 2), extremesOf(recentScores, 2));
        QCOMPARE(extremesOf(trend.recentCoins, 2), extremesOf(recentCoins, 2));
        // The recent averages get about half the room of the plays: 150 pairs of columns with two
        // points each, plus the two ends, make 302.
        QVERIFY(trend.recentScores.size() <= columns + 2);
        QCOMPARE(trend.recentScores.first(), recentScores.first());
        QCOMPARE(trend.recentScores.last(), recentScores.last());
    }
}

// The periods are all dates, one that covers part of the journal's dates, and one after all of
// them, where no entry matches.
void TestTrends::marksAgreeWithStamps_data()
{
    QTest::addColumn<records::Period>("period");
    QTest::newRow("all") << records::Period::all();
    QTest::newRow("two days") << records::Period::range(QDate(2026, 12, 2), QDate(2026, 12, 3));
    QTest::newRow("no day with plays")
        << records::Period::range(QDate(2027, 3, 1), QDate(2027, 3, 9));
}

void TestTrends::marksAgreeWithStamps()
{
    // By line the trends take each play's date and ticks from the quick reading of the
    // journal's bytes; they must be those of the journal's full reader: here with a line without
    // an entry, an entry of no line, equal lines, a line left out and one in another offset.
    QFETCH(records::Period, period);
    const QString records = QStringLiteral("100,5,2\r\n200,-5,2\r\nxx\r\n100,5,2\r\n300,7,4\r\n"
                                           "400,8,4\r\n100,5,2\r\n500,9,2\r\n");
    // Each entry holds a time with its offset, seven digits of 0 or 1 and the record line,
    // separated by tabs. 20:00 at -05:00 on the 2nd is already 10:00 on the 3rd at +09:00, and
    // both days lie within the two-day period.
    const QByteArray journal = "2026-12-01T23:30:00+09:00\t1000000\t100,5,2\r\n"
                               "2026-12-02T08:00:00+09:00\t0100000\t200,-5,2\r\n"
                               "2026-12-02T09:00:00+09:00\t1111111\t999,9,9\r\n"
                               "2026-12-02T10:00:00+09:00\t0010000\t300,7,4\r\n"
                               "2026-12-02T20:00:00-05:00\t0001001\t400,8,4\r\n"
                               "2026-12-04T10:00:00+09:00\t0000011\t100,5,2\r\n";
    const platform::LineList lines = linesOf(records);
    const records::TrendView view{period, false, true};
    // Both objects get the same lines, width and view and differ only in where the dates and ticks
    // come from, so any difference below is due to the two readers.
    const Trends byMarks(lines, 640, view, records::playMarks(lines, journal));
    const Trends byStamps(
        lines, 640, view,
        records::stampPlays(records::recordLinesOf(lines), records::parseJournal(journal).entries));
    QCOMPARE(byMarks.hasPlays(), byStamps.hasPlays());
    QCOMPARE(byMarks.leftOut(), byStamps.leftOut());
    QCOMPARE(tableOf(byMarks), tableOf(byStamps));
    for (int level = 1; level <= 6; ++level) {
        const records::LevelTrend &a = byMarks.level(level);
        const records::LevelTrend &b = byStamps.level(level);
        QCOMPARE(a.plays, b.plays);
        QCOMPARE(a.scores, b.scores);
        QCOMPARE(a.coins, b.coins);
        QCOMPARE(a.recentScores, b.recentScores);
        QCOMPARE(a.recentCoins, b.recentCoins);
        // payoff() is indexed from 0, while level() takes the level itself.
        const records::LevelPayoff &p = byMarks.payoff()[level - 1];
        const records::LevelPayoff &q = byStamps.payoff()[level - 1];
        QCOMPARE(p.stamped, q.stamped);
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            // Plays and coin sums are compared on both sides of each item, so a tick read for the
            // wrong item shows even if the totals agree.
            QCOMPARE(p.items[i].with().plays, q.items[i].with().plays);
            QCOMPARE(p.items[i].with().coinSum, q.items[i].with().coinSum);
            QCOMPARE(p.items[i].without().plays, q.items[i].without().plays);
            QCOMPARE(p.items[i].without().coinSum, q.items[i].without().coinSum);
        }
    }
    // The journal says something here, so the figures are not those without it.
    if (!period.isAll())
        QVERIFY(tableOf(byMarks) != tableOf(Trends(lines, 640)));
}

// Runs the tests without an application object, so nothing here may need an event loop. The moc
// file is included below because the Q_OBJECT class is defined in this source file, not in a
// header.
QTEST_APPLESS_MAIN(TestTrends)
#include "tst_trends.moc"
