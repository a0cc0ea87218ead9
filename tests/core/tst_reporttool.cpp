// SPDX-License-Identifier: GPL-3.0-or-later
// zzc-report as players and scripts run it: the exact bytes of each table for a program folder
// with undated plays, equal record lines, a line that cannot be read, a listed character without
// a record file and one without a journal, over all plays and over periods; the figures worked
// out by hand below. And what a wrong command line gets.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

namespace {

// The program folder most cases read. List.ls (UTF-8 with its mark) names a twice and nobody,
// who has no record file; the report takes them in the list's order, each once: a, b, nobody,
// ソラ.
//
// a's record file and the journal's word on each line:
//   1  1000,300,1   no entry: the journal's entry of that text comes after line 2, so it is
//                   line 3's (equal lines are told apart by their order)
//   2  1001,100,1   2027-01-02, no item
//   3  1000,300,1   2027-01-03, コイン
//   4  x,5,1        cannot be read: left out, counted
//   5  2000,-50,2   2027-01-05, スコア and コンボ
//   6  3000,-51,2   no entry
// b has no journal; ソラ's one play was saved on 2027-01-04 with ボム.
void writeMainFolder(const QString &folder)
{
    QDir(folder).mkdir(QStringLiteral("data"));
    const QString data = folder + QStringLiteral("/data/");
    TestFiles::writeAll(folder + QStringLiteral("/List.ls"), "\xEF\xBB\xBF"
                                                             "b\r\nソラ\r\na\r\nnobody\r\na\r\n");
    TestFiles::writeAll(data + QStringLiteral("a.csv"), "1000,300,1\r\n1001,100,1\r\n"
                                                        "1000,300,1\r\nx,5,1\r\n"
                                                        "2000,-50,2\r\n3000,-51,2\r\n");
    TestFiles::writeAll(data + QStringLiteral("a.plays"),
                        "2027-01-02T10:00:00+09:00\t0000000\t1001,100,1\r\n"
                        "2027-01-03T10:00:00+09:00\t0100000\t1000,300,1\r\n"
                        "2027-01-05T23:59:59-05:00\t1000001\t2000,-50,2\r\n");
    TestFiles::writeAll(data + QStringLiteral("b.csv"), "5,1,6\r\n6,2,6\r\n");
    TestFiles::writeAll(data + QStringLiteral("ソラ.csv"), "10,7,3\r\n");
    TestFiles::writeAll(data + QStringLiteral("ソラ.plays"),
                        "2027-01-04T00:00:00+09:00\t0000100\t10,7,3\r\n");
}

const QByteArray kLevelsHeader = "キャラクター\tスキル\tプレイ回数\t平均スコア\t最高スコア\t"
                                 "直近10回の平均\t平均コイン\tコイン合計\n";
const QByteArray kPivotHeader =
    "キャラクター\tスキル1\tスキル2\tスキル3\tスキル4\tスキル5\tスキル6\n";
const QByteArray kItemsHeader = "キャラクター\tスキル\tアイテム\t使用回数\t不使用回数\t"
                                "使用時の平均コイン\t不使用時の平均コイン\t差\n";
// What standard error says of the main folder.
const QByteArray kMainProblems = "zzc-report: a: 読み込めなかった行: 1\n"
                                 "zzc-report: nobody: 記録ファイルがありません\n";
const QByteArray kUsage = "使い方: zzc-report PROGRAM_FOLDER levels|pivot|items "
                          "[--since YYYY-MM-DD] [--until YYYY-MM-DD]\n";

// The item rows of one character's level where the plays with an entry are all without the
// item but for `used`: every other item shows no plays with it.
QByteArray itemRows(const QByteArray &character, int level, const QByteArray &withoutAll,
                    const QList<std::pair<int, QByteArray>> &used)
{
    static const char *const names[] = {"スコア", "コイン", "経験値", "タイム",
                                        "ボム",   "5→4",    "コンボ"};
    QByteArray rows;
    for (int item = 0; item < 7; ++item) {
        QByteArray figures = withoutAll;
        for (const auto &[index, row] : used) {
            if (index == item)
                figures = row;
        }
        rows += character + '\t' + QByteArray::number(level) + '\t' + names[item] + '\t' + figures +
                '\n';
    }
    return rows;
}

} // namespace

class TestReportTool : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void unreadableFiles_data();
    void unreadableFiles();
};

