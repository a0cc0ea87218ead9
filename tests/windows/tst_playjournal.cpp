// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of plays beside each record file, through the real windows: what recording a
// play writes, what the record editor's save keeps, and the journal following its record file
// when a character is deleted, renamed or merged.
#include "TestFiles.h"
#include "TestPlatform.h"
#include "WindowTest.h"

#include "records/Journal.h"
#include "windows/Unit17.h"
#include "windows/Unit18.h"
#include "windows/Unit19.h"

#include <QDir>
#include <QTest>

using platform::DialogKind;

class TestPlayJournal : public WindowTest
{
    Q_OBJECT

private slots:
    void recording_data();
    void recording();
    void realClockWritesTheLocalOffset();
    void editorKeepsEntriesOfKeptLines_data();
    void editorKeepsEntriesOfKeptLines();
    void anotherProgramsEditThenAPlay();
    void equalLines();
    void deleteTakesTheJournalAlong_data();
    void deleteTakesTheJournalAlong();
    void renameAndMerge_data();
    void renameAndMerge();
    void mergeStopsAtAJournalItCannotRead();
    void selectingReadsNoJournal();

private:
    void prepare() override;
    void restore() override;
    // Records a play of the character as the user does, answering Yes for a known one.
    void record(const QString &name, const QString &score, const QString &coins, int level,
                const QList<int> &ticks = {});
    // Opens the character's record file in the editor, puts this text in and saves.
    void saveInEditor(const QString &name, const QString &text);
    QStringList dataFiles() const;
};

namespace {

// The clock of every save in these tests: noon in Tokyo, one second later at each save.
QDateTime g_now;

QByteArray entry(const char *dateTime, const char *items, const QByteArray &line)
{
    return QByteArray(dateTime) + '\t' + items + '\t' + line + "\r\n";
}

const char kSaved1[] = "2027-01-02T12:00:01+09:00";
const char kSaved2[] = "2027-01-02T12:00:02+09:00";
const char kOld1[] = "2026-12-01T08:00:00+09:00";
const char kOld2[] = "2026-12-02T08:00:00+09:00";
const char kOld3[] = "2026-12-03T08:00:00+09:00";
const char kOld4[] = "2026-12-04T08:00:00+09:00";

} // namespace

void TestPlayJournal::prepare()
{
    g_now = QDateTime(QDate(2027, 1, 2), QTime(12, 0, 0), Qt::OffsetFromUTC, 9 * 3600);
    records::setJournalClock([] { return g_now = g_now.addSecs(1); });
}

void TestPlayJournal::restore()
{
    records::setJournalClock({});
}

