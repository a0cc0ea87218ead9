// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of every character: read per record file by the summary's rules, equal to the
// trends table and the summary labels, and what a file that cannot be read leaves.

#include "platform/LineList.h"
#include "records/AllCharacters.h"
#include "records/SkillSummary.h"
#include "records/StorageLayout.h"
#include "records/Trends.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>

using records::CharacterFigures;

namespace {

// The figure columns these tests look at, by the headers the tables show.
constexpr std::size_t kPlays = records::figureColumn(u"プレイ回数");
// Looked up at compile time. The same index picks a text in LevelRow::texts and a column in
// kFigureColumns, so both have to keep one column order.
constexpr std::size_t kAverageScore = records::figureColumn(u"平均スコア");
constexpr std::size_t kRecentAverage = records::figureColumn(u"直近10回の平均");
constexpr std::size_t kAverageCoins = records::figureColumn(u"平均コイン");

// Lets a test state a record file's text directly, without writing a file.
platform::LineList linesOf(const QString &text)
{
    platform::LineList lines;
    lines.setText(text);
    return lines;
}

// A level's figures as "level: plays | average | best | recent | average coins | coin total",
// the texts the tables show.
QStringList tableOf(const CharacterFigures &figures)
{
    // Levels without plays give no row. The lists are compared whole with those of the trends
    // table, so an extra empty row here would make them differ.
    QStringList rows;
    for (int level = 1; level <= records::kSkillLevels; ++level) {
        const records::LevelFigures &of = figures.levels[level - 1];
        if (of.plays() == 0)
            continue;
        const records::LevelRow row = of.row(level);
        rows.append(QString::number(row.level) + QStringLiteral(": ") +
                    QStringList(row.texts.begin(), row.texts.end()).join(u" | "));
    }
    return rows;
}

// Writes a row exactly as the overload above does, so that comparing the two lists compares the
// levels, the number of rows and every text at once.
QStringList tableOf(const records::Trends &trends)
{
    QStringList rows;
    for (const records::TrendRow &row : trends.table()) {
        rows.append(QString::number(row.level) + QStringLiteral(": ") +
                    QStringList(row.texts.begin(), row.texts.end()).join(u" | "));
    }
    return rows;
}

// Stands in for the window's labels and keeps the texts refreshSkillSummary() sets. Levels run
// from 1 to 6 and the arrays from 0 to 5. A label that is not set stays an empty string, which is
// what the tests expect for a level without plays.
class Labels : public records::SummaryLabels
{
public:
    void setScoreText(int level, const QString &text) override { score[level - 1] = text; }
    void setCoinText(int level, const QString &text) override { coin[level - 1] = text; }
    std::array<QString, 6> score;
    std::array<QString, 6> coin;
};

// Plays with fractions at random levels, so that sums added in another order could round
// differently.
QString randomRecords(quint32 seed, int count)
{
    // A fixed seed gives the same plays on each run, so a failing comparison can be repeated.
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < count; ++i) {
        // The upper bounds are exclusive: scores go from 100000 to 4999999, coins from -4000 to
        // 5999 and levels from 1 to 6, so each line converts and none is left out. The fraction is
        // not padded: a drawn 5 gives ".5", not ".05".
        text += QStringLiteral("%1.%2,%3,%4\r\n")
                    .arg(random.bounded(100000, 5000000))
                    .arg(random.bounded(0, 100))
                    .arg(random.bounded(-4000, 6000))
                    .arg(random.bounded(1, 7));
    }
    return text;
}

} // namespace

// Each test builds its own input, either as text in memory or as record files in a temporary
// folder, so the tests can run alone and in any order. The slots ending in _data supply the rows
// for the slot of the same name.
class TestAllCharacters : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test row, so text formatted through the default locale does not depend on
    // the machine's language settings.
    void init() { QLocale::setDefault(QLocale::c()); }

    void figuresEqualTrendsAndSummary_data();
    void figuresEqualTrendsAndSummary();
    void linesLeftOut();
    void readingStates_data();
    void readingStates();
    void distinctCharacters_data();
    void distinctCharacters();
    void readsInOrderAndStops();
    void readsOnThreads_data();
    void readsOnThreads();

