// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"
#include "TestHome.h"
#include "TestPlatform.h"
#include "platform/Failure.h"
#include "platform/ProgramPaths.h"
#include "records/CharacterBook.h"
#include "records/StorageLayout.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using records::CharacterBook;
using TestFiles::kMissing;
using TestFiles::readAll;
using TestFiles::writeAll;

// The flows behind the windows, without any window: what each reads and writes, what it reports,
// and where a failure stops it.
class TestCharacterBook : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, init() before each test row and cleanupTestCase() once at
    // the end. The home folder therefore lasts for the whole run, while the book and the files are
    // new for each row.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listOrder();
    void listAtStart_data();
    void listAtStart();
    void listAtStartUnreadable();
    void openCharacter_data();
    void openCharacter();
    void firstPlay_data();
    void firstPlay();
    void firstPlayRefused_data();
    void firstPlayRefused();
    void playOverRecords_data();
    void playOverRecords();
    void recordPlay_data();
    void recordPlay();
    void recordPlayFailures_data();
    void recordPlayFailures();
    void afterPlay_data();
    void afterPlay();
    void deleteCharacter_data();
    void deleteCharacter();
    void editedText_data();
    void editedText();

private:
    // All test files live in the folder "program" of the test home, the same folder init() names
    // as the program's own.
    QString path(const QString &relative) const { return m_home->filePath("program/" + relative); }
    QByteArray read(const QString &relative) const { return readAll(path(relative)); }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        writeAll(path(relative), bytes);
    }
    // A folder where the file should be: it exists and cannot be read as one.
    void block(const QString &relative) const { QVERIFY(QDir().mkpath(path(relative))); }

    // Declared before the book, so that even without cleanupTestCase() the book is destroyed first
    // and the folder it works in last.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<CharacterBook> m_book;
    QStringList m_reported; // what the book reported, in order
    // Kept apart from m_reported, so that the expected reports list only what happens to the list
    // and the files. Level n is at index n - 1.
    QStringList m_scores;   // the summary's score texts, levels 1 to 6
};

namespace {

// The class of the failure a flow throws, or empty when it throws none.
template <typename Flow> QString failureOf(Flow &&flow)
{
    // Turns the thrown class into a text that a data row can state. An exception of any other
    // class passes through, so it cannot be mistaken for a flow that succeeded.
    try {
        flow();
    } catch (const records::CharacterNameRefused &) {
        return QStringLiteral("CharacterNameRefused");
    } catch (const platform::ConversionFailure &) {
        return QStringLiteral("ConversionFailure");
    } catch (const platform::FileFailure &) {
        return QStringLiteral("FileFailure");
    }
    return {};
}

} // namespace

// Lets the item choices be stored in a QVariant, which the data columns and QFETCH need.
Q_DECLARE_METATYPE(records::UsedItems)

void TestCharacterBook::initTestCase()
{
    m_home = std::make_unique<TestHome>();
}

// Gives each row an empty program folder, a new book and empty reports, so that no row depends on
// what the one before it left.
void TestCharacterBook::init()
{
    // Removing whole folders also clears what rows put in place of something else: a folder named
    // List.ls, or a plain file named Trash.
    QDir(m_home->filePath(".local")).removeRecursively();
    QDir(m_home->filePath("program")).removeRecursively();
    QVERIFY(QDir().mkpath(m_home->filePath(".local/share")));
    QVERIFY(QDir().mkpath(path("data")));
    // Set before the book is made, so the book finds this folder whether it asks for the path when
    // constructed or later.
    platform::setProgramFileForTesting(path("ZorpZorpCounter"));

    // Replacing the book destroys the previous one together with its connections, so each signal
    // is connected exactly once again below.
    m_book = std::make_unique<CharacterBook>();
    m_reported.clear();
    m_scores = QStringList(records::kSkillLevels, QString());
    CharacterBook *book = m_book.get();
    // The selection is noted only when it is to be cleared, as in "shown a|b clear" after a
    // deletion, against plain "shown b|A|a" at the start.
    connect(book, &CharacterBook::listShown, this,
            [this](const QStringList &entries, CharacterBook::Selection selection) {
                m_reported.append("shown " + entries.join(u'|') +
                                  (selection == CharacterBook::Selection::Clear ? " clear" : ""));
            });
    connect(book, &CharacterBook::listSorted, this, [this](const QStringList &entries) {
        m_reported.append("sorted " + entries.join(u'|'));
    });
    // The name is filled in last. A percent sign with a digit in it would otherwise be taken for a
    // place to fill by the next arg().
    connect(book, &CharacterBook::entryAdded, this, [this](qsizetype row, const QString &name) {
        m_reported.append(QStringLiteral("added %1 %2").arg(row).arg(name));
    });
    // Only the file name is kept, because the folder before it belongs to the test home and is not
    // known to the data rows.
    connect(book, &CharacterBook::recordFileSaved, this, [this](const QString &file) {
        m_reported.append("saved " + QFileInfo(file).fileName());
    });
    connect(book, &CharacterBook::recordFileDeletedForGood, this,
            [this] { m_reported.append(QStringLiteral("deleted for good")); });
    connect(book, &CharacterBook::scoreTextChanged, this,
            [this](int level, const QString &text) { m_scores[level - 1] = text; });
}