void TestPlayJournal::record(const QString &name, const QString &score, const QString &coins,
                             int level, const QList<int> &ticks)
{
    fillPlay(name, score, coins, level);
    m_dialogs->answers.prepend(true); // 上書きしますか？ for a known character
    const auto driver = pressRecord([&](QWidget *) {
        for (QCheckBox *box : items().CheckBox)
            box->setChecked(false);
        tick(ticks);
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
}

void TestPlayJournal::saveInEditor(const QString &name, const QString &text)
{
    main().Edit1->setText(name);
    ModalDriver driver([&](QWidget *) {
        editor().Memo1->setPlainText(text);
        QTest::mouseClick(editor().Button1, Qt::LeftButton);
    });
    triggerAction(QStringLiteral("N2"));
    QVERIFY(driver.ran());
    QVERIFY(!driver.stillShown());
}

QStringList TestPlayJournal::dataFiles() const
{
    return QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name);
}

void TestPlayJournal::recording_data()
{
    QTest::addColumn<QByteArray>("records"); // before; "<none>" for a new character
    QTest::addColumn<QByteArray>("journal"); // before; "<none>" for none
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QByteArray>("recordsAfter");
    QTest::addColumn<QByteArray>("journalAfter");

    const QByteArray none = "<none>";
    QTest::newRow("first play of a new character")
        << none << none << QList<int>{} << QByteArray("120000,3000,4\r\n")
        << entry(kSaved1, "0000000", "120000,3000,4");
    QTest::newRow("every item") << none << none << QList<int>{1, 2, 3, 4, 5, 6, 7}
                                << QByteArray("120000,-4000,4\r\n")
                                << entry(kSaved1, "1111111", "120000,-4000,4");
    QTest::newRow("items 4 and 6 of a known character without a journal")
        << QByteArray("5,5,1\r\n") << none << QList<int>{4, 6}
        << QByteArray("5,5,1\r\n120000,200,4\r\n") << entry(kSaved1, "0001010", "120000,200,4");
    QTest::newRow("after an entry")
        << QByteArray("5,5,1\r\n") << entry(kOld1, "1000000", "5,5,1") << QList<int>{2}
        << QByteArray("5,5,1\r\n120000,2500,4\r\n")
        << entry(kOld1, "1000000", "5,5,1") + entry(kSaved1, "0100000", "120000,2500,4");
    QTest::newRow("last line without a break")
        << QByteArray("5,5,1") << none << QList<int>{} << QByteArray("5,5,1\r\n120000,3000,4")
        << entry(kSaved1, "0000000", "120000,3000,4");
}

void TestPlayJournal::recording()
{
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, journal);
    QFETCH(QList<int>, ticks);
    QFETCH(QByteArray, recordsAfter);
    QFETCH(QByteArray, journalAfter);

    const bool known = records != "<none>";
    if (known) {
        m_folder->write(QStringLiteral("List.ls"), "ユキ\r\n");
        m_folder->write(QStringLiteral("data/ユキ.csv"), records);
    }
    if (journal != "<none>")
        m_folder->write(QStringLiteral("data/ユキ.plays"), journal);
    start();
    record(QStringLiteral("ユキ"), QStringLiteral("120000"), QStringLiteral("3000"), 4, ticks);

    // The record file as it always was; the journal beside it with the play's entry.
    QCOMPARE(m_folder->read(QStringLiteral("data/ユキ.csv")), recordsAfter);
    QCOMPARE(m_folder->read(QStringLiteral("data/ユキ.plays")), journalAfter);
    const QStringList boxes = known ? QStringList{"上書きしますか？", "上書き保存しました"}
                                    : QStringList{"新規保存しました"};
    QCOMPARE(m_dialogs->texts(), boxes);
    QCOMPARE(dataFiles(), (QStringList{"ユキ.csv", "ユキ.plays"}));
}

void TestPlayJournal::realClockWritesTheLocalOffset()
{
    // Run in Japan's time zone by the test tst_playjournal_tokyo (TZ=Asia/Tokyo on Linux,
    // TZ=JST-9 for Windows under Wine).
    const QByteArray zone = qgetenv("TZ");
    if (zone != "Asia/Tokyo" && zone != "JST-9")
        QSKIP("runs in Japan's time zone only");
    records::setJournalClock({});
    start();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    record(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2"), 3);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    const QByteArray journal = m_folder->read(QStringLiteral("data/a.plays"));
    QCOMPARE(journal.size(), 25 + 1 + 7 + 1 + 5 + 2);
    QCOMPARE(journal.mid(19), QByteArray("+09:00\t0000000\t1,2,3\r\n"));
    const QDateTime savedAt =
        QDateTime::fromString(QString::fromLatin1(journal.left(25)), Qt::ISODate);
    QVERIFY2(savedAt >= before && savedAt <= after, journal.constData());
    QCOMPARE(savedAt.toOffsetFromUtc(9 * 3600).toString(Qt::ISODate),
             QString::fromLatin1(journal.left(25)));
}

void TestPlayJournal::editorKeepsEntriesOfKeptLines_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QByteArray>("journalAfter");

    // Loaded: an original play without an entry, then four plays with one each.
    const QByteArray a = entry(kOld1, "1000000", "100,1,1");
    const QByteArray b = entry(kOld2, "0100000", "200,2,2");
    const QByteArray c = entry(kOld3, "0010000", "300,3,3");
    const QByteArray d = entry(kOld4, "0001000", "400,4,4");
    QTest::newRow("saved unchanged") << "9,9,1\n100,1,1\n200,2,2\n300,3,3\n400,4,4\n"
                                     << a + b + c + d;
    QTest::newRow("a line deleted") << "9,9,1\n100,1,1\n300,3,3\n400,4,4\n" << a + c + d;
    QTest::newRow("the original play deleted") << "100,1,1\n200,2,2\n300,3,3\n400,4,4\n"
                                               << a + b + c + d;
    QTest::newRow("a line moved to the top") << "400,4,4\n9,9,1\n100,1,1\n200,2,2\n300,3,3\n"
                                             << d + a + b + c;
    QTest::newRow("two lines swapped") << "9,9,1\n200,2,2\n100,1,1\n300,3,3\n400,4,4\n"
                                       << b + a + c + d;
    QTest::newRow("a line edited") << "9,9,1\n100,1,1\n250,2,2\n300,3,3\n400,4,4\n" << a + c + d;
    QTest::newRow("lines typed") << "9,9,1\n100,1,1\n7,7,1\n200,2,2\n300,3,3\n400,4,4\n8,8,1\n"
                                 << a + b + c + d;
    QTest::newRow("everything at once") << "300,3,3\n9,9,1\n100,1,5\n7,7,1\n200,2,2\n" << c + b;
    QTest::newRow("everything deleted") << "" << QByteArray();
}

