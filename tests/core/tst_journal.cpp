// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "platform/Failure.h"
#include "records/Journal.h"
#include "records/StorageLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using records::JournalEntry;
using records::PlayStamp;
using TestFiles::readAll;
using TestFiles::writeAll;

using Stamps = std::vector<std::optional<PlayStamp>>;
// Entries as the day of their stamp and their record line.
using DayEntries = QList<std::pair<int, QString>>;

// The journal's bytes, reading it back, which record line each entry belongs to, and how the
// program's own writes keep the entries with their lines.
class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void writtenExactly();
    // Qt Test runs a slot whose name ends in _data first and then its namesake once per row of the
    // table, so the two names must stay in step. A failing row doesn't keep the later rows from
    // running.
    void read_data();
    void read();
    void pathBesideRecordFile_data();
    void pathBesideRecordFile();
    void matchingRule_data();
    void matchingRule();
    void matchingFarApart();
    void editorKeepsLines_data();
    void editorKeepsLines();
    void editorKeepsLinesOfLargeFiles();
    void playAppendsOneEntry();
    void playDropsEntriesOfNoLine();
    void playKeepsAnotherProgramsLaterEntry();
    void noJournalWithoutRecordFile();
    void editRewritesByTheMapping();
    void unreadableJournalIsLeftAlone();
};

namespace {

// The moment is fixed with its offset, so the expected bytes don't depend on the clock or time
// zone of the machine. In UTC it is 03:34:56 of the same day.
const QDateTime kTokyoNoon(QDate(2027, 1, 2), QTime(12, 34, 56), Qt::OffsetFromUTC, 9 * 3600);

// The items string needs at least seven characters, read left to right: "1000001" sets items 0 and
// 6. A character other than 1 leaves its item unset.
PlayStamp stampAt(const QString &isoDateTime, const QString &items = QStringLiteral("0000000"))
{
    PlayStamp stamp;
    stamp.savedAt = QDateTime::fromString(isoDateTime, Qt::ISODate);
    for (int i = 0; i < 7; ++i)
        stamp.items[i] = items[i] == u'1';
    return stamp;
}

// Stamps told apart by the day of January 2027 they carry; 0 for a line without one.
PlayStamp day(int d)
{
    // The day is padded to two digits, as ISO dates need: 3 becomes 2027-01-03. Only 1 to 31 give
    // a valid stamp.
    return stampAt(QStringLiteral("2027-01-%1T10:00:00+09:00").arg(d, 2, 10, QLatin1Char('0')));
}

std::vector<JournalEntry> entriesOf(const DayEntries &dayAndLine)
{
    std::vector<JournalEntry> entries;
    // The order given is kept, because the matching under test depends on the order of the
    // entries.
    for (const auto &[d, line] : dayAndLine)
        entries.push_back({day(d), line});
    return entries;
}

// The day of each line's stamp, 0 for none.
QList<int> daysOf(const Stamps &stamps)
{
    QList<int> days;
    // No date has day 0, so 0 can't be mistaken for a stamp.
    for (const auto &stamp : stamps)
        days.append(stamp ? stamp->savedAt.date().day() : 0);
    return days;
}

QStringList linesOf(const QString &compact) // "a b c" -> lines a, b, c
{
    // Splitting an empty string would give one empty line, not none, so that case is taken out
    // first. Two blanks in a row do give an empty line: "a  b" becomes a, an empty line and b.
    return compact.isEmpty() ? QStringList() : compact.split(u' ');
}

// A data folder with a record file.
struct DataFolder
{
    // Only the record file is written here. A test that needs a journal writes it itself, so a
    // fresh folder stands for a game without one.
    DataFolder(const QByteArray &records = "1,1,1\r\n")
    {
        QVERIFY(dir.isValid());
        writeAll(recordFile(), records);
    }
    QString recordFile() const { return dir.filePath(QStringLiteral("Alpha.csv")); }
    QString journalFile() const { return dir.filePath(QStringLiteral("Alpha.plays")); }

    // Deletes the folder with everything in it when the struct goes out of scope, so tests share
    // no files.
    QTemporaryDir dir;
};

} // namespace