void TestCharacterBook::cleanupTestCase()
{
    // The book goes before the home folder, so that it is not left working with paths that no
    // longer exist.
    m_book.reset();
    platform::setProgramFileForTesting(QString());
    m_home.reset();
}

// Unsorted, entries stay where they come; once sorted, they stand in order with equal names in
// the order they had, and an added name goes after its equals.
void TestCharacterBook::listOrder()
{
    records::CharacterList list;
    list.addEntry(QStringLiteral("b"));
    list.addEntry(QStringLiteral("a"));
    list.addEntry(QStringLiteral("B"));
    QCOMPARE(list.entries(), (QStringList{"b", "a", "B"}));
    QVERIFY(!list.isSorted());

    // "b" and "B" count as equal here and keep the order in which they were added, so the sort has
    // to be stable.
    list.turnSortingOn();
    QCOMPARE(list.entries(), (QStringList{"a", "b", "B"}));
    // addEntry() returns the row taken. "b" goes after a, b and B, to row 3; "A" then goes after
    // its equal "a", to row 1, and pushes the rest down.
    QCOMPARE(list.addEntry(QStringLiteral("b")), 3);
    QCOMPARE(list.addEntry(QStringLiteral("A")), 1);
    QCOMPARE(list.entries(), (QStringList{"a", "A", "b", "B", "b"}));

    // Showing another list replaces all entries but leaves sorting on: "d", "B" comes out as "B",
    // "d".
    list.showList(records::CharacterListFile(QStringList{"d", "B"}));
    QCOMPARE(list.entries(), (QStringList{"B", "d"}));
    for (const char *name : {"c", "a", "b", "E"})
        list.addEntry(QString::fromLatin1(name));
    // "b" stands after "B" because it was added later, not because of its case. In listOrder's
    // first list the two stood the other way round.
    QCOMPARE(list.entries(), (QStringList{"a", "B", "b", "c", "d", "E"}));
    // A kana variant is a name of its own, placed by its own order, not after its look-alike.
    list.addEntry(QStringLiteral("カ"));
    list.addEntry(QStringLiteral("か"));
    list.addEntry(QStringLiteral("ｶ"));
    // The six Latin names fill rows 0 to 5. If the three kana forms counted as equals, they would
    // stand in the order added, with "カ" first.
    QCOMPARE(list.entries().mid(6), (QStringList{"か", "カ", "ｶ"}));
}

void TestCharacterBook::listAtStart_data()
{
    QTest::addColumn<QByteArray>("file"); // kMissing for none
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("reported");

    QTest::newRow("no list file") << kMissing << QStringList() << QStringList();
    // Two reports are expected: the entries as the file has them, then the sorted ones. "A" stays
    // before "a" because the file has it first.
    QTest::newRow("sorted, equal names in file order")
        << QByteArray("b\r\nA\r\na\r\n") << QStringList{"A", "a", "b"}
        << QStringList{"shown b|A|a", "sorted A|a|b"};
}

void TestCharacterBook::listAtStart()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, reported);

    // Without a list file nothing is written, which is a state of its own: no failure, no entries
    // and no report.
    if (file != kMissing)
        write("List.ls", file);
    m_book->loadList();
    QCOMPARE(m_book->list().entries(), entries);
    // Only a list that was read gets sorted. Without a file the list stays unsorted.
    QCOMPARE(m_book->list().isSorted(), !entries.isEmpty());
    QCOMPARE(m_reported, reported);
    // Sorting changes only what is shown. Loading does not write the new order back, nor create a
    // file that was missing.
    QCOMPARE(read("List.ls"), file);
}