void TestReportTool::runs_data()
{
    QTest::addColumn<QString>("folder"); // main, b only, no list, none
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errors");

    // a at level 1: lines 1 to 3, scores 3001 / 3 = 1000.3, coins 700 / 3 = 233.3; at level 2:
    // 5000 / 2 = 2500, coins -101 / 2 = -50.5, to the even -50. b: 11 / 2 = 5.5 to 6, 3 / 2 =
    // 1.5 to 2.
    QTest::newRow("levels") << "main" << QStringList{"levels"} << 1
                            << kLevelsHeader + "a\t1\t3\t1000\t1001\t1000\t233\t700\n"
                                               "a\t2\t2\t2500\t3000\t2500\t-50\t-101\n"
                                               "b\t6\t2\t6\t6\t6\t2\t3\n"
                                               "ソラ\t3\t1\t10\t10\t10\t7\t7\n"
                            << kMainProblems;
    QTest::newRow("pivot") << "main" << QStringList{"pivot"} << 1
                           << kPivotHeader + "a\t233\t-50\t\t\t\t\n"
                                             "b\t\t\t\t\t\t2\n"
                                             "ソラ\t\t\t7\t\t\t\n"
                           << kMainProblems;
    // a at level 1: lines 2 (100 coins, no item) and 3 (300, コイン) have entries; at level 2
    // line 5 alone (-50, スコア and コンボ). b has no journal and so no rows.
    QTest::newRow("items") << "main" << QStringList{"items"} << 1
                           << kItemsHeader +
                                  itemRows("a", 1, "0\t2\t\t200\t", {{1, "1\t1\t300\t100\t200"}}) +
                                  itemRows("a", 2, "0\t1\t\t-50\t",
                                           {{0, "1\t0\t-50\t\t"}, {6, "1\t0\t-50\t\t"}}) +
                                  itemRows("ソラ", 3, "0\t1\t\t7\t", {{4, "1\t0\t7\t\t"}})
                           << kMainProblems;

    // From 2027-01-03: a's lines 3 and 5, ソラ's play; the undated lines 1 and 6 and all of b's
    // are left out. Line 5 was saved on the 5th where it was saved (05:00 UTC on the 6th).
    QTest::newRow("levels since") << "main" << QStringList{"levels", "--since", "2027-01-03"} << 1
                                  << kLevelsHeader + "a\t1\t1\t1000\t1000\t1000\t300\t300\n"
                                                     "a\t2\t1\t2000\t2000\t2000\t-50\t-50\n"
                                                     "ソラ\t3\t1\t10\t10\t10\t7\t7\n"
                                  << kMainProblems;
    QTest::newRow("levels on the day of line 5")
        << "main" << QStringList{"levels", "--until", "2027-01-05", "--since", "2027-01-05"} << 1
        << kLevelsHeader + "a\t2\t1\t2000\t2000\t2000\t-50\t-50\n"
        << kMainProblems;
    QTest::newRow("pivot until") << "main" << QStringList{"pivot", "--until", "2027-01-02"} << 1
                                 << kPivotHeader + "a\t100\t\t\t\t\t\n"
                                                   "b\t\t\t\t\t\t\n"
                                                   "ソラ\t\t\t\t\t\t\n"
                                 << kMainProblems;
    QTest::newRow("items in a range")
        << "main" << QStringList{"items", "--since", "2027-01-02", "--until", "2027-01-04"} << 1
        << kItemsHeader + itemRows("a", 1, "0\t2\t\t200\t", {{1, "1\t1\t300\t100\t200"}}) +
               itemRows("ソラ", 3, "0\t1\t\t7\t", {{4, "1\t0\t7\t\t"}})
        << kMainProblems;

    QTest::newRow("every file read")
        << "b only" << QStringList{"levels"} << 0 << kLevelsHeader + "b\t6\t2\t6\t6\t6\t2\t3\n"
        << QByteArray();
    QTest::newRow("no journal, no item rows")
        << "b only" << QStringList{"items"} << 0 << kItemsHeader << QByteArray();
    QTest::newRow("no character list")
        << "no list" << QStringList{"pivot"} << 0 << kPivotHeader << QByteArray();

    const auto usage = [](const QByteArray &message) {
        return "zzc-report: " + message + '\n' + kUsage;
    };
    QTest::newRow("no table") << "main" << QStringList() << 2 << QByteArray()
                              << usage("プログラムのフォルダーと表が要ります");
    QTest::newRow("unknown table") << "main" << QStringList{"level"} << 2 << QByteArray()
                                   << usage("表は levels、pivot、items のどれかです: level");
    QTest::newRow("unknown option") << "main" << QStringList{"items", "--from", "2027-01-01"} << 2
                                    << QByteArray() << usage("知らないオプションです: --from");
    QTest::newRow("date not YYYY-MM-DD")
        << "main" << QStringList{"items", "--since", "2027-1-01"} << 2 << QByteArray()
        << usage("--since の日付は YYYY-MM-DD で書きます: 2027-1-01");
    QTest::newRow("no such day") << "main" << QStringList{"items", "--until", "2027-02-30"} << 2
                                 << QByteArray()
                                 << usage("--until の日付は YYYY-MM-DD で書きます: 2027-02-30");
    QTest::newRow("date missing") << "main" << QStringList{"items", "--until"} << 2 << QByteArray()
                                  << usage("--until の日付がありません");
    QTest::newRow("option twice") << "main"
                                  << QStringList{"items", "--since", "2027-01-01", "--since",
                                                 "2027-01-02"}
                                  << 2 << QByteArray() << usage("--since が二度あります");
    QTest::newRow("since after until")
        << "main" << QStringList{"items", "--since", "2027-01-02", "--until", "2027-01-01"} << 2
        << QByteArray() << usage("--since の日付が --until の日付より後です");
    QTest::newRow("no such folder")
        << "none" << QStringList{"levels"} << 2 << QByteArray()
        << QByteArray("zzc-report: プログラムのフォルダーがありません: <folder>\n");
}