// The same bytes are checked in both directions: the entries must give them, and reading them must
// give the entries back.
void TestJournal::writtenExactly()
{
    // The stamps cover offsets east, west and at zero, two of them not whole hours, and a year
    // that needs a leading zero.
    const std::vector<JournalEntry> entries{
        {stampAt(QStringLiteral("2027-01-02T09:05:07+09:00"), QStringLiteral("1000001")),
         QStringLiteral("120000,3000,4")},
        {stampAt(QStringLiteral("2026-12-31T23:59:59-03:30"), QStringLiteral("0110000")),
         QStringLiteral("1\t2,-4000,6")},
        {stampAt(QStringLiteral("0999-07-01T00:00:00Z"), QStringLiteral("1111111")),
         QStringLiteral("ゾルプ,0,1")},
        // A byte no UTF-8 reading shows stays that byte.
        {stampAt(QStringLiteral("2027-01-02T00:00:00+05:45")),
         QStringLiteral("9") + QChar(0xDC80) + QStringLiteral(",0,1")},
    };
    // Only the first two tabs separate fields: the tab in "1\t2,-4000,6" belongs to the record
    // line. The Z of the third stamp comes out as +00:00, and the lone U+DC80 goes back to the
    // single byte 0x80.
    const QByteArray expected = "2027-01-02T09:05:07+09:00\t1000001\t120000,3000,4\r\n"
                                "2026-12-31T23:59:59-03:30\t0110000\t1\t2,-4000,6\r\n"
                                "0999-07-01T00:00:00+00:00\t1111111\t\xE3\x82\xBE\xE3\x83\xAB"
                                "\xE3\x83\x97,0,1\r\n"
                                "2027-01-02T00:00:00+05:45\t0000000\t9\x80,0,1\r\n";
    QCOMPARE(records::journalBytes(entries), expected);
    const records::JournalRead back = records::parseJournal(expected);
    QCOMPARE(back.unreadableLines, 0);
    QVERIFY(back.entries == entries);
    // QDateTime compares moments, not offsets: 12:34:56+09:00 equals 03:34:56+00:00. A lost offset
    // would pass the comparison above, so the offsets are compared on their own.
    for (std::size_t i = 0; i < entries.size(); ++i)
        QCOMPARE(back.entries[i].stamp.savedAt.offsetFromUtc(),
                 entries[i].stamp.savedAt.offsetFromUtc());
    // A moment in local time is written in the offset it has there.
    QCOMPARE(records::journalDateTime(kTokyoNoon), QStringLiteral("2027-01-02T12:34:56+09:00"));
    // The same moment held in UTC is written nine hours earlier, with the zero offset spelled out.
    QCOMPARE(records::journalDateTime(kTokyoNoon.toOffsetFromUtc(0)),
             QStringLiteral("2027-01-02T03:34:56+00:00"));
}

void TestJournal::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines"); // the record lines read
    QTest::addColumn<int>("unreadable");

    // A well-formed line without its line break, so that each row can add the break it is about.
    // Most rows below change one thing in it.
    const QByteArray good = "2027-01-02T12:00:00+09:00\t0000000\t1,2,3";
    // No bytes at all are an empty journal, not one unreadable line.
    QTest::newRow("empty") << QByteArray() << QStringList() << 0;
    QTest::newRow("one line") << good + "\r\n" << QStringList{"1,2,3"} << 0;
    QTest::newRow("no break after the last") << good << QStringList{"1,2,3"} << 0;
    QTest::newRow("lone LF") << good + "\n" + good + "\n" << QStringList{"1,2,3", "1,2,3"} << 0;
    // The three bytes are the UTF-8 byte order mark. Taken as part of the date they would make the
    // first line unreadable.
    QTest::newRow("a mark in front") << "\xEF\xBB\xBF" + good + "\r\n" << QStringList{"1,2,3"} << 0;
    // The record line may be empty as long as the tab before it is there. Without that tab the
    // line is unreadable, as the row "no record line" shows.
    QTest::newRow("an empty record line")
        << QByteArray("2027-01-02T12:00:00+09:00\t0000000\t\r\n") << QStringList{""} << 0;
    // An empty line between two others counts as unreadable, while the break that ends the last
    // line doesn't start another one.
    QTest::newRow("an empty line between") << good + "\r\n\r\n" + good + "\r\n"
                                           << QStringList{"1,2,3", "1,2,3"} << 1;
    // 2027 is not a leap year, so the date has the right form but doesn't exist.
    QTest::newRow("no such day") << QByteArray("2027-02-29T12:00:00+09:00\t0000000\t1,2,3\r\n")
                                 << QStringList() << 1;
    // ISO 8601 lets 24:00:00 stand for the end of a day and Qt's own ISO reading accepts it, so
    // the journal has to refuse it separately.
    QTest::newRow("hour 24") << QByteArray("2027-01-02T24:00:00+09:00\t0000000\t1,2,3\r\n")
                             << QStringList() << 1;
    // Without an offset the moment would depend on the time zone of whoever reads it.
    QTest::newRow("no offset") << QByteArray("2027-01-02T12:00:00\t0000000\t1,2,3\r\n")
                               << QStringList() << 1;
    // The journal writes a zero offset as +00:00 and reads it in that form only.
    QTest::newRow("Z for the offset")
        << QByteArray("2027-01-02T12:00:00Z\t0000000\t1,2,3\r\n") << QStringList() << 1;
    QTest::newRow("an item neither 0 nor 1")
        << QByteArray("2027-01-02T12:00:00+09:00\t0000002\t1,2,3\r\n") << QStringList() << 1;
    QTest::newRow("six items") << QByteArray("2027-01-02T12:00:00+09:00\t000000\t1,2,3\r\n")
                               << QStringList() << 1;
    QTest::newRow("no record line")
        << QByteArray("2027-01-02T12:00:00+09:00\t0000000\r\n") << QStringList() << 1;
    QTest::newRow("blank for the tab")
        << QByteArray("2027-01-02T12:00:00+09:00 0000000\t1,2,3\r\n") << QStringList() << 1;
    // A bad line costs only itself: of three lines the first and third are read, and the count
    // says one was not.
    QTest::newRow("a record line alone, among good ones") << good + "\r\n1,2,3\r\n" + good + "\r\n"
                                                          << QStringList{"1,2,3", "1,2,3"} << 1;
}