// A list file that is there but cannot be read stops the start's reading, and the list stays
// empty and unsorted.
void TestCharacterBook::listAtStartUnreadable()
{
    if (TestPlatform::runningUnderWine())
        QSKIP("the window tests hold the file open without sharing there");
    // Opening works, but reading from offset 0 of a process's memory fails with EIO.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path("List.ls")));
    // A missing file simply means no list yet, but one that exists and cannot be read has to be
    // told apart from that. Taking it for an empty list could lead to its names being written
    // over.
    QVERIFY_THROWS_EXCEPTION(platform::FileFailure, m_book->loadList());
    QVERIFY(m_book->list().entries().isEmpty());
    QVERIFY(!m_book->list().isSorted());
}

void TestCharacterBook::openCharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file"); // of data/<name>.csv; kMissing for none
    QTest::addColumn<QString>("failure"); // the class thrown, or empty
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("scores");

    const QString none;
    // Level 3 adds up to 1000000 + 1200000 + 1100001 = 3300001, which over 3 plays is 1100000.33
    // and shows as 1100000. Level 2 has the single score 20.
    QTest::newRow("records summed per level")
        << "a" << QByteArray("1000000,1500,3\r\n1200000,-200,3\r\n1100001,900,3\r\n20,2,2\r\n")
        << none << 4 << QStringList{"", "20点 / 1回", "1100000点 / 3回", "", "", ""};
    // The five points belong to "k", opened before. The record lines are emptied, but the summary
    // is not touched when the file cannot be read.
    QTest::newRow("no record file: no lines, summary kept")
        << "a" << kMissing << "FileFailure" << 0 << QStringList{"5点 / 1回", "", "", "", "", ""};
    // Both lines are kept in the book although the second does not convert. The labels end up
    // empty: the old text of level 1 is gone, and the sum of the good first line is not shown.
    QTest::newRow("a line that does not convert: read, summed up to it")
        << "a" << QByteArray("10,1,2\r\nx,1,2\r\n") << "ConversionFailure" << 2
        << QStringList{"", "", "", "", "", ""};
    // Refused by its name alone, with its own failure class, and with the same effect on lines and
    // summary as a missing file.
    QTest::newRow("a name no record file can have")
        << ".." << kMissing << "CharacterNameRefused" << 0
        << QStringList{"5点 / 1回", "", "", "", "", ""};
}

void TestCharacterBook::openCharacter()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, failure);
    QFETCH(int, lines);
    QFETCH(QStringList, scores);

    // Another character is opened first, so the checks can tell an emptied or kept state from one
    // that was never filled.
    write("data/k.csv", "5,0,1\r\n");
    m_book->openCharacter(QStringLiteral("k"));
    QCOMPARE(m_book->recordLines().count(), 1);
    if (file != kMissing)
        write("data/" + name + ".csv", file);

    // The checks after this line run for failing rows too, since what a failed opening leaves
    // behind is part of what is tested.
    const QString thrown = failureOf([&] { m_book->openCharacter(name); });
    QCOMPARE(thrown, failure);
    QCOMPARE(m_book->recordLines().count(), lines);
    QCOMPARE(m_scores, scores);
    if (failure.isEmpty()) {
        // Buckets are indexed from 0, so [2] holds the three plays of level 3. [0] would still
        // hold the play of "k" if the buckets were not emptied first.
        QCOMPARE(m_book->skillBuckets()[2].count(), 3);
        QCOMPARE(m_book->skillBuckets()[0].count(), 0);
    }
}