private:
    platform::ProgramPaths folderWith(QTemporaryDir &dir,
                                      const QList<std::pair<QString, QByteArray>> &files);
};

// Writes the given record files into a new data folder under dir and returns the paths of a
// program living in dir. The caller has to keep dir alive while it uses the paths, because
// QTemporaryDir deletes the folder when it is destroyed.
platform::ProgramPaths
TestAllCharacters::folderWith(QTemporaryDir &dir,
                              const QList<std::pair<QString, QByteArray>> &files)
{
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    for (const auto &[name, bytes] : files) {
        QFile file(dir.filePath(QStringLiteral("data/") + name));
        // A short write counts as a failure too. QVERIFY cannot be used here, since it returns
        // without a value and this function has to return paths; qFatal ends the run instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
    }
    // Only the path matters: no program file is created at this place.
    return records::programPathsFor(dir.filePath(QStringLiteral("ZorpZorpCounter")));
}

void TestAllCharacters::figuresEqualTrendsAndSummary_data()
{
    QTest::addColumn<QString>("records");

    // 2.5 and -1.5 to the even neighbour, -0.5 to "0".
    QTest::newRow("ties to even") << "2,-1,1\r\n3,-2,1\r\n5,0,2\r\n6,-1,2";
    // Twelve plays, so the recent average differs from the overall one: scores 1 to 12 average 6.5
    // and show as 6, while the last ten, 3 to 12, average 7.5 and show as 8. Coins add up to 11 -
    // 1000 = -989, which over 12 plays shows as -82.
    QTest::newRow("more than ten plays") << "1,1,4\r\n2,1,4\r\n3,1,4\r\n4,1,4\r\n5,1,4\r\n"
                                            "6,1,4\r\n7,1,4\r\n8,1,4\r\n9,1,4\r\n10,1,4\r\n"
                                            "11,1,4\r\n12,-1000,4\r\n";
    // The leading zeros of 0300 do not matter, and the last line has no line break. The scores
    // average 312.5 / 2 = 156.25, shown as 156.
    QTest::newRow("fractions as typed") << "12.5,0.25,5\r\n0300,1,5";
    QTest::newRow("many plays") << randomRecords(7, 5000);
}

// Computes the same record lines in three ways, by figuresOfLines(), by Trends and by
// refreshSkillSummary(), and expects the same texts from all three.
void TestAllCharacters::figuresEqualTrendsAndSummary()
{
    QFETCH(QString, records);

    const platform::LineList lines = linesOf(records);
    const CharacterFigures figures = records::figuresOfLines(QStringLiteral("a"), lines);
    QCOMPARE(tableOf(figures), tableOf(records::Trends(lines, 640)));
    // All rows of this test hold only lines that convert. A line dropped by both the figures and
    // the trends would leave the tables equal, and only this count would show it.
    QCOMPARE(figures.leftOut, 0);

    Labels labels;
    records::SkillBuckets buckets;
    records::refreshSkillSummary(lines, buckets, labels);
    for (int level = 1; level <= records::kSkillLevels; ++level) {
        const records::LevelFigures &of = figures.levels[level - 1];
        // The summary has no text for a level without plays, and such a level has no figures to
        // compare either.
        if (of.plays() == 0) {
            QCOMPARE(labels.score[level - 1], QString());
            continue;
        }
        const records::LevelRow row = of.row(level);
        // The label joins two of the table's texts. For level 1 of the "ties to even" row it is
        // "2点 / 2回": scores 2 and 3 average 2.5.
        QCOMPARE(row.texts[kAverageScore] + QStringLiteral("点 / ") + row.texts[kPlays] +
                     QStringLiteral("回"),
                 labels.score[level - 1]);
        QCOMPARE(row.texts[kAverageCoins] + QStringLiteral("コイン / ") + row.texts[kPlays] +
                     QStringLiteral("回"),
                 labels.coin[level - 1]);
        // The numbers the table sorts by are those it shows.
        const auto value = [&of](std::size_t column) {
            // No decimals, as in the table, so the unrounded number goes through one more rounding
            // that has to agree with the shown text.
            return QString::number(records::kFigureColumns[column].value(of), 'f', 0);
        };
        QCOMPARE(value(kAverageScore), row.texts[kAverageScore]);
        // An average of -0.5 prints as "-0" here, while the table shows "0". No other whole
        // number's text contains "-0", so the replacement touches nothing else.
        QCOMPARE(value(kAverageCoins).replace(QStringLiteral("-0"), "0"), row.texts[kAverageCoins]);
        QCOMPARE(value(kRecentAverage), row.texts[kRecentAverage]);
    }
}