// Compares the record lines and the count only; that stamps survive reading is checked in
// writtenExactly.
void TestJournal::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, unreadable);

    const records::JournalRead read = records::parseJournal(bytes);
    QStringList readLines;
    for (const JournalEntry &entry : read.entries)
        readLines.append(entry.recordLine);
    QCOMPARE(readLines, lines);
    QCOMPARE(read.unreadableLines, unreadable);
}

void TestJournal::pathBesideRecordFile_data()
{
    QTest::addColumn<QString>("recordFile");
    QTest::addColumn<QString>("journalFile");

    QTest::newRow("plain") << "/p/data/Alpha.csv"
                           << "/p/data/Alpha.plays";
    // The extension is recognized in capitals too, and the rest of the name keeps its spelling.
    QTest::newRow("the spelling on disk") << "/p/data/alpha.CSV"
                                          << "/p/data/alpha.plays";
    // Only the last extension is replaced, so the .csv inside the name stays.
    QTest::newRow("a dot in the name") << "/p/data/a.csv.csv"
                                       << "/p/data/a.csv.plays";
    QTest::newRow("Japanese") << "/p/data/ゾルプ.csv"
                              << "/p/data/ゾルプ.plays";
}

void TestJournal::pathBesideRecordFile()
{
    QFETCH(QString, recordFile);
    QFETCH(QString, journalFile);
    QCOMPARE(records::journalFileFor(recordFile), journalFile);
}

// The rule the rows spell out: entries are taken in journal order, and each gets the first equal
// line after the one the previous matched entry got. An entry that finds none is passed over and
// doesn't move the place where the next search starts.
void TestJournal::matchingRule_data()
{
    QTest::addColumn<QString>("recordLines");
    QTest::addColumn<DayEntries>("entries");
    QTest::addColumn<QList<int>>("days"); // per record line, 0 for none

    using E = DayEntries;
    QTest::newRow("one each") << "a b c" << E{{1, "a"}, {2, "b"}, {3, "c"}} << QList{1, 2, 3};
    QTest::newRow("no journal") << "a b" << E{} << QList{0, 0};
    QTest::newRow("a typed line between") << "a x b" << E{{1, "a"}, {2, "b"}} << QList{1, 0, 2};
    QTest::newRow("original plays before") << "x y a" << E{{1, "a"}} << QList{0, 0, 1};
    // Entry b finds no line. The search for c still starts right after a, so c gets its stamp.
    QTest::newRow("line gone: entry belongs to none")
        << "a c" << E{{1, "a"}, {2, "b"}, {3, "c"}} << QList{1, 3};
    // Entry b takes the second line. The only a lies before it, and the search doesn't go back, so
    // entry 2 gets nothing.
    QTest::newRow("none left for it after the previous")
        << "a b" << E{{1, "b"}, {2, "a"}} << QList{0, 1};
    QTest::newRow("equal lines in order") << "a a a" << E{{1, "a"}, {2, "a"}} << QList{1, 2, 0};
    // Entry b takes index 1, so a can only have index 2. The a at index 0 stays without a stamp
    // although its text is equal.
    QTest::newRow("equal lines: first free one taken")
        << "a b a" << E{{1, "b"}, {2, "a"}} << QList{0, 1, 2};
    QTest::newRow("more entries than equal lines")
        << "a a" << E{{1, "a"}, {2, "a"}, {3, "a"}} << QList{1, 2};
    QTest::newRow("an empty line") << "a  b" << E{{1, ""}, {2, "b"}} << QList{0, 1, 2};
    // The result has one place per record line, so without lines it is empty, whatever the journal
    // holds.
    QTest::newRow("record file emptied") << "" << E{{1, "a"}} << QList<int>{};
}

