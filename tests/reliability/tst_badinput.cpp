// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input at the level of the records core: character names that would lead out of
// the data folder, numbers the boxes may hold, and record and character list files of every
// odd shape. Each case ends in a result or in a clear message, and nothing is written
// anywhere but the data folder.
#include "RuleTables.h"
#include "TestFiles.h"
#include "TestPlatform.h"
#include "platform/AnsiCodePage.h"
#include "platform/Convert.h"
#include "platform/Failure.h"
#include "platform/LineList.h"
#include "platform/TextFile.h"
#include "records/CharacterListFile.h"
#include "records/PlayRecord.h"
#include "records/SkillSummary.h"
#include "records/StorageLayout.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

#ifdef Q_OS_WIN
#include "platform/WindowsApi.h"
#endif

using TestFiles::readAll;
using TestFiles::writeAll;

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void characterNames_data();
    void characterNames();
    void scores_data();
    void scores();
    void coins_data();
    void coins();
    void recordFiles_data();
    void recordFiles();
    void characterLists_data();
    void characterLists();
    void unreadableFiles_data();
    void unreadableFiles();
    void fileLargerThanItsSize();
};

namespace {

// The twelve texts as "skil03=..." and "coin03=..." for the labels that are not empty.
class Labels : public records::SummaryLabels
{
public:
    void setScoreText(int level, const QString &text) override { set(u"skil", level, text); }
    void setCoinText(int level, const QString &text) override { set(u"coin", level, text); }
    QStringList filled;

private:
    void set(QStringView name, int level, const QString &text)
    {
        if (!text.isEmpty())
            filled << QStringLiteral("%1%2=%3").arg(name).arg(level, 2, 10, QChar(u'0')).arg(text);
    }
};

QByteArray utf16LE(const QString &text)
{
    return QByteArray("\xFF\xFE", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(text));
}

// A text as the program writes a file without a byte-order mark.
QByteArray ansiFile(const QString &text)
{
    return platform::encodeText(text, platform::TextEncoding::Ansi).bytes;
}

// Every file and folder below the folder, relative to it.
QStringList everythingBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// A message quotes the value it refuses, but never so much of it that the error box stops
// being readable.
constexpr qsizetype kLongestMessage = 200;

} // namespace

void TestBadInput::initTestCase()
{
    // Decimal separators differ between locales; the files of these cases use the point.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

void TestBadInput::characterNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // the whole message; empty: the file is written

    using RuleTables::Name;
    for (const RuleTables::NameRow &row : RuleTables::characterNames()) {
        QString message;
        switch (row.verdict) {
        case Name::Accepted:
            break;
        case Name::Empty:
            message = RuleTables::kEmptyName;
            break;
        case Name::Refused:
            message = RuleTables::kRefusedName;
            break;
        case Name::TooLong:
            message = RuleTables::kNameTooLong;
            break;
        }
        QTest::newRow(row.row) << row.name << message;
    }
}

// The record file lands in the data folder under the name and ".csv", or the name is refused
// or the save fails with a message; nothing appears anywhere else.
void TestBadInput::characterNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    if (message.isEmpty() && TestPlatform::nameBeyondWine(name))
        QSKIP("Wine keeps file names in 255 bytes");

    QTemporaryDir program;
    QVERIFY(program.isValid());
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("data")));
    const auto paths =
        records::programPathsFor(program.filePath(QStringLiteral("ZorpZorpCounter")));

    // Asked, the name gets the same answer as when its record file is demanded.
    QCOMPARE(records::whyNotRecordName(paths, name).value_or(QString()), message);
    QCOMPARE(records::recordFileOf(paths, name).has_value(), message.isEmpty());

    QString failure;
    try {
        platform::LineList records;
        records.append(u"120000,3000,4");
        records.saveToFile(records::recordFilePath(paths, name));
    } catch (const platform::Failure &refused) {
        failure = refused.message();
    }

    if (message.isEmpty()) {
        QCOMPARE(failure, QString());
        QCOMPARE(everythingBelow(program.path()),
                 QStringList({QStringLiteral("data"), QStringLiteral("data/") + name + ".csv"}));
        QCOMPARE(readAll(paths.Dir + u'/' + name + ".csv"), QByteArray("120000,3000,4\r\n"));
    } else {
        QCOMPARE(failure, message);
        QCOMPARE(everythingBelow(program.path()), QStringList(QStringLiteral("data")));
    }
}