void TestAllCharacters::linesLeftOut()
{
    // Where the summary stops, the figures leave the line out and count it, as the trends do.
    const platform::LineList lines = linesOf(
        QStringLiteral("100,10,1\r\nabc,5,2\r\n100,x,2\r\n100,5,y\r\n50,5,0\r\n50,5,7\r\n1,2\r\n"
                       "\r\n300,20,1\r\n200,0,6"));
    const CharacterFigures figures = records::figuresOfLines(QStringLiteral("a"), lines);
    // The seven are the three lines with a field that is not a number, the levels 0 and 7, the
    // line with only two fields and the blank line.
    QCOMPARE(figures.leftOut, 7);
    QCOMPARE(tableOf(figures), tableOf(records::Trends(lines, 640)));
    // Level 1 keeps the scores 100 and 300 with coins 10 and 20: average 200, best 300, recent
    // average 200, average coins 15 and total 30. The good lines after the bad ones still count.
    QCOMPARE(tableOf(figures),
             (QStringList{"1: 2 | 200 | 300 | 200 | 15 | 30", "6: 1 | 200 | 200 | 200 | 0 | 0"}));
}

void TestAllCharacters::readingStates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("failure"); // empty when the file was read
    QTest::addColumn<QStringList>("table");

    // "ソ" is 83 5C in code page 932: its second byte is a backslash.
    QTest::newRow("name with a backslash byte in code page 932")
        << "ソラ"
        << "" << QStringList{"3: 1 | 1500 | 1500 | 1500 | -5 | -5"};
    // An empty file is read successfully and merely has no plays, unlike a missing one, which
    // gives a failure text.
    QTest::newRow("empty file") << "empty"
                                << "" << QStringList();
    QTest::newRow("missing") << "nobody"
                             << "記録ファイルがありません" << QStringList();
    // A folder where the record file should be cannot be read.
    QTest::newRow("folder") << "folder"
                            << "*folder.csv*" << QStringList();
    // The slash would lead into a subfolder. The name is refused with its own message instead of
    // being looked up and reported as missing.
    QTest::newRow("refused name") << "a/b"
                                  << "キャラクター名に使えない文字が含まれています"
                                  << QStringList();
    QTest::newRow("empty name") << ""
                                << "キャラクター名が入力されていません" << QStringList();
}

void TestAllCharacters::readingStates()
{
    QFETCH(QString, name);
    QFETCH(QString, failure);
    QFETCH(QStringList, table);

    QTemporaryDir dir;
    const platform::ProgramPaths paths =
        folderWith(dir, {{QStringLiteral("ソラ.csv"), "1500,-5,3\r\n"},
                         {QStringLiteral("empty.csv"), QByteArray()}});
    // Made after folderWith(), which creates the data folder this one goes into.
    QDir(paths.Dir).mkdir(QStringLiteral("folder.csv"));

    const CharacterFigures figures = records::readCharacterFigures(paths, name);
    QCOMPARE(figures.name, name);
    // The optional alone tells whether the file was read. An empty table does not, since an empty
    // file gives one too.
    QCOMPARE(figures.failure.has_value(), !failure.isEmpty());
    const QString told = figures.failure.value_or(QString());
    // An expectation between stars is only a part of the message: "*folder.csv*" is cut to
    // "folder.csv" and looked for in the text. Other expectations have to match in full.
    if (failure.startsWith(u'*'))
        QVERIFY2(told.contains(failure.mid(1).chopped(1)), qPrintable(told));
    else
        QCOMPARE(told, failure);
    QCOMPARE(tableOf(figures), table);
    QCOMPARE(figures.hasPlays(), !table.isEmpty());
}