void TestJournal::matchingRule()
{
    QFETCH(QString, recordLines);
    QFETCH(DayEntries, entries);
    QFETCH(QList<int>, days);
    QCOMPARE(daysOf(records::stampPlays(linesOf(recordLines), entriesOf(entries))), days);
}

void TestJournal::matchingFarApart()
{
    // Lines far behind the previous entry's line are found as near ones are, the first equal
    // one after it.
    QStringList lines;
    // The texts repeat every 100 lines: "7,0,1" stands at 7, 107, 207, 307 and 407.
    for (int i = 0; i < 500; ++i)
        lines.append(QString::number(i % 100) + QStringLiteral(",0,1"));
    const auto stamps = records::stampPlays(
        lines, entriesOf({{1, "5,0,1"}, {2, "99,0,1"}, {3, "7,0,1"}, {4, "7,0,1"}, {5, "x"}}));
    QList<int> expected(500, 0);
    expected[5] = 1;
    expected[99] = 2;
    expected[107] = 3;
    expected[207] = 4;
    QCOMPARE(daysOf(stamps), expected);
}

// Unlike the matching of entries, this comparison also finds lines that changed their order. Each
// loaded line is given out at most once.
void TestJournal::editorKeepsLines_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QList<int>>("kept"); // per saved line the loaded one, -1 for none

    QTest::newRow("unchanged") << "a b c"
                               << "a b c" << QList{0, 1, 2};
    QTest::newRow("one deleted") << "a b c"
                                 << "a c" << QList{0, 2};
    QTest::newRow("all deleted") << "a b c"
                                 << "" << QList<int>{};
    // Lines are compared by exact text, so a change of case already makes B a new line.
    QTest::newRow("one edited") << "a b c"
                                << "a B c" << QList{0, -1, 2};
    QTest::newRow("one typed") << "a b"
                               << "a x b y" << QList{0, -1, 1, -1};
    QTest::newRow("moved up") << "a b c d"
                              << "d a b c" << QList{3, 0, 1, 2};
    QTest::newRow("moved down") << "a b c d"
                                << "b c d a" << QList{1, 2, 3, 0};
    QTest::newRow("two swapped") << "a b"
                                 << "b a" << QList{1, 0};
    // Equal lines can't be told apart, so the first ones count as kept, whichever was deleted.
    QTest::newRow("equal lines, one deleted") << "a a a"
                                              << "a a" << QList{0, 1};
    // The only loaded a is used up by the first saved one, so the second counts as typed.
    QTest::newRow("equal line typed") << "a b"
                                      << "a b a" << QList{0, 1, -1};
    QTest::newRow("moved and edited") << "a b c"
                                      << "c a B" << QList{2, 0, -1};
    QTest::newRow("typed into an empty file") << ""
                                              << "x y" << QList{-1, -1};
}

void TestJournal::editorKeepsLines()
{
    QFETCH(QString, loaded);
    QFETCH(QString, saved);
    QFETCH(QList<int>, kept);
    QList<int> found;
    // An index is turned into a plain number, and a missing one into -1, which no index can be.
    for (const auto &line : records::keptLines(linesOf(loaded), linesOf(saved)))
        found.append(line ? int(*line) : -1);
    QCOMPARE(found, kept);
}

