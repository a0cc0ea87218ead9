// SPDX-License-Identifier: GPL-3.0-or-later
// What the paid items earn per level: only plays with a journal entry count, in the period; the
// averages and their difference round halves to even; a side with fewer than five plays is too
// few to judge. The all-characters reading and the trends give the same figures. And the
// characters × levels view's best cells.

#include "platform/LineList.h"
#include "records/AllCharacters.h"
#include "records/ItemPayoff.h"
#include "records/Journal.h"
#include "records/Pivot.h"
#include "records/PlayDates.h"
#include "records/StorageLayout.h"
#include "records/Trends.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

using records::CharacterFigures;
using records::ItemFigures;

Q_DECLARE_METATYPE(records::Period)

namespace {

constexpr std::size_t kCoinItem = 1; // コイン
constexpr std::size_t kBombItem = 4; // ボム

// A journal line of a play saved on that day of January 2027 with those ticks.
QByteArray entry(int day, const char *items, const char *recordLine)
{
    return QByteArrayLiteral("2027-01-") + QByteArray::number(day).rightJustified(2, '0') +
           QByteArrayLiteral("T12:00:00+09:00\t") + items + '\t' + recordLine + "\r\n";
}

platform::LineList linesOf(const QString &text)
{
    platform::LineList lines;
    lines.setText(text);
    return lines;
}

// An item's figures as the rows show them: "with | without | average with | average without |
// difference", then " (too few)" where either side is short of plays.
QString rowOf(const ItemFigures &figures)
{
    QStringList texts;
    for (const records::PayoffColumn &column : records::kPayoffColumns)
        texts.append(column.text(figures));
    return texts.join(u" | ") + (figures.tooFew() ? QStringLiteral(" (too few)") : QString());
}

} // namespace

class TestItemPayoff : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void figures_data();
    void figures();
    void readWhenAsked();
    void pivotBest();
};

void TestItemPayoff::figures_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<records::Period>("period");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("item");
    QTest::addColumn<qsizetype>("stamped");
    QTest::addColumn<QString>("row");

    const records::Period all = records::Period::all();

    // With: 1, 2 (1.5 shows 2); without: 0, 1 (0.5 shows 0); the difference is 1.5 - 0.5, not
    // 2 - 0.
    QTest::newRow("halves to even, difference of the unrounded averages")
        << "1,1,2\r\n1,2,2\r\n1,0,2\r\n1,1,2\r\n"
        << entry(1, "0100000", "1,1,2") + entry(1, "0100000", "1,2,2") +
               entry(1, "0000000", "1,0,2") + entry(1, "0000000", "1,1,2")
        << all << 2 << int(kCoinItem) << qsizetype(4) << "2 | 2 | 2 | 0 | 1 (too few)";
    // 2 against 1.5: the difference 0.5 goes to 0, not 1.
    QTest::newRow("a difference of a half goes to the even 0")
        << "1,2,1\r\n1,1,1\r\n1,2,1\r\n"
        << entry(1, "0100000", "1,2,1") + entry(1, "0000000", "1,1,1") +
               entry(1, "0000000", "1,2,1")
        << all << 1 << int(kCoinItem) << qsizetype(3) << "1 | 2 | 2 | 2 | 0 (too few)";
    // -1 against -0.5: -0.5 shows 0 and so does the difference, never "-0"; -2.5 goes to -2.
    QTest::newRow("negative halves")
        << "1,-1,1\r\n1,0,1\r\n1,-1,1\r\n"
        << entry(1, "0000100", "1,-1,1") + entry(1, "0000000", "1,0,1") +
               entry(1, "0000000", "1,-1,1")
        << all << 1 << int(kBombItem) << qsizetype(3) << "1 | 2 | -1 | 0 | 0 (too few)";
    QTest::newRow("-2.5 to -2, difference -1.5 to -2")
        << "1,-2,1\r\n1,-3,1\r\n1,-1,1\r\n"
        << entry(1, "0100000", "1,-2,1") + entry(1, "0100000", "1,-3,1") +
               entry(1, "0000000", "1,-1,1")
        << all << 1 << int(kCoinItem) << qsizetype(3) << "2 | 1 | -2 | -1 | -2 (too few)";
    QTest::newRow("a side without plays leaves its cells empty")
        << "1,100,3\r\n1,200,3\r\n1,400,3\r\n"
        << entry(1, "0100000", "1,100,3") + entry(1, "1100000", "1,200,3") +
               entry(1, "0110000", "1,400,3")
        << all << 3 << int(kCoinItem) << qsizetype(3) << "3 | 0 | 233 |  |  (too few)";

    // Five plays on each side are enough; four on either are too few.
    const auto sides = [](int with, int without) {
        QString lines;
        QByteArray journal;
        for (int i = 0; i < with + without; ++i) {
            const QByteArray line = QByteArray::number(i) + (i < with ? ",1000,6" : ",10,6");
            lines += QString::fromLatin1(line) + QStringLiteral("\r\n");
            journal += entry(1, i < with ? "0100000" : "0000000", line.constData());
        }
        return std::pair(lines, journal);
    };
    auto [lines, journal] = sides(5, 5);
    QTest::newRow("five and five") << lines << journal << all << 6 << int(kCoinItem)
                                   << qsizetype(10) << "5 | 5 | 1000 | 10 | 990";
    std::tie(lines, journal) = sides(4, 5);
    QTest::newRow("four with") << lines << journal << all << 6 << int(kCoinItem) << qsizetype(9)
                               << "4 | 5 | 1000 | 10 | 990 (too few)";
    std::tie(lines, journal) = sides(5, 4);
    QTest::newRow("four without") << lines << journal << all << 6 << int(kCoinItem) << qsizetype(9)
                                  << "5 | 4 | 1000 | 10 | 990 (too few)";

    // The first and the third line have entries; the second, a play typed in another program,
    // and a line no entry matches say nothing of items.
    QTest::newRow("only plays with an entry count")
        << "1,10,2\r\n1,5000,2\r\n1,30,2\r\n"
        << entry(1, "0100000", "1,10,2") + entry(2, "0100000", "9,9,2") +
               entry(3, "0000000", "1,30,2")
        << all << 2 << int(kCoinItem) << qsizetype(2) << "1 | 1 | 10 | 30 | -20 (too few)";
    // Equal lines are told apart by their order: the second entry belongs to the second line.
    QTest::newRow("equal lines") << "1,100,1\r\n1,100,1\r\n1,100,1\r\n"
                                 << entry(1, "0100000", "1,100,1") + entry(1, "0000000", "1,100,1")
                                 << all << 1 << int(kCoinItem) << qsizetype(2)
                                 << "1 | 1 | 100 | 100 | 0 (too few)";
    QTest::newRow("the period counts the entries inside it")
        << "1,10,2\r\n1,20,2\r\n1,40,2\r\n1,80,2\r\n"
        << entry(1, "0100000", "1,10,2") + entry(2, "0100000", "1,20,2") +
               entry(6, "0000000", "1,40,2") + entry(7, "0000000", "1,80,2")
        << records::Period::range(QDate(2027, 1, 2), QDate(2027, 1, 6)) << 2 << int(kCoinItem)
        << qsizetype(2) << "1 | 1 | 20 | 40 | -20 (too few)";
    QTest::newRow("lines left out and other levels count nowhere")
        << "1,x,2\r\n1,7,3\r\n1,8,2\r\n"
        << entry(1, "0100000", "1,x,2") + entry(1, "0100000", "1,7,3") +
               entry(1, "0100000", "1,8,2")
        << all << 2 << int(kCoinItem) << qsizetype(1) << "1 | 0 | 8 |  |  (too few)";
    QTest::newRow("a level without entries has no rows")
        << "1,7,3\r\n1,8,2\r\n"
        << entry(1, "0100000", "1,7,3") << all << 2 << int(kCoinItem) << qsizetype(0)
        << "0 | 0 |  |  |  (too few)";
    QTest::newRow("no journal") << "1,7,3\r\n"
                                << QByteArray() << all << 3 << int(kCoinItem) << qsizetype(0)
                                << "0 | 0 |  |  |  (too few)";
}