void TestCharacterBook::firstPlay_data()
{
    QTest::addColumn<QByteArray>("listBefore"); // kMissing for none
    QTest::addColumn<bool>("played");           // whether the item form records the play
    QTest::addColumn<QByteArray>("listDuring");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("no list yet, played")
        << kMissing << true << QByteArray("Zed\r\n") << QByteArray("Zed\r\n") << QStringList{"Zed"};
    // The list file is removed again, not left behind empty: a missing file stays missing after a
    // play that was not recorded.
    QTest::newRow("no list yet, not played: no list again")
        << kMissing << false << QByteArray("Zed\r\n") << kMissing << QStringList();
    // Adding the name writes the whole list in the shown order, so "b", "a" in the file becomes
    // "a", "b" followed by the new "Zed".
    QTest::newRow("listed in order, played")
        << QByteArray("b\r\na\r\n") << true << QByteArray("a\r\nb\r\nZed\r\n")
        << QByteArray("a\r\nb\r\nZed\r\n") << QStringList{"a", "b", "Zed"};
    // Taking the name off by rewriting the list would give sorted lines with a final line break.
    // The file has to return to "b\r\na" byte for byte, while the shown entries stay sorted.
    QTest::newRow("not played: the list's own bytes again")
        << QByteArray("b\r\na") << false << QByteArray("a\r\nb\r\nZed\r\n") << QByteArray("b\r\na")
        << QStringList{"a", "b"};
    // A name that was listed before the play stays listed even when nothing is recorded, because
    // this play did not add it.
    QTest::newRow("already listed: the list is not written")
        << QByteArray("Zed\r\n") << false << QByteArray("Zed\r\n") << QByteArray("Zed\r\n")
        << QStringList{"Zed"};
}

// A character without a record file is listed before the item form opens, and taken off the
// list again when no play is recorded.
void TestCharacterBook::firstPlay()
{
    QFETCH(QByteArray, listBefore);
    QFETCH(bool, played);
    QFETCH(QByteArray, listDuring);
    QFETCH(QByteArray, listAfter);
    QFETCH(QStringList, entries);

    if (listBefore != kMissing)
        write("List.ls", listBefore);
    // Leaves one record line in the book. The count of 0 seen inside the item form then proves
    // that starting a play for "Zed" emptied the lines.
    write("data/k.csv", "5,0,1\r\n");
    m_book->openCharacter(QStringLiteral("k"));

    bool asked = false;
    QByteArray during;
    // No real count is -1, so this value would show that the item form was never opened.
    qsizetype linesDuring = -1;
    // The second argument is the question whether to record over existing plays, the third stands
    // for the item form. The play is recorded while startPlay() is still running; after the form
    // returns, startPlay() settles whether the new name stays on the list.
    m_book->startPlay(
        QStringLiteral("Zed"), [&] { return asked = true; },
        [&] {
            during = read("List.ls");
            linesDuring = m_book->recordLines().count();
            if (played)
                m_book->recordPlay({"Zed", "300", "2000", "3"}, {});
        });
    // Without a record file there is nothing to record over, so the question is not put.
    QVERIFY(!asked);
    QCOMPARE(during, listDuring);
    QCOMPARE(linesDuring, 0);
    QCOMPARE(read("List.ls"), listAfter);
    QCOMPARE(m_book->list().entries(), entries);
    // loadList() was not called in this test, so starting a play reads and sorts the list by
    // itself.
    QVERIFY(m_book->list().isSorted());
    QCOMPARE(read("data/Zed.csv"), played ? QByteArray("300,2000,3\r\n") : kMissing);
}

void TestCharacterBook::firstPlayRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listUnreadable");
    QTest::addColumn<QString>("failure");

    // The two refusals come from different places: one from the list file, which is a folder here,
    // the other from the name, with no obstacle among the files.
    QTest::newRow("list cannot be read") << "Zed" << true << "FileFailure";
    QTest::newRow("a name no record file can have") << "a/b" << false << "CharacterNameRefused";
}

// Refused before anything is written: no item form, no list, no record file.
void TestCharacterBook::firstPlayRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, listUnreadable);
    QFETCH(QString, failure);

    if (listUnreadable)
        block("List.ls");
    // The question would be answered with yes, so a form that stays closed is due to the failure
    // and not to the answer.
    bool chosen = false;
    const QString thrown = failureOf([&] {
        m_book->startPlay(
            name, [] { return true; }, [&] { chosen = true; });
    });
    QCOMPARE(thrown, failure);
    QVERIFY(!chosen);
    QVERIFY(m_book->list().entries().isEmpty());
    // All kinds of entries are listed, so a leftover temporary file or folder would be noticed as
    // well as a record file.
    QCOMPARE(QDir(path("data")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(QFileInfo(path("List.ls")).isDir(), listUnreadable);
}

void TestCharacterBook::playOverRecords_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("recorded over") << true;
    QTest::newRow("not recorded over") << false;
}