void TestJournal::editorKeepsLinesOfLargeFiles()
{
    // Too many changed lines for a table of every pair: the lines found once on each side lead.
    QStringList loaded;
    // All 6000 lines differ, so each has exactly one possible partner.
    for (int i = 0; i < 6000; ++i)
        loaded.append(QString::number(i) + QStringLiteral(",0,1"));
    QStringList saved = loaded;
    saved.removeAt(5000);
    saved.move(3000, 10); // a line moved far up
    saved[1] = QStringLiteral("edited");
    saved.removeAt(0);
    saved.insert(1000, QStringLiteral("typed"));
    const auto kept = records::keptLines(loaded, saved);
    QCOMPARE(qsizetype(kept.size()), saved.size());
    qsizetype withoutLine = 0;
    for (qsizetype j = 0; j < saved.size(); ++j) {
        if (!kept[j]) {
            ++withoutLine;
            continue;
        }
        // Whatever loaded line is named must have the same text as the saved one.
        QCOMPARE(loaded[*kept[j]], saved[j]);
    }
    QCOMPARE(withoutLine, 2); // "edited" and "typed"
    // The moved line must be found too, not only those that kept their order.
    QCOMPARE(kept[9], std::optional<qsizetype>(3000));
}

void TestJournal::playAppendsOneEntry()
{
    DataFolder folder("1,1,1\r\n2,2,2\r\n3,3,3\r\n");
    // Only the middle line has an entry. The first stands for a play without a stamp and must not
    // get one made up.
    writeAll(folder.journalFile(), "2027-01-01T08:00:00+09:00\t0000000\t2,2,2\r\n");
    PlayStamp stamp;
    stamp.savedAt = kTokyoNoon;
    stamp.items = {true, false, false, true, false, true, false};
    // The stamp belongs to the last of the lines passed, here 3,3,3; the lines before it are the
    // older plays.
    records::addPlayToJournal(folder.recordFile(), {"1,1,1", "2,2,2", "3,3,3"}, stamp);
    QCOMPARE(readAll(folder.journalFile()), "2027-01-01T08:00:00+09:00\t0000000\t2,2,2\r\n"
                                            "2027-01-02T12:34:56+09:00\t1001010\t3,3,3\r\n");
    // A first journal.
    DataFolder fresh;
    records::addPlayToJournal(fresh.recordFile(), {"1,1,1"}, stamp);
    QCOMPARE(readAll(fresh.journalFile()), "2027-01-02T12:34:56+09:00\t1001010\t1,1,1\r\n");
    // The lock file must not stay behind once the journal is written.
    QVERIFY(!QFile::exists(records::lockFileFor(fresh.journalFile())));
}

void TestJournal::playDropsEntriesOfNoLine()
{
    // Another program changed the record file: the entries of the lines it took out would take
    // the new play's line for theirs, older ones first; they go as the play is written.
    DataFolder folder("9,9,9\r\n5,5,5\r\n");
    writeAll(folder.journalFile(), "2026-12-01T08:00:00+09:00\t0000000\t5,5,5\r\n"
                                   "garbage\r\n"
                                   "2026-12-02T08:00:00+09:00\t0000000\t9,9,9\r\n");
    PlayStamp stamp{kTokyoNoon, {}};
    // The last line is the new play's, so only 9,9,9 is left for older entries. The old 5,5,5 and
    // the unreadable line find no place before it and are dropped.
    records::addPlayToJournal(folder.recordFile(), {"9,9,9", "5,5,5"}, stamp);
    QCOMPARE(readAll(folder.journalFile()), "2026-12-02T08:00:00+09:00\t0000000\t9,9,9\r\n"
                                            "2027-01-02T12:34:56+09:00\t0000000\t5,5,5\r\n");
}

void TestJournal::playKeepsAnotherProgramsLaterEntry()
{
    // Two programs record at once: this one saved 3,3,3, the other then 4,4,4 behind it and
    // wrote its entry first. Both entries stay, in the lines' order.
    DataFolder folder("1,1,1\r\n3,3,3\r\n4,4,4\r\n");
    writeAll(folder.journalFile(), "2027-01-02T12:34:57+09:00\t0000001\t4,4,4\r\n");
    // The lines passed end at 3,3,3, as this program knows them, while the file on disk already
    // has 4,4,4 as well.
    records::addPlayToJournal(folder.recordFile(), {"1,1,1", "3,3,3"}, PlayStamp{kTokyoNoon, {}});
    // Put at the end, the new entry would lose its line: the entry for 4,4,4 would match first,
    // and 3,3,3 lies before that line.
    QCOMPARE(readAll(folder.journalFile()), "2027-01-02T12:34:56+09:00\t0000000\t3,3,3\r\n"
                                            "2027-01-02T12:34:57+09:00\t0000001\t4,4,4\r\n");
}