void TestAllCharacters::distinctCharacters_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("distinct");

    // The order given is kept, not sorted, and names without a record file, as all three are here,
    // stay in the result.
    QTest::newRow("each once") << QStringList{"b", "a", "c"} << QStringList{"b", "a", "c"};
    QTest::newRow("listed twice") << QStringList{"a", "b", "a"} << QStringList{"a", "b"};
#ifdef Q_OS_WIN
    // One record file on Windows: the first name stands for it.
    QTest::newRow("letter case") << QStringList{"Aki", "aki"} << QStringList{"Aki"};
#else
    QTest::newRow("letter case") << QStringList{"Aki", "aki"} << QStringList{"Aki", "aki"};
#endif
}

// The data folder holds Aki's record file; whether "aki" names it too is the file system's say.
void TestAllCharacters::distinctCharacters()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, distinct);
    QTemporaryDir dir;
    const platform::ProgramPaths paths =
        folderWith(dir, {{QStringLiteral("Aki.csv"), QByteArray("1,2,3\r\n")}});
    QCOMPARE(records::distinctCharacters(paths, names), distinct);
}

void TestAllCharacters::readsInOrderAndStops()
{
    QTemporaryDir dir;
    const platform::ProgramPaths paths = folderWith(
        dir, {{QStringLiteral("a.csv"), "1,1,1\r\n"}, {QStringLiteral("b.csv"), "2,2,2\r\n"}});

    // Atomic because the reading functions also work on several threads, which look at the flag
    // while the progress callback sets it.
    std::atomic_bool stop = false;
    QList<qsizetype> done;
    const std::vector<CharacterFigures> all = records::readAllCharacters(
        paths, {"b", "x", "a"}, stop, [&](qsizetype count) { done.append(count); });
    QStringList read;
    for (const CharacterFigures &figures : all)
        read.append(figures.name + u' ' + tableOf(figures).join(u','));
    // The results follow the order of the names, not of the files. "x" has no file but keeps its
    // place, and its empty table leaves just the name and a blank.
    QCOMPARE(read, (QStringList{"b 2: 1 | 2 | 2 | 2 | 2 | 2", "x ", "a 1: 1 | 1 | 1 | 1 | 1 | 1"}));
    QCOMPARE(all[1].failure, QStringLiteral("記録ファイルがありません"));
    // Progress counts characters dealt with, including the one whose file is missing.
    QCOMPARE(done, (QList<qsizetype>{1, 2, 3}));

    // Told to stop after the first character.
    done.clear();
    // The flag is still false when this call begins. It is set after the first character, whose
    // figures are kept, and the other two are not read.
    const std::vector<CharacterFigures> first =
        records::readAllCharacters(paths, {"b", "x", "a"}, stop, [&](qsizetype count) {
            done.append(count);
            stop = true;
        });
    QCOMPARE(first.size(), std::size_t(1));
    QCOMPARE(done, QList<qsizetype>{1});
}

void TestAllCharacters::readsOnThreads_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("2 threads") << 2;
    QTest::newRow("8 threads") << 8;
    // There are 33 or 34 names, depending on the platform, so some of the 64 threads have nothing
    // to read.
    QTest::newRow("more threads than characters") << 64;
}