void TestItemPayoff::figures()
{
    QFETCH(QString, records);
    QFETCH(QByteArray, journal);
    QFETCH(records::Period, period);
    QFETCH(int, level);
    QFETCH(int, item);
    QFETCH(qsizetype, stamped);
    QFETCH(QString, row);

    const platform::LineList lines = linesOf(records);
    const CharacterFigures figures = records::figuresOfLines(
        QStringLiteral("a"), lines, period, records::playMarks(lines, journal), true);
    QVERIFY(figures.payoff);
    const records::LevelPayoff &payoff = (*figures.payoff)[std::size_t(level - 1)];
    QCOMPARE(payoff.stamped, stamped);
    QCOMPARE(payoff.hasRows(), stamped > 0);
    QCOMPARE(rowOf(payoff.items[std::size_t(item)]), row);
    // Each item's two sides together are the level's plays with an entry.
    for (const ItemFigures &each : payoff.items)
        QCOMPARE(each.with().plays + each.without().plays, stamped);

    // The trends give the same figures, by line and by date, through the journal's full reader.
    const auto stamps =
        records::stampPlays(records::recordLinesOf(lines), records::parseJournal(journal).entries);
    for (const bool byDate : {false, true}) {
        const records::Trends trends(lines, 100, records::TrendView{period, byDate, true}, stamps);
        const records::LevelPayoff &fromTrends = trends.payoff()[std::size_t(level - 1)];
        QCOMPARE(fromTrends.stamped, stamped);
        for (std::size_t i = 0; i < payoff.items.size(); ++i)
            QCOMPARE(rowOf(fromTrends.items[i]), rowOf(payoff.items[i]));
    }
}