void TestBadInput::scores_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("accepted");

    for (const RuleTables::ScoreRow &row : RuleTables::scores())
        QTest::newRow(row.row) << row.score << row.accepted;
}

// A score is stored as typed, so the only guard is that the summary can read it back.
void TestBadInput::scores()
{
    QFETCH(QString, score);
    QFETCH(bool, accepted);
    try {
        records::checkScore(score);
        QVERIFY(accepted);
    } catch (const platform::ConversionFailure &failure) {
        QVERIFY2(!accepted, qPrintable(failure.message()));
        QCOMPARE(failure.message(), RuleTables::notNumber(score));
    }
}

void TestBadInput::coins_data()
{
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<std::optional<qint64>>("net"); // nothing: refused

    for (const RuleTables::CoinRow &row : RuleTables::coins())
        QTest::newRow(row.row) << row.coins << row.ticked << row.net;
}

void TestBadInput::coins()
{
    QFETCH(QString, coins);
    QFETCH(QString, ticked);
    QFETCH(std::optional<qint64>, net);

    records::UsedItems used{};
    QCOMPARE(ticked.size(), qsizetype(used.size()));
    for (std::size_t i = 0; i < used.size(); ++i)
        used[i] = ticked[qsizetype(i)] == u'x';
    try {
        const qint64 result = records::netCoins(platform::strToInt(coins), used);
        QVERIFY(net);
        QCOMPARE(result, *net);
        QCOMPARE(records::recordLine(QStringLiteral("1"), result, QStringLiteral("6")),
                 QStringLiteral("1,%1,6").arg(*net));
    } catch (const platform::ConversionFailure &failure) {
        QVERIFY2(!net, qPrintable(failure.message()));
        QCOMPARE(failure.message(), RuleTables::notInteger(coins));
    }
}

void TestBadInput::recordFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("lines");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("failure"); // a pattern the whole message matches

    // The line's number and text come first, then the field.
    const QString notInteger =
        QStringLiteral("1行目「(.*)…」: \"(.*)…\" は有効な整数ではありません。");
    const QString notNumber =
        QStringLiteral("(\\d)行目「(.*)」: \"(.*)\" は有効な数値ではありません。");
    const QStringList none;

    QTest::newRow("empty file") << QByteArray() << qsizetype(0) << none << QString();
    QTest::newRow("only line breaks")
        << QByteArray("\r\n\n\r") << qsizetype(3) << none
        << QStringLiteral("1行目「」: \"\" は有効な整数ではありません。");
    QTest::newRow("NUL bytes in a score")
        << QByteArray("1000,500,3\r\n10\0\0,500,3\r\n", 24) << qsizetype(2) << none << notNumber;
    QTest::newRow("NUL bytes as a line")
        << QByteArray("1000,500,3\r\n\0\0\0\r\n", 17) << qsizetype(2) << none
        << QStringLiteral("2行目「\0\0\0」: \"\" は有効な整数ではありません。");
    if (platform::ansiCodePage() == 932) {
        QTest::newRow("invalid code page 932 bytes in a score")
            << QByteArray("1000,500,1\r\n\x81\x20\xFF,500,2\r\n") << qsizetype(2)
            << QStringList{QStringLiteral("skil01=1000点 / 1回"),
                           QStringLiteral("coin01=500コイン / 1回")}
            << QStringLiteral(
                   "2行目「\uFFFD \uFFFD,500,2」: \"\uFFFD \uFFFD\" は有効な数値ではありません。");
        QTest::newRow("lead byte cut off at the end")
            << QByteArray("1000,500,3\r\n\x82") << qsizetype(2) << none
            << QStringLiteral("2行目「\uFFFD」: \"\" は有効な整数ではありません。");
    }
    QTest::newRow("odd-length UTF-16")
        << utf16LE(QStringLiteral("1000,500,3")) + '\0' << qsizetype(1) << none
        << QStringLiteral("1行目「1000,500,3\uFFFD」: \"3\uFFFD\" は有効な整数ではありません。");
    QTest::newRow("UTF-16 with a lone surrogate")
        << utf16LE(QStringLiteral("1000,500,3\r\n")) + QByteArray("\x00\xD8,\x00", 4)
        << qsizetype(2) << none
        << QStringLiteral("2行目「\uFFFD,」: \"\" は有効な整数ではありません。");

    // A 10 MB line: readable when the blanks stand where blanks are allowed, and a short
    // message when the line is garbage.
    QTest::newRow("10 MB line, blanks before the level")
        << QByteArray("1000,500,") + QByteArray(10 << 20, ' ') + "3\r\n"
        << qsizetype(1)
        << QStringList{QStringLiteral("skil03=1000点 / 1回"),
                       QStringLiteral("coin03=500コイン / 1回")}
        << QString();
    QTest::newRow("10 MB line of letters") << QByteArray("1000,500,") + QByteArray(10 << 20, 'x')
                                           << qsizetype(1) << none << notInteger;
    QTest::newRow("10 MB score of digits")
        << QByteArray(10 << 20, '9') + ",500,3" << qsizetype(1) << none << notNumber;

    // A million plays, spread over the six levels in turn: 166,667 plays at levels 1 to 4,
    // 166,666 at levels 5 and 6.
    QByteArray million;
    million.reserve(16 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        million += "1000,-50,"_qba + char('1' + i % 6) + "\r\n";
    QStringList averages;
    for (int level = 1; level <= 6; ++level) {
        const int plays = level <= 4 ? 166667 : 166666;
        averages
            << QStringLiteral("skil%1=1000点 / %2回").arg(level, 2, 10, QChar(u'0')).arg(plays)
            << QStringLiteral("coin%1=-50コイン / %2回").arg(level, 2, 10, QChar(u'0')).arg(plays);
    }
    QTest::newRow("1,000,000 lines") << million << qsizetype(1000000) << averages << QString();
}