void TestReportTool::runs()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errors);

    QTemporaryDir dir;
    const QString programFolder = dir.filePath(QStringLiteral("ZorpZorpCounter"));
    if (folder != u"none")
        QVERIFY(QDir().mkpath(programFolder));
    if (folder == u"main") {
        writeMainFolder(programFolder);
    } else if (folder == u"b only") {
        QDir(programFolder).mkdir(QStringLiteral("data"));
        TestFiles::writeAll(programFolder + QStringLiteral("/List.ls"), "b\r\n");
        TestFiles::writeAll(programFolder + QStringLiteral("/data/b.csv"), "5,1,6\r\n6,2,6\r\n");
    }
    errors.replace("<folder>", programFolder.toUtf8());
#ifdef Q_OS_WIN
    // Standard output and standard error are text streams there.
    output.replace("\n", "\r\n");
    errors.replace("\n", "\r\n");
#endif

    QProcess tool;
    tool.start(QStringLiteral(ZZC_REPORT_TOOL), QStringList{programFolder} + args);
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.readAllStandardOutput(), output);
    QCOMPARE(tool.readAllStandardError(), errors);
    QCOMPARE(tool.exitCode(), status);
}

void TestReportTool::unreadableFiles_data()
{
    QTest::addColumn<QString>("folderInPlace"); // of this file
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("told"); // how standard error's line begins; empty: no line

    // A folder where the file should be cannot be read; the reason is the system's.
    QTest::newRow("List.ls") << "List.ls"
                             << "levels" << kLevelsHeader << QByteArray("zzc-report: ");
    // Over every play the levels need no journal: items leave that character out, and say so.
    QTest::newRow("a journal, items") << "data/b.plays"
                                      << "items" << kItemsHeader << QByteArray("zzc-report: b: ");
    QTest::newRow("a journal, levels") << "data/b.plays"
                                       << "levels" << kLevelsHeader + "b\t6\t2\t6\t6\t6\t2\t3\n"
                                       << QByteArray();
}

void TestReportTool::unreadableFiles()
{
    QFETCH(QString, folderInPlace);
    QFETCH(QString, table);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, told);

    QTemporaryDir dir;
    const QString programFolder = dir.filePath(QStringLiteral("ZorpZorpCounter"));
    QVERIFY(QDir().mkpath(programFolder + QStringLiteral("/data")));
    TestFiles::writeAll(programFolder + QStringLiteral("/data/b.csv"), "5,1,6\r\n6,2,6\r\n");
    if (folderInPlace != u"List.ls")
        TestFiles::writeAll(programFolder + QStringLiteral("/List.ls"), "b\r\n");
    QVERIFY(QDir(programFolder).mkdir(folderInPlace));
#ifdef Q_OS_WIN
    output.replace("\n", "\r\n");
#endif

    QProcess tool;
    tool.start(QStringLiteral(ZZC_REPORT_TOOL), {programFolder, table});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.readAllStandardOutput(), output);
    const QByteArray errors = tool.readAllStandardError();
    QCOMPARE(tool.exitCode(), told.isEmpty() ? 0 : 1);
    if (told.isEmpty()) {
        QCOMPARE(errors, QByteArray());
    } else {
        // One line, the file named in it.
        QVERIFY2(errors.startsWith(told), errors.constData());
        QVERIFY2(errors.contains(QFileInfo(folderInPlace).fileName().toUtf8()), errors.constData());
        QCOMPARE(errors.count('\n'), 1);
    }
}

QTEST_GUILESS_MAIN(TestReportTool)
#include "tst_reporttool.moc"