// On several threads, each character's figures are those one thread reads, in the order of the
// names, whichever files fail among them; progress is told on the calling thread, up to every
// character, and a reading told to stop gives the characters read from the first on.
void TestAllCharacters::readsOnThreads()
{
    QFETCH(int, threads);
    QTemporaryDir dir;
    QList<std::pair<QString, QByteArray>> files;
    QStringList names;
    for (int i = 0; i < 30; ++i) {
        names.append(QStringLiteral("c%1").arg(i));
        // Files grow from 20 lines for c0 to 223 for c29, and the index as seed gives each its own
        // plays. Figures put in the wrong place would therefore show.
        files.append({names.last() + QStringLiteral(".csv"),
                      randomRecords(quint32(i), 20 + 7 * i).toLatin1()});
    }
    const platform::ProgramPaths paths = folderWith(dir, files);
    QDir(paths.Dir).mkdir(QStringLiteral("folder.csv"));
    // Inserted in ascending order, so that a later insertion does not move an earlier one: the
    // checks below find these names at exactly 3, 9, 15 and 21.
    names.insert(3, QStringLiteral("nobody"));
    names.insert(9, QStringLiteral("folder"));
    names.insert(15, QStringLiteral("a/b"));
#ifndef Q_OS_WIN
    // Opened, but reading from offset 0 of a process's memory fails with EIO.
    QFile::link(QStringLiteral("/proc/self/mem"), paths.Dir + QStringLiteral("/mem.csv"));
    names.insert(21, QStringLiteral("mem"));
#endif
    const std::vector<records::CharacterFile> characters =
        records::characterFiles(paths, names, true);
    // Nothing is dropped at this stage, not even the refused name. Its failure appears later, in
    // the figures at its place.
    QCOMPARE(qsizetype(characters.size()), names.size());

    std::atomic_bool stop = false;
    // The reference for the comparison, read without a thread count.
    const std::vector<CharacterFigures> one = records::readAllCharacters(characters, stop);
    QList<qsizetype> done;
    // A plain bool and an unlocked list are enough because the callback is expected on the calling
    // thread only, which is the very thing this flag checks.
    bool elsewhere = false;
    QThread *const caller = QThread::currentThread();
    const std::vector<CharacterFigures> all = records::readAllCharacters(
        characters, stop,
        [&](qsizetype count) {
            elsewhere = elsewhere || QThread::currentThread() != caller;
            done.append(count);
        },
        threads);
    QCOMPARE(all.size(), one.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i].name, names[qsizetype(i)]);
        QCOMPARE(all[i].failure, one[i].failure);
        QCOMPARE(all[i].leftOut, one[i].leftOut);
        QCOMPARE(tableOf(all[i]), tableOf(one[i]));
    }
    QCOMPARE(all[3].failure, QStringLiteral("記録ファイルがありません"));
    QVERIFY(all[9].failure && all[9].failure->contains(QStringLiteral("folder.csv")));
    QCOMPARE(all[15].failure, QStringLiteral("キャラクター名に使えない文字が含まれています"));
#ifndef Q_OS_WIN
    QVERIFY(all[21].failure && all[21].failure->contains(QStringLiteral("mem.csv")));
#endif
    // Comparing two empty tables would also succeed, so one ordinary character has to show plays.
    QVERIFY(!tableOf(all[29]).isEmpty());
    QVERIFY(!elsewhere);
    // Sorted is all that is asked of the counts in between, since several files may be finished
    // between two reports. The last report has to cover all names.
    QVERIFY(std::is_sorted(done.begin(), done.end()));
    QCOMPARE(done.last(), names.size());

    // How many characters are finished when the first report sets the flag depends on the threads.
    // The test therefore asks only for a non-empty result without gaps from the first name on.
    const std::vector<CharacterFigures> first = records::readAllCharacters(
        characters, stop, [&](qsizetype) { stop = true; }, threads);
    QVERIFY(!first.empty());
    for (std::size_t i = 0; i < first.size(); ++i)
        QCOMPARE(first[i].name, names[qsizetype(i)]);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestAllCharacters)
#include "tst_allcharacters.moc"