// A character with records is recorded over only once the user says so; the record lines are
// then read afresh, and otherwise left as they were.
void TestCharacterBook::playOverRecords()
{
    QFETCH(bool, yes);

    write("data/b.csv", "10,1,1\r\n");
    m_book->openCharacter(QStringLiteral("b"));
    // The second line appears only after the file was opened. Two lines in the book mean it was
    // read again, one means the earlier lines were kept.
    write("data/b.csv", "10,1,1\r\n20,2,2\r\n"); // by another program

    int asked = 0;
    qsizetype linesDuring = -1;
    m_book->startPlay(
        QStringLiteral("b"),
        [&] {
            ++asked;
            return yes;
        },
        [&] { linesDuring = m_book->recordLines().count(); });
    QCOMPARE(asked, 1);
    // After a no the item form is not opened, so the count keeps its starting value of -1.
    QCOMPARE(linesDuring, yes ? 2 : -1);
    QCOMPARE(m_book->recordLines().count(), yes ? 2 : 1);
    // A character that already has a record file is not put on the list at this point, so no list
    // file comes into being.
    QCOMPARE(read("List.ls"), kMissing);
    // Starting a play changes no records by itself. Only recordPlay(), which this form does not
    // call, adds a line.
    QCOMPARE(read("data/b.csv"), QByteArray("10,1,1\r\n20,2,2\r\n"));
}

void TestCharacterBook::recordPlay_data()
{
    QTest::addColumn<QByteArray>("before");    // kMissing for none
    QTest::addColumn<QByteArray>("changedTo"); // by another program after opening; or empty
    QTest::addColumn<QString>("coins");
    QTest::addColumn<records::UsedItems>("used");
    QTest::addColumn<QByteArray>("after");

    const records::UsedItems none{};
    records::UsedItems all{};
    all.fill(true); // 7000 coins
    // The first and the fourth item together cost 1500 coins, so 2000 earned coins are recorded as
    // 500. The line holds score, coins and level.
    QTest::newRow("first play, two items")
        << kMissing << QByteArray() << "2000"
        << records::UsedItems{true, false, false, true, false, false, false}
        << QByteArray("300,500,3\r\n");
    QTest::newRow("appended") << QByteArray("10,1,1\r\n") << QByteArray() << "2000" << none
                              << QByteArray("10,1,1\r\n300,2000,3\r\n");
    // The missing line break is added between the old and the new line but not at the end, so the
    // file keeps its own style of ending.
    QTest::newRow("file without a final line break: none after the play either")
        << QByteArray("10,1,1") << QByteArray() << "2000" << none
        << QByteArray("10,1,1\r\n300,2000,3");
    // The book still holds "10,1,1" from opening. The play goes after the line now in the file, so
    // the other program's change is not lost. That line's level 9 does not prevent the recording.
    QTest::newRow("onto what another program wrote since")
        << QByteArray("10,1,1\r\n") << QByteArray("99,9,9\r\n") << "2000" << none
        << QByteArray("99,9,9\r\n300,2000,3\r\n");
    // -2147483648 - 7000 = -2147490648 no longer fits 32 bits. The cost has to be taken off in a
    // wider type, or the result would wrap around.
    QTest::newRow("coins at the 32-bit limit, every item")
        << kMissing << QByteArray() << "-2147483648" << all << QByteArray("300,-2147490648,3\r\n");
}

void TestCharacterBook::recordPlay()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, changedTo);
    QFETCH(QString, coins);
    QFETCH(records::UsedItems, used);
    QFETCH(QByteArray, after);

    // In rows without a file the character is not opened first, so recordPlay() also has to work
    // on a book that holds no lines.
    if (before != kMissing) {
        write("data/b.csv", before);
        m_book->openCharacter(QStringLiteral("b"));
    }
    if (!changedTo.isEmpty())
        write("data/b.csv", changedTo);

    // The texts are name, score, coins and level, as typed. The result tells whether the record
    // file existed before this play.
    const bool existed = m_book->recordPlay({"b", "300", coins, "3"}, used);
    QCOMPARE(existed, before != kMissing);
    QCOMPARE(read("data/b.csv"), after);
    // The lines in the book have to match the file exactly, including whether the last one ends in
    // a line break.
    QCOMPARE(m_book->recordLines().text().toUtf8(), after);
}