void TestItemPayoff::readWhenAsked()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    const QString data = dir.filePath(QStringLiteral("data/"));
    TestFiles::writeAll(data + QStringLiteral("a.csv"), "1,10,1\r\n1,20,1\r\n");
    TestFiles::writeAll(data + QStringLiteral("a.plays"),
                        entry(1, "0100000", "1,10,1") + entry(5, "0000000", "1,20,1"));
    TestFiles::writeAll(data + QStringLiteral("b.csv"), "1,10,1\r\n");
    TestFiles::writeAll(data + QStringLiteral("c.csv"), "1,10,1\r\n");
    QDir(dir.path()).mkdir(QStringLiteral("data/c.plays")); // a journal that cannot be read
    const platform::ProgramPaths paths =
        records::programPathsFor(dir.filePath(QStringLiteral("ZorpZorpCounter")));
    const QStringList names{"a", "b", "c"};
    const std::vector<records::CharacterFile> files = records::characterFiles(paths, names, true);
    const std::atomic_bool stop = false;

    // Not asked: no journal read, no payoff.
    for (const CharacterFigures &figures : records::readAllCharacters(files, stop))
        QVERIFY(!figures.payoff && !figures.payoffFailure);

    for (const int threads : {1, 3}) {
        const auto read =
            records::readAllCharacters(files, stop, {}, threads, records::Period::all(), true);
        QCOMPARE(read.size(), std::size_t(3));
        QVERIFY(read[0].payoff);
        QCOMPARE(rowOf((*read[0].payoff)[0].items[kCoinItem]), "1 | 1 | 10 | 20 | -10 (too few)");
        // Without a journal the character's plays say nothing of items.
        QVERIFY(read[1].payoff && !(*read[1].payoff)[0].hasRows());
        // A journal that cannot be read takes the payoff, not the figures of 全期間.
        QVERIFY(!read[2].failure);
        QCOMPARE(read[2].levels[0].plays(), qsizetype(1));
        QVERIFY(!read[2].payoff);
        QVERIFY2(read[2].payoffFailure && read[2].payoffFailure->contains(u"c.plays"),
                 qPrintable(read[2].payoffFailure.value_or(QString())));
    }

    // In a period the journal is the period's: one that cannot be read fails the character.
    records::CharactersToRead toRead{
        paths, names, records::Period::range(QDate(2027, 1, 4), QDate(2027, 1, 9)), true};
    const auto inPeriod = records::readListedCharacters(toRead, stop, {}, 1);
    QCOMPARE(rowOf((*inPeriod[0].payoff)[0].items[kCoinItem]), "0 | 1 |  | 20 |  (too few)");
    QCOMPARE(inPeriod[0].levels[0].plays(), qsizetype(1));
    QVERIFY(inPeriod[2].failure && !inPeriod[2].payoff);

    // The trends window asks for the rows through its view.
    const records::Trends trends = records::readTrends(data + QStringLiteral("a.csv"), 100,
                                                       {records::Period::all(), false, true});
    QCOMPARE(rowOf(trends.payoff()[0].items[kCoinItem]), "1 | 1 | 10 | 20 | -10 (too few)");
}

void TestItemPayoff::pivotBest()
{
    constexpr std::size_t kAverageCoins = records::figureColumn(u"平均コイン");
    constexpr std::size_t kPlays = records::figureColumn(u"プレイ回数");
    // Level 1: a averages 100.5, shown 100, as b's 100: both are best. Level 2: a alone.
    const CharacterFigures a =
        records::figuresOfLines(QStringLiteral("a"), linesOf("1,100,1\r\n1,101,1\r\n1,-5,2\r\n"));
    const CharacterFigures b =
        records::figuresOfLines(QStringLiteral("b"), linesOf("1,100,1\r\n1,99,4\r\n"));
    CharacterFigures failed = records::figuresOfLines(QStringLiteral("c"), linesOf("1,900,1\r\n"));
    failed.failure = QStringLiteral("記録ファイルがありません");

    records::LevelBest coins(kAverageCoins);
    records::LevelBest plays(kPlays);
    for (const CharacterFigures &character : {a, b, failed}) {
        coins.add(character);
        plays.add(character);
    }
    QCOMPARE(coins.best(1), std::optional<double>(100));
    QVERIFY(coins.isBest(a, 1) && coins.isBest(b, 1) && !coins.isBest(failed, 1));
    QCOMPARE(coins.best(2), std::optional<double>(-5));
    QVERIFY(coins.isBest(a, 2) && !coins.isBest(b, 2));
    QCOMPARE(coins.best(3), std::nullopt);
    QVERIFY(!coins.isBest(a, 3));
    QVERIFY(plays.isBest(a, 1) && !plays.isBest(b, 1));
    QVERIFY(plays.isBest(b, 4));

    QCOMPARE(records::pivotLevelHeader(3), QStringLiteral("スキル3"));
    QCOMPARE(records::pivotCellText(a, 1, kAverageCoins), QStringLiteral("100"));
    QCOMPARE(records::pivotCellText(a, 1, kPlays), QStringLiteral("2"));
    QCOMPARE(records::pivotCellText(a, 3, kAverageCoins), QString());
    QCOMPARE(records::pivotCellText(failed, 1, kAverageCoins), QString());
}

QTEST_APPLESS_MAIN(TestItemPayoff)
#include "tst_itempayoff.moc"