void TestJournal::noJournalWithoutRecordFile()
{
    QTemporaryDir dir;
    const QString recordFile = dir.filePath(QStringLiteral("Alpha.csv"));
    records::addPlayToJournal(recordFile, {"1,1,1"}, PlayStamp{kTokyoNoon, {}});
    records::carryJournalOverEdit(recordFile, {}, {"1,1,1"});
    // Hidden entries are listed too, so a leftover lock or temporary file would also fail the
    // test.
    QVERIFY(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                .isEmpty());
    // Nor is one made by an edit where there was none.
    DataFolder folder;
    records::carryJournalOverEdit(folder.recordFile(), {"1,1,1"}, {"2,2,2", "1,1,1"});
    QVERIFY(!QFile::exists(folder.journalFile()));
}

void TestJournal::editRewritesByTheMapping()
{
    DataFolder folder;
    // Each entry has its own day and its own item set, so a stamp that ended up with the wrong
    // line would show in the bytes.
    writeAll(folder.journalFile(), "2027-01-01T08:00:00+09:00\t1000000\ta\r\n"
                                   "2027-01-02T08:00:00+09:00\t0100000\tb\r\n"
                                   "2027-01-03T08:00:00+09:00\t0010000\tc\r\n"
                                   "2027-01-04T08:00:00+09:00\t0001000\td\r\n");
    // "x" is an original play; b is edited, d moves up, y is typed.
    records::carryJournalOverEdit(folder.recordFile(), linesOf("x a b c d"),
                                  linesOf("d x a B y c"));
    // The entries follow the order of the saved lines: d, a, c. The entry of b goes because B
    // counts as a new line, and x and y get none. The record file still holds 1,1,1 here, so the
    // result comes from the two lists passed.
    QCOMPARE(readAll(folder.journalFile()), "2027-01-04T08:00:00+09:00\t0001000\td\r\n"
                                            "2027-01-01T08:00:00+09:00\t1000000\ta\r\n"
                                            "2027-01-03T08:00:00+09:00\t0010000\tc\r\n");
    // Every line deleted: the journal is empty, not gone.
    records::carryJournalOverEdit(folder.recordFile(), linesOf("d x a B y c"), {});
    QCOMPARE(readAll(folder.journalFile()), QByteArray());
}

void TestJournal::unreadableJournalIsLeftAlone()
{
    DataFolder folder;
    // A folder in the journal's place can't be opened as a file, which makes the failure
    // repeatable without changing permissions.
    QVERIFY(QDir(folder.dir.path()).mkdir(QStringLiteral("Alpha.plays")));
    // Reading alone reports the plain file failure; the two flows below turn it into a
    // JournalFailure with a message of its own.
    QVERIFY_THROWS_EXCEPTION(platform::FileFailure, records::readJournal(folder.journalFile()));
    const QString shown = QDir::toNativeSeparators(folder.journalFile());
    // Flow 0 records a play, flow 1 saves an edit. Both must fail with the same message.
    for (int flow = 0; flow < 2; ++flow) {
        try {
            if (flow == 0)
                records::addPlayToJournal(folder.recordFile(), {"1,1,1", "2,2,2"},
                                          PlayStamp{kTokyoNoon, {}});
            else
                records::carryJournalOverEdit(folder.recordFile(), {"1,1,1"}, {"1,1,1", "2,2,2"});
            // Returning normally would hide from the user that the journal was not written.
            QFAIL("no failure");
        } catch (const records::JournalFailure &failure) {
            // The message first says that the record itself was saved, then that the stamp was
            // not, and why.
            QCOMPARE(failure.message(),
                     QStringLiteral("記録は保存しましたが、プレイの日時と使用アイテムを記録"
                                    "できませんでした。ファイル \"%1\" を開けません。"
                                    "フォルダーです。")
                         .arg(shown));
        }
    }
    // Neither flow may have replaced the folder with a new journal.
    QVERIFY(QFileInfo(folder.journalFile()).isDir());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