void TestCharacterBook::recordPlayFailures_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("cause"); // "", "no data folder", "read-only"
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("lines"); // the record lines afterwards

    const QByteArray before("10,1,1\r\n");
    // Written as it is, the comma would split the score into two fields and shift coins and level,
    // so the text has to be refused before it reaches the file.
    QTest::newRow("score with a comma") << "1,000"
                                        << "1"
                                        << ""
                                        << "ConversionFailure" << before;
    QTest::newRow("score not a number") << "abc"
                                        << "1"
                                        << ""
                                        << "ConversionFailure" << before;
    QTest::newRow("coins not a number") << "1"
                                        << "12x"
                                        << ""
                                        << "ConversionFailure" << before;
    // The lines had been read afresh from the folder, which had no file any more.
    QTest::newRow("data folder gone") << "1"
                                      << "1"
                                      << "no data folder"
                                      << "FileFailure" << QByteArray();
    // Here the file can be read but not written, so the failure comes after the new line was made.
    // The book must not keep that line.
    QTest::newRow("record file read-only") << "1"
                                           << "1"
                                           << "read-only"
                                           << "FileFailure" << before;
}

// Nothing is written, and the record lines stay as they were: recording again records once.
void TestCharacterBook::recordPlayFailures()
{
    QFETCH(QString, score);
    QFETCH(QString, coins);
    QFETCH(QString, cause);
    QFETCH(QString, failure);
    QFETCH(QByteArray, lines);

    const QByteArray before("10,1,1\r\n");
    write("data/b.csv", before);
    m_book->openCharacter(QStringLiteral("b"));
    if (cause == u"no data folder") {
        // Done after opening, so the book holds one line while its file has vanished.
        QVERIFY(QDir(path("data")).removeRecursively());
    } else if (cause == u"read-only") {
        QVERIFY(QFile::setPermissions(path("data/b.csv"), QFile::ReadOwner));
    }

    const QString thrown = failureOf([&] { m_book->recordPlay({"b", score, coins, "1"}, {}); });
    // Makes the file writable again so that it can be removed before the next row, which Windows
    // refuses for read-only files. The result is ignored because one row has no file left.
    QFile::setPermissions(path("data/b.csv"), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(thrown, failure);
    QCOMPARE(m_book->recordLines().text().toUtf8(), lines);
    // A failed play must not bring a deleted record file back, not even an empty one.
    QCOMPARE(read("data/b.csv"), cause == u"no data folder" ? kMissing : before);
}

void TestCharacterBook::afterPlay_data()
{
    QTest::addColumn<QByteArray>("list"); // kMissing for a folder in its place
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<QString>("level3");

    QTest::newRow("name added to the list")
        << QByteArray("a\r\n") << QByteArray() << QByteArray("a\r\nZed\r\n") << QStringList()
        << "300点 / 1回";
    // When the name is on the list already, the file is not rewritten, so its unsorted order
    // remains.
    QTest::newRow("name listed already")
        << QByteArray("Zed\r\na\r\n") << QByteArray() << QByteArray("Zed\r\na\r\n") << QStringList()
        << "300点 / 1回";
    // Only one failure is expected: the summary shows the new play although the list beside it
    // cannot be read.
    QTest::newRow("list cannot be read: the summary still follows")
        << kMissing << QByteArray() << kMissing << QStringList{"FileFailure"} << "300点 / 1回";
    // The other way round: summing stops at the "x" line and level 3 shows nothing, yet the name
    // still gets onto the list.
    QTest::newRow("a line the summary cannot read: the list still follows")
        << QByteArray("a\r\n") << QByteArray("x,1,3\r\n") << QByteArray("a\r\nZed\r\n")
        << QStringList{"ConversionFailure"} << "";
}

// After a recorded play every step runs, and each failure is reported on its own.
void TestCharacterBook::afterPlay()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, listAfter);
    QFETCH(QStringList, failures);
    QFETCH(QString, level3);

    if (list == kMissing)
        block("List.ls");
    else
        write("List.ls", list);
    if (!records.isEmpty()) {
        // Opening fails at the line that does not convert but keeps the lines read, and the play
        // is then recorded after them.
        write("data/Zed.csv", records);
        QVERIFY_THROWS_EXCEPTION(platform::ConversionFailure,
                                 m_book->openCharacter(QStringLiteral("Zed")));
    }
    m_book->recordPlay({"Zed", "300", "2000", "3"}, {});
    // Drops the reports made so far, so the first one checked below comes from showPlayed() or
    // listPlayed().
    m_reported.clear();

    QStringList reported;
    // runStep() hands back a thrown failure instead of letting it pass, so the next step still
    // runs. Whatever is not a conversion failure is noted as a file failure.
    const auto run = [&](const std::function<void()> &step) {
        if (const std::optional<platform::StepFailure> failure = platform::runStep(step))
            reported.append(failure->as<platform::ConversionFailure>()
                                ? QStringLiteral("ConversionFailure")
                                : QStringLiteral("FileFailure"));
    };
    run([&] { m_book->showPlayed(QStringLiteral("Zed")); });
    run([&] { m_book->listPlayed(QStringLiteral("Zed")); });
    QCOMPARE(reported, failures);
    // The saved file is reported before the summary is made, so the report is there even in the
    // row where summing fails. value(0) gives an empty text, not a crash, if nothing was reported.
    QCOMPARE(m_reported.value(0), QStringLiteral("saved Zed.csv"));
    QCOMPARE(m_scores[2], level3);
    QCOMPARE(read("List.ls"), list == kMissing ? kMissing : listAfter);
    // The recorded line stays in the file whatever the later steps do; a failure there does not
    // take the play back.
    QCOMPARE(read("data/Zed.csv"), records + "300,2000,3\r\n");
}