void TestPlayJournal::editorKeepsEntriesOfKeptLines()
{
    QFETCH(QString, edited);
    QFETCH(QByteArray, journalAfter);

    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "9,9,1\r\n100,1,1\r\n200,2,2\r\n300,3,3\r\n"
                                                  "400,4,4\r\n");
    m_folder->write(QStringLiteral("data/a.plays"),
                    entry(kOld1, "1000000", "100,1,1") + entry(kOld2, "0100000", "200,2,2") +
                        entry(kOld3, "0010000", "300,3,3") + entry(kOld4, "0001000", "400,4,4"));
    start();
    saveInEditor(QStringLiteral("a"), edited);

    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("保存しました")});
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")),
             QByteArray(edited.toUtf8()).replace("\n", "\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")), journalAfter);
}

void TestPlayJournal::anotherProgramsEditThenAPlay()
{
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "100,1,1\r\n200,2,2\r\n300,3,3\r\n");
    m_folder->write(QStringLiteral("data/a.plays"), entry(kOld1, "0000000", "100,1,1") +
                                                        entry(kOld2, "0000000", "200,2,2") +
                                                        entry(kOld3, "0000000", "300,3,3"));
    start();
    select(QStringLiteral("a"));
    // Another editor takes out the first two plays, and keeps a copy of the first at the end.
    m_folder->write(QStringLiteral("data/a.csv"), "300,3,3\r\n7,7,1\r\n");
    record(QStringLiteral("a"), QStringLiteral("100"), QStringLiteral("1"), 1);

    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")),
             QByteArray("300,3,3\r\n7,7,1\r\n100,1,1\r\n"));
    // The entries of lines gone are dropped, and the old play's entry does not take the new
    // play's line: the new one has its own.
    QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")),
             entry(kOld3, "0000000", "300,3,3") + entry(kSaved1, "0000000", "100,1,1"));
}

void TestPlayJournal::equalLines()
{
    // An original play and two recorded ones, all with the same line: the entries belong to
    // the first lines of that text in order, so the original play is the first line's.
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "5,5,1\r\n");
    start();
    record(QStringLiteral("a"), QStringLiteral("5"), QStringLiteral("5"), 1);
    record(QStringLiteral("a"), QStringLiteral("5"), QStringLiteral("1205"), 1, {7});
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("5,5,1\r\n5,5,1\r\n"
                                                                      "5,5,1\r\n"));
    const QByteArray both = entry(kSaved1, "0000000", "5,5,1") + entry(kSaved2, "0000001", "5,5,1");
    QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")), both);

    // One of the three deleted in the editor: two entries for two lines; the text alone
    // cannot tell which of them went, the first two stay.
    saveInEditor(QStringLiteral("a"), QStringLiteral("5,5,1\n5,5,1\n"));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")), both);
    saveInEditor(QStringLiteral("a"), QStringLiteral("5,5,1\n"));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.plays")), entry(kSaved1, "0000000", "5,5,1"));
}

void TestPlayJournal::deleteTakesTheJournalAlong_data()
{
    QTest::addColumn<bool>("trash");

    QTest::newRow("to the trash") << true;
    QTest::newRow("for good") << false;
}