void TestBadInput::recordFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, lines);
    QFETCH(QStringList, labels);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alpha.csv"));
    writeAll(path, bytes);

    platform::LineList records;
    records.loadFromFile(path);
    QCOMPARE(records.count(), lines);

    records::SkillBuckets buckets;
    Labels texts;
    QString message;
    try {
        records::refreshSkillSummary(records, buckets, texts);
    } catch (const platform::ConversionFailure &conversion) {
        message = conversion.message();
    }
    QCOMPARE(texts.filled, labels);
    if (failure.isEmpty()) {
        QCOMPARE(message, QString());
    } else {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(failure),
                                         QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(pattern.match(message).hasMatch(), qPrintable(message.left(300)));
        QVERIFY2(message.size() <= kLongestMessage, qPrintable(QString::number(message.size())));
    }
    QCOMPARE(readAll(path), bytes); // loading and summing never write
}

void TestBadInput::characterLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("entries");
    QTest::addColumn<QByteArray>("saved"); // empty: the same bytes as loaded

    QStringList names;
    for (int i = 0; i < 100000; ++i)
        names << QStringLiteral("キャラ%1").arg(i);
    QTest::newRow("100,000 entries")
        << ansiFile(names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
        << qsizetype(100000) << QByteArray();
    QTest::newRow("empty lines") << QByteArray("Alpha\r\n\r\nBeta\r\n\r\n") << qsizetype(4)
                                 << QByteArray();
    QTest::newRow("duplicate names")
        << ansiFile(QStringLiteral("アルファ\r\nアルファ\r\nアルファ\r\n")) << qsizetype(3)
        << QByteArray();
    QTest::newRow("no final line break")
        << QByteArray("Alpha\r\nBeta") << qsizetype(2) << QByteArray("Alpha\r\nBeta\r\n");
    QTest::newRow("lone CR and LF") << QByteArray("Alpha\rBeta\nGamma") << qsizetype(3)
                                    << QByteArray("Alpha\r\nBeta\r\nGamma\r\n");
    QTest::newRow("only line breaks") << QByteArray("\r\n\r\n") << qsizetype(2) << QByteArray();
    QTest::newRow("UTF-8 with emoji")
        << QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n") << qsizetype(1) << QByteArray();
}

// The character list is read and written back as it is: no entry dropped, merged or sorted.
void TestBadInput::characterLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, entries);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("List.ls"));
    writeAll(path, bytes);
    records::CharacterListFile list = records::CharacterListFile::read(path);
    QCOMPARE(list.entries().size(), entries);
    list.write(path);
    QCOMPARE(readAll(path), saved.isEmpty() ? bytes : saved);
}

void TestBadInput::unreadableFiles_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason"); // empty: loads what the link points to

    const QString notRegular = QStringLiteral("通常のファイルではありません。");
    QTest::newRow("missing file") << "missing" << QStringLiteral("ファイルが存在しません。");
    QTest::newRow("a folder") << "folder" << QStringLiteral("フォルダーです。");