void TestCharacterBook::deleteCharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trash");   // "home", "none" (no trash can be made)
    QTest::addColumn<bool>("forGood");    // the answer when no trash can take the file
    QTest::addColumn<QByteArray>("list"); // kMissing for a folder in its place
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<bool>("fileStays");
    QTest::addColumn<QStringList>("reported");

    // "Zed" is listed twice, so a deletion that removes only the first entry would be noticed.
    const QByteArray list("a\r\nZed\r\nb\r\nZed\r\n");
    QTest::newRow("to the trash, every entry off the list")
        << "Zed"
        << "home" << false << list << "" << QByteArray("a\r\nb\r\n") << false
        << QStringList{"shown a|b clear", "sorted a|b"};
    // The report of the final deletion comes before those of the list: the file goes first, then
    // the entries.
    QTest::newRow("no trash, deleted for good")
        << "Zed"
        << "none" << true << list << "" << QByteArray("a\r\nb\r\n") << false
        << QStringList{"deleted for good", "shown a|b clear", "sorted a|b"};
    // A no to the question is not a failure. Nothing is thrown, and file and list stay as they
    // were.
    QTest::newRow("no trash, kept")
        << "Zed"
        << "none" << false << list << "" << list << true << QStringList();
    // The list has to be read before the file is touched. Otherwise the record file would be gone
    // while its name could not be taken off the list.
    QTest::newRow("list cannot be read: the file stays")
        << "Zed"
        << "home" << false << kMissing << "FileFailure" << kMissing << true << QStringList();
    // Such a name can only have come from the list file, and being listed is what allows its
    // removal. The file of "Zed" has to stay.
    QTest::newRow("a listed name no record file can have: only off the list")
        << "a/b"
        << "home" << false << QByteArray("a/b\r\nZed\r\n") << "" << QByteArray("Zed\r\n") << true
        << QStringList{"shown Zed clear", "sorted Zed"};
    // With no entry to remove and no file possible, nothing is left to do, so the name is refused.
    QTest::newRow("an unlisted name no record file can have")
        << "a/b"
        << "home" << false << list << "CharacterNameRefused" << list << true << QStringList();
}