void TestPlayJournal::deleteTakesTheJournalAlong()
{
    QFETCH(bool, trash);
#ifdef Q_OS_WIN
    if (trash)
        QSKIP(TestPlatform::kWineHasNoRecycleBin);
#endif
    const QByteArray journal = entry(kOld1, "0000000", "1,1,1");
    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "1,1,1\r\n");
    m_folder->write(QStringLiteral("data/a.plays"), journal);
    m_folder->write(QStringLiteral("data/b.csv"), "1,1,1\r\n");
    m_folder->write(QStringLiteral("data/b.plays"), journal);
    if (!trash) {
        // A file where the trash would be made: the question whether to delete for good.
        QVERIFY(QDir(m_folder->home(QString())).mkpath(QStringLiteral(".local/share")));
        QFile blocker(m_folder->home(QStringLiteral(".local/share/Trash")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    start();
    select(QStringLiteral("a"));
    m_dialogs->answers = {true, true};
    triggerAction(QStringLiteral("N1"));

    QCOMPARE(dataFiles(), (QStringList{"b.csv", "b.plays"}));
    const QString trashFiles = m_folder->home(QStringLiteral(".local/share/Trash/files"));
    if (trash) {
        QCOMPARE(QDir(trashFiles).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a.csv", "a.plays"}));
        QCOMPARE(TestFiles::readAll(trashFiles + "/a.plays"), journal);
    } else {
        QCOMPARE(m_dialogs->texts().last(), QStringLiteral("完全に削除しました"));
        QVERIFY(!QFileInfo::exists(trashFiles));
    }
}

void TestPlayJournal::renameAndMerge_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("withJournal"); // of the character renamed
    QTest::addColumn<QStringList>("filesAfter");
    QTest::addColumn<QByteArray>("journalAfter"); // of the new name

    const QByteArray a = entry(kOld1, "1000000", "1,1,1");
    const QByteArray b = entry(kOld2, "0100000", "2,2,2");
    QTest::newRow("renamed") << "c" << true << QStringList{"b.csv", "b.plays", "c.csv", "c.plays"}
                             << a;
    QTest::newRow("renamed, no journal")
        << "c" << false << QStringList{"b.csv", "b.plays", "c.csv"} << QByteArray("<missing>");
    QTest::newRow("merged: its entries after the other's")
        << "b" << true << QStringList{"b.csv", "b.plays"} << b + a;
    QTest::newRow("merged, no journal") << "b" << false << QStringList{"b.csv", "b.plays"} << b;
}

void TestPlayJournal::renameAndMerge()
{
    QFETCH(QString, newName);
    QFETCH(bool, withJournal);
    QFETCH(QStringList, filesAfter);
    QFETCH(QByteArray, journalAfter);

    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "1,1,1\r\n");
    if (withJournal)
        m_folder->write(QStringLiteral("data/a.plays"), entry(kOld1, "1000000", "1,1,1"));
    m_folder->write(QStringLiteral("data/b.csv"), "2,2,2\r\n");
    m_folder->write(QStringLiteral("data/b.plays"), entry(kOld2, "0100000", "2,2,2"));
    start();
    select(QStringLiteral("a"));
    m_dialogs->textAnswers = {newName};
    m_dialogs->answers = {true};
    triggerAction(QStringLiteral("N5"));

    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(dataFiles(), filesAfter);
    QCOMPARE(m_folder->read("data/" + newName + ".plays"), journalAfter);
    // A play after it has its entry after them.
    record(newName, QStringLiteral("3"), QStringLiteral("3"), 3);
    QCOMPARE(m_folder->read("data/" + newName + ".plays"),
             (journalAfter == "<missing>" ? QByteArray() : journalAfter) +
                 entry(kSaved1, "0000000", "3,3,3"));
}

void TestPlayJournal::mergeStopsAtAJournalItCannotRead()
{
    // The merged journal cannot be made: the merge ends before any file changes, and both
    // characters keep their records.
    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "1,1,1\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "2,2,2\r\n");
    QVERIFY(QDir().mkdir(m_folder->path(QStringLiteral("data/b.plays"))));
    start();
    select(QStringLiteral("a"));
    m_dialogs->textAnswers = {QStringLiteral("b")};
    m_dialogs->answers = {true};
    triggerAction(QStringLiteral("N5"));

    QCOMPARE(m_dialogs->errors(),
             QStringList{QStringLiteral("ファイル \"%1\" を開けません。フォルダーです。")
                             .arg(QDir::toNativeSeparators(m_folder->path("data/b.plays")))});
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("1,1,1\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")), QByteArray("2,2,2\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\nb\r\n"));
}

void TestPlayJournal::selectingReadsNoJournal()
{
    // A journal that cannot be read is no matter to the summary, which never reads one.
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "1000,500,1\r\n");
    QVERIFY(QDir().mkdir(m_folder->path(QStringLiteral("data/a.plays"))));
    start();
    select(QStringLiteral("a"));
    QCOMPARE(m_dialogs->texts(), QStringList());
    QCOMPARE(main().skil01->text(), QStringLiteral("1000点 / 1回"));
}

QTEST_MAIN(TestPlayJournal)
#include "tst_playjournal.moc"