#ifndef Q_OS_WIN
    // Links, FIFOs and devices of the file system (QFile::link makes a shell shortcut on
    // Windows, which has neither FIFOs nor /dev).
    QTest::newRow("link to a file") << "link" << QString();
    QTest::newRow("link to nothing")
        << "dangling" << QStringLiteral("リンク先のファイルが存在しません。");
    // Opening these would wait for a writer for good, or read until memory runs out.
    QTest::newRow("a FIFO") << "fifo" << notRegular;
    QTest::newRow("link to a FIFO") << "link to fifo" << notRegular;
    QTest::newRow("link to /dev/zero") << "dev zero" << notRegular;
    // Opening works, but reading from offset 0 of a process's memory fails.
    QTest::newRow("read fails") << "proc mem" << QStringLiteral("入出力エラーが発生しました。");
#else
    Q_UNUSED(notRegular);
    // Another program holds the file open without sharing it, as a spreadsheet does while it
    // edits a file: the user needs to know to close that program.
    QTest::newRow("held open without sharing")
        << "held" << QStringLiteral("ファイルが他のプログラムで使用されています。");
#endif
    QTest::newRow("2 GB sparse file")
        << "sparse"
        << QStringLiteral("ファイルが大きすぎます（2,147,483,648 バイト）。読み込めるのは "
                          "268,435,456 バイトまでです。");
    QTest::newRow("256 MB and one byte")
        << "just too big"
        << QStringLiteral("ファイルが大きすぎます（268,435,457 バイト）。読み込めるのは "
                          "268,435,456 バイトまでです。");
}

// Loading fails with a message naming the file, and the list keeps what it held.
void TestBadInput::unreadableFiles()
{
    QFETCH(QString, situation);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alpha.csv"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.csv"));
    if (situation == u"folder")
        QVERIFY(QDir().mkdir(path));
    if (situation == u"link" || situation == u"dangling" || situation == u"link to fifo")
        QVERIFY(QFile::link(elsewhere, path));
    if (situation == u"link")
        writeAll(elsewhere, "5,6,2\r\n");
#ifndef Q_OS_WIN
    if (situation == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (situation == u"link to fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(elsewhere).constData(), 0600), 0);
#endif
    if (situation == u"dev zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    if (situation == u"proc mem")
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
#ifdef Q_OS_WIN
    // The other program's handle, closed when the row ends.
    std::unique_ptr<void, decltype(&CloseHandle)> held(INVALID_HANDLE_VALUE, &CloseHandle);
    if (situation == u"held") {
        writeAll(path, "5,6,2\r\n");
        held.reset(CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        QVERIFY(held.get() != INVALID_HANDLE_VALUE);
    }
#endif
    if (situation == u"sparse" || situation == u"just too big") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(situation == u"sparse" ? qint64(2) << 30 : (qint64(256) << 20) + 1));
    }

    for (const bool entries : {false, true}) {
        platform::LineList lines;
        lines.setText(QStringLiteral("1,2,3\r\n"));
        records::CharacterListFile list(QStringList{QStringLiteral("Beta")});
        try {
            if (entries)
                list = records::CharacterListFile::read(path);
            else
                lines.loadFromFile(path);
            QVERIFY(reason.isEmpty());
            QCOMPARE(entries ? list.entries().join(u'|') : lines.text(),
                     entries ? QStringLiteral("5,6,2") : QStringLiteral("5,6,2\r\n"));
        } catch (const platform::FileFailure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("ファイル \"%1\" を開けません。%2")
                                            .arg(QDir::toNativeSeparators(path), reason));
            QCOMPARE(lines.text(), QStringLiteral("1,2,3\r\n"));
            QCOMPARE(list.entries(), QStringList{QStringLiteral("Beta")});
        }
    }
}

// A file whose size on disk says less than it holds (it grows while it is read; the system's
// own files under /proc say 0) is read no further than the limit.
void TestBadInput::fileLargerThanItsSize()
{
    const QString status = QStringLiteral("/proc/self/status");
    if (QFileInfo(status).size() != 0)
        QSKIP("no /proc file that says it is empty");
    QVERIFY(platform::readTextFile(status, 4096).text.startsWith(u"Name:"));
    try {
        platform::readTextFile(status, 64);
        QFAIL("read past the limit");
    } catch (const platform::FileFailure &failure) {
        QCOMPARE(
            failure.message(),
            QStringLiteral("ファイル \"%1\" を開けません。ファイルが大きすぎます（65 バイト以上）。"
                           "読み込めるのは 64 バイトまでです。")
                .arg(QDir::toNativeSeparators(status)));
    }
}

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