void TestCharacterBook::deleteCharacter()
{
    QFETCH(QString, name);
    QFETCH(QString, trash);
    QFETCH(bool, forGood);
    QFETCH(QByteArray, list);
    QFETCH(QString, failure);
    QFETCH(QByteArray, listAfter);
    QFETCH(bool, fileStays);
    QFETCH(QStringList, reported);

    if (trash == u"home" && TestPlatform::runningUnderWine())
        QSKIP(TestPlatform::kWineHasNoRecycleBin);
    // A plain file with the trash folder's name keeps that folder from being made. init() removes
    // it again before the next row.
    if (trash == u"none")
        writeAll(m_home->filePath(".local/share/Trash"), "not a folder");
    if (list == kMissing)
        block("List.ls");
    else
        write("List.ls", list);
    write("data/Zed.csv", "1,1,1\r\n");

    int asked = 0;
    QString whyNoTrash;
    bool deleted = false;
    // The callback stands for the question to the user. It counts how often it is put, keeps the
    // reason given and answers as the row says.
    const QString thrown = failureOf([&] {
        deleted = m_book->deleteCharacter(name, [&](const QString &why) {
            ++asked;
            whyNoTrash = why;
            return forGood;
        });
    });
    QCOMPARE(thrown, failure);
    // True stands for a deletion carried out, which here needs either a working trash or a yes to
    // deleting for good.
    QCOMPARE(deleted, failure.isEmpty() && (trash == u"home" || forGood));
    // The question is put once, and only when no trash can take the file. With a working trash or
    // after a failure it must not appear.
    QCOMPARE(asked, failure.isEmpty() && trash == u"none" ? 1 : 0);
    // The question says why: here the file standing where the trash would be made.
    if (asked)
        QCOMPARE(whyNoTrash, TestPlatform::runningUnderWine()
                                 ? QStringLiteral("このドライブにはごみ箱がないか、"
                                                  "ファイルが大きすぎます。")
                                 : QStringLiteral("ごみ箱のフォルダーを作れません。"));
    // Where List.ls is a folder, reading it gives kMissing, the value that row expects.
    QCOMPARE(read("List.ls"), listAfter);
    QCOMPARE(read("data/Zed.csv"), fileStays ? QByteArray("1,1,1\r\n") : kMissing);
    QCOMPARE(m_reported, reported);
}

void TestCharacterBook::editedText_data()
{
    QTest::addColumn<QByteArray>("meanwhile"); // written by another program; or kMissing to
                                               // delete the file, or empty for nothing
    QTest::addColumn<bool>("saved");

    QTest::newRow("unchanged since read") << QByteArray() << true;
    // With the file gone there is nothing of another program's to lose, so the text is saved and
    // the file created again.
    QTest::newRow("deleted since read") << kMissing << true;
    QTest::newRow("changed since read: never written over") << QByteArray("99,9,9\r\n") << false;
}

// The editor's text goes over the record file only when the file still holds what was read;
// the record lines are then read back and summed up.
void TestCharacterBook::editedText()
{
    QFETCH(QByteArray, meanwhile);
    QFETCH(bool, saved);

    write("data/a.csv", "10,1,1\r\n");
    // The returned text is more than something to show: it goes back into saveRecordText(), which
    // compares it with the file to notice changes made in between.
    const records::RecordText loaded = m_book->readRecordText(QStringLiteral("a"));
    QCOMPARE(loaded.text(), QStringLiteral("10,1,1\r\n"));
    if (meanwhile == kMissing)
        QVERIFY(QFile::remove(path("data/a.csv")));
    else if (!meanwhile.isEmpty())
        write("data/a.csv", meanwhile);

    const QString text = QStringLiteral("20,2,2\r\n");
    if (!saved) {
        QVERIFY_THROWS_EXCEPTION(platform::FileFailure,
                                 m_book->saveRecordText(QStringLiteral("a"), text, loaded));
        // The other program's line is still there in full, so the comparison took place before
        // anything was written.
        QCOMPARE(read("data/a.csv"), meanwhile);
        QCOMPARE(m_reported, QStringList());
        return;
    }
    // The result is the file's content as read back after saving, ready to serve as the loaded
    // text for a next save.
    const records::RecordText readBack = m_book->saveRecordText(QStringLiteral("a"), text, loaded);
    QCOMPARE(read("data/a.csv"), QByteArray("20,2,2\r\n"));
    QCOMPARE(readBack.text(), QStringLiteral("20,2,2\r\n"));
    // Saving returns the text but leaves the book's lines to this call, which also brings the
    // summary up to date.
    m_book->reloadRecordLines(QStringLiteral("a"));
    // Saving and reloading together report the file once, not once each.
    QCOMPARE(m_reported, QStringList{"saved a.csv"});
    QCOMPARE(m_book->recordLines().count(), 1);
    // Index 1 is level 2, the level of the new line. The play of level 1 was replaced along with
    // the old text.
    QCOMPARE(m_scores[1], QStringLiteral("20点 / 1回"));
}

// Runs with a core application only, since nothing here needs a window or a display.
QTEST_GUILESS_MAIN(TestCharacterBook)
#include "tst_characterbook.moc"
