// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input through the real windows: names, scores and coins typed into the main
// window, record files selected in the list and character lists read at start. Each ends in
// a result or a clear message, nothing is written outside the program folder's own files,
// and the windows go on working.
#include "RuleTables.h"
#include "TestPlatform.h"
#include "WindowTest.h"

#include "platform/AnsiCodePage.h"
#include "records/CharacterListFile.h"
#include "records/PlayRecord.h"
#include "windows/Unit17.h"
#include "windows/Unit18.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using platform::DialogKind;

class TestWindowInput : public WindowTest
{
    Q_OBJECT

private slots:
    void characterName_data();
    void characterName();
    void scoreAndCoins_data();
    void scoreAndCoins();
    void selectedRecordFile_data();
    void selectedRecordFile();
    void characterListAtStart_data();
    void characterListAtStart();
    void leftoverTemporaryFilesAreNotData();
    void unreadableFiles_data();
    void unreadableFiles();
    void listWithoutMark();
    void listLineByLine();
    void listKeepsUtf8();
    void linkToNothing();
    void longLineInEditor_data();
    void longLineInEditor();
    void textInNoEncoding_data();
    void textInNoEncoding();

private:
    // Presses the main window's "記録" and, in the item form, its own "記録"; the item form
    // is closed afterwards if it stayed open.
    std::unique_ptr<ModalDriver> recordPlay(const QString &name, const QString &score,
                                            const QString &coins, const QList<int> &ticks = {});
    QStringList everything() const;
};

std::unique_ptr<ModalDriver> TestWindowInput::recordPlay(const QString &name, const QString &score,
                                                         const QString &coins,
                                                         const QList<int> &ticks)
{
    fillPlay(name, score, coins, 1);
    return pressRecord([this, ticks](QWidget *) {
        for (int n = 1; n <= int(records::kPaidItems.size()); ++n)
            items().CheckBox[n - 1]->setChecked(ticks.contains(n));
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });
}

// Everything in the program folder, folders included, relative to it.
QStringList TestWindowInput::everything() const
{
    const QString root = m_folder->path(QString());
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

void TestWindowInput::characterName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // the plain message, the error box's text, or empty
    QTest::addColumn<bool>("listed");     // whether List.ls holds the name afterwards

    using RuleTables::Name;
    for (const RuleTables::NameRow &row : RuleTables::characterNames()) {
        switch (row.verdict) {
        case Name::Accepted:
            QTest::newRow(row.row) << row.name << QString() << true;
            break;
        case Name::Empty:
            QTest::newRow(row.row) << row.name << RuleTables::kEmptyName << false;
            break;
        case Name::Refused:
            QTest::newRow(row.row) << row.name << RuleTables::kRefusedName << false;
            break;
        case Name::TooLong:
            QTest::newRow(row.row) << row.name << RuleTables::kNameTooLong << false;
            break;
        }
    }
}

void TestWindowInput::characterName()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, listed);
    if (message.isEmpty() && TestPlatform::nameBeyondWine(name))
        QSKIP("Wine keeps file names in 255 bytes");

    start();
    const auto driver = recordPlay(name, QStringLiteral("100"), QStringLiteral("10"));
    const QString recordFile = QStringLiteral("data/") + name + QStringLiteral(".csv");

    QStringList expected{QStringLiteral("data")};
    if (listed)
        expected << QStringLiteral("List.ls");
    if (message.isEmpty()) {
        // Recorded: the list file, now UTF-8 where code page 932 cannot hold the name.
        const QString journal = QStringLiteral("data/") + name + QStringLiteral(".plays");
        // The journal's name is two bytes longer, and its safe save's temporary file does not
        // fit for the longest names where names are kept in 255 bytes (Linux, and Wine, which
        // keeps Windows names as Linux ones): the play is saved, and a box after the saved
        // message says why its entry is not. On Linux a new file needs no temporary name.
#ifdef Q_OS_WIN
        const bool namesIn255Bytes = TestPlatform::runningUnderWine();
#else
        const bool namesIn255Bytes = true;
#endif
        const bool journalFits =
            !namesIn255Bytes || (name + QStringLiteral(".plays.XXXXXX")).toUtf8().size() <= 255;
        const QString journalBox =
            QStringLiteral("記録は保存しましたが、プレイの日時と使用アイテムを記録できません"
                           "でした。ファイル \"%1\" を保存できません。%2")
                .arg(QDir::toNativeSeparators(m_folder->path(journal)),
                     TestPlatform::runningUnderWine()
                         ? QStringLiteral("ファイルまたはフォルダーが存在しません。")
                         : QStringLiteral("ファイル名が長すぎます。"));
        expected << recordFile;
        QStringList first{QStringLiteral("新規保存しました")};
        if (!journalFits && TestPlatform::runningUnderWine())
            first << journalBox;
        else
            expected << journal;
        QCOMPARE(m_dialogs->texts(), first);
        QCOMPARE(m_folder->read(recordFile), QByteArray("100,10,1\r\n"));
        QVERIFY(!driver->stillShown());
        // The next play replaces the file through a temporary name beside it, which must fit
        // too.
        m_dialogs->boxes.clear();
        const auto next = recordPlay(name, QStringLiteral("200"), QStringLiteral("20"));
        QCOMPARE(m_dialogs->errors(), journalFits ? QStringList() : QStringList{journalBox});
        QCOMPARE(m_folder->read(recordFile), QByteArray("100,10,1\r\n200,20,1\r\n"));
    } else {
        // Refused in the main window, in the plain message box: no item form, nothing written.
        QCOMPARE(m_dialogs->messages(), QStringList{message});
        QCOMPARE(m_dialogs->errors(), QStringList());
        QVERIFY(!driver->ran());
    }
    expected.sort();
    QCOMPARE(everything(), expected);
    if (listed) {
        const records::CharacterListFile list =
            records::CharacterListFile::read(m_folder->path(QStringLiteral("List.ls")));
        QCOMPARE(list.entries(), QStringList{name});
    }
}

void TestWindowInput::scoreAndCoins_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QString>("line"); // the record line written, or the error box's text

    // An empty box is a different refusal, a plain message; the item form's tests hold it.
    for (const RuleTables::ScoreRow &row : RuleTables::scores()) {
        if (row.score.isEmpty())
            continue;
        QTest::addRow("score %s", row.row) << row.score << QStringLiteral("10") << QList<int>{}
                                           << (row.accepted ? row.score + QStringLiteral(",10,1")
                                                            : RuleTables::notNumber(row.score));
    }
    for (const RuleTables::CoinRow &row : RuleTables::coins()) {
        QTest::addRow("coins %s", row.row)
            << QStringLiteral("1") << row.coins << RuleTables::tickedBoxes(row.ticked)
            << (row.net ? QStringLiteral("1,%1,1").arg(*row.net)
                        : RuleTables::notInteger(row.coins));
    }
}

// A refused score or coin count shows the error box as the main window's "記録" is pressed,
// opens no item form and writes nothing.
void TestWindowInput::scoreAndCoins()
{
    QFETCH(QString, score);
    QFETCH(QString, coins);
    QFETCH(QList<int>, ticks);
    QFETCH(QString, line);

    const QByteArray earlier = "1000,500,1\r\n";
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), earlier);
    start();
    const auto driver = recordPlay(QStringLiteral("a"), score, coins, ticks);

    const bool refused = line.contains(u'"');
    QCOMPARE(driver->ran(), !refused);
    if (refused) {
        QCOMPARE(m_dialogs->errors(), QStringList{line});
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), earlier);
    } else {
        QCOMPARE(m_dialogs->errors(), QStringList());
        QVERIFY(!driver->stillShown());
        QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), earlier + line.toUtf8() + "\r\n");
    }
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\n"));
}

void TestWindowInput::selectedRecordFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("skil01");
    QTest::addColumn<QString>("error"); // the error box's text, naming the line; empty: none

    const QString notInteger = QStringLiteral("は有効な整数ではありません。");
    const QString notNumber = QStringLiteral("は有効な数値ではありません。");
    QTest::newRow("NUL bytes") << QByteArray("10\0\0,1,1\r\n", 10) << QString()
                               << QStringLiteral("1行目「10\0\0,1,1」: \"10\0\0\" ") + notNumber;
    if (platform::ansiCodePage() == 932) {
        QTest::newRow("invalid code page 932 bytes")
            << QByteArray("\x81\x20\xFF,1,1\r\n") << QString()
            << QStringLiteral("1行目「\uFFFD \uFFFD,1,1」: \"\uFFFD \uFFFD\" ") + notNumber;
    }
    QTest::newRow("odd-length UTF-16")
        << QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(u"7,1,1") + '\0'
        << QString() << QStringLiteral("1行目「7,1,1\uFFFD」: \"1\uFFFD\" ") + notInteger;
    // A level in hexadecimal has eight digits at most, leading zeros counted.
    QTest::newRow("level of eight hex digits")
        << QByteArray("7,1,$00000001\r\n") << QStringLiteral("7点 / 1回") << QString();
    QTest::newRow("level of nine hex digits, leading zeros")
        << QByteArray("7,1,$000000001\r\n") << QString()
        << QStringLiteral("1行目「7,1,$000000001」: \"$000000001\" ") + notInteger;
    QTest::newRow("only line breaks")
        << QByteArray("\r\n\r\n") << QString() << QStringLiteral("1行目「」: \"\" ") + notInteger;
    // A record file damaged into one huge line must still end in a short, readable error box.
    QTest::newRow("10 MB line of letters")
        << QByteArray("1,1,") + QByteArray(10 << 20, 'x') << QString()
        << QStringLiteral("1行目「1,1,") + QString(44, QChar(u'x')) + QStringLiteral("…」: \"") +
               QString(64, QChar(u'x')) + QStringLiteral("…\" ") + notInteger;
    QTest::newRow("10 MB line, blanks before the level")
        << QByteArray("7,1,") + QByteArray(10 << 20, ' ') + "1" << QStringLiteral("7点 / 1回")
        << QString();
    // Years of daily play: the summary must count every line, none dropped or counted twice.
    QByteArray million;
    million.reserve(12 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        million += "100,-5,1\r\n";
    QTest::newRow("1,000,000 lines") << million << QStringLiteral("100点 / 1000000回") << QString();
}

// Selecting the character shows its summary or the error box, changes no file, and the main
// window goes on: a play recorded afterwards lands in the same file.
void TestWindowInput::selectedRecordFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, skil01);
    QFETCH(QString, error);

    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), bytes);
    start();
    select(QStringLiteral("a"));

    QCOMPARE(main().skil01->text(), skil01);
    if (error.isEmpty()) {
        QCOMPARE(m_dialogs->errors(), QStringList());
    } else {
        QCOMPARE(m_dialogs->errors(), QStringList{error});
        // Longer than this, the error box would no longer be readable at a glance.
        QVERIFY(m_dialogs->errors().first().size() < 200);
    }
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), bytes);
    QVERIFY(main().Button1->isEnabled() && mainWindow()->isVisible());
}

void TestWindowInput::characterListAtStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");

    // Far more characters than anyone plays, so that a list loaded at start and written back
    // with a new name shows any entry lost or merged on the way.
    QStringList names;
    for (int i = 0; i < 100000; ++i)
        names << QStringLiteral("キャラ%1").arg(i, 6, 10, QChar(u'0'));
    QTest::newRow("100,000 entries")
        << ansiFile(names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")) << 100000;
    QTest::newRow("empty lines") << QByteArray("b\r\n\r\na\r\n\r\n") << 4;
    QTest::newRow("duplicate names") << QByteArray("a\r\na\r\nb\r\na\r\n") << 4;
}

// The list shows every line, and the first play of a new character writes all of them back
// together with the new name: nothing dropped or merged.
void TestWindowInput::characterListAtStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);

    m_folder->write(QStringLiteral("List.ls"), bytes);
    start();
    QCOMPARE(main().ListBox1->count(), entries);

    const auto driver = recordPlay(QStringLiteral("zz"), QStringLiteral("1"), QStringLiteral("1"));
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_dialogs->errors(), QStringList());

    // Written back in the file's encoding. A UTF-8 mark (where the code page cannot hold the
    // names) belongs to the file, not to the line that happens to come first.
    const QByteArray mark("\xEF\xBB\xBF");
    QByteArray written = m_folder->read(QStringLiteral("List.ls"));
    QCOMPARE(written.startsWith(mark), bytes.startsWith(mark));
    QList<QByteArray> before =
        QByteArray(bytes).remove(0, bytes.startsWith(mark) ? 3 : 0).split('\n');
    before.removeLast();
    before << "zz\r";
    QList<QByteArray> after = written.remove(0, written.startsWith(mark) ? 3 : 0).split('\n');
    after.removeLast();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, before);
}

// A save killed between naming its temporary file and renaming it leaves "<file>.XXXXXX"
// beside the target. The windows find files by exact name, so such a file is never read,
// written or deleted.
void TestWindowInput::leftoverTemporaryFilesAreNotData()
{
    const QByteArray garbage = "9,9,9\r\nzz\r\n";
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("List.ls.Ab12Cd"), garbage);
    m_folder->write(QStringLiteral("data/a.csv"), "1000,500,1\r\n");
    m_folder->write(QStringLiteral("data/a.csv.Xy34Zw"), garbage);
    start();

    QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("a")});
    select(QStringLiteral("a"));
    QCOMPARE(main().skil01->text(), QStringLiteral("1000点 / 1回"));
    const auto driver =
        recordPlay(QStringLiteral("a"), QStringLiteral("2000"), QStringLiteral("700"));
    QVERIFY(!driver->stillShown());
    triggerAction(QStringLiteral("N1")); // deletes a, writes List.ls

    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_folder->read(QStringLiteral("List.ls.Ab12Cd")), garbage);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv.Xy34Zw")), garbage);
    QCOMPARE(everything(), (QStringList{"List.ls", "List.ls.Ab12Cd", "data", "data/a.csv.Xy34Zw"}));
}

void TestWindowInput::unreadableFiles_data()
{
    QTest::addColumn<QString>("file"); // the record file of a, or the list
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason");

    const QString notRegular = QStringLiteral("通常のファイルではありません。");
    const QString tooBig = QStringLiteral("ファイルが大きすぎます（2,147,483,648 "
                                          "バイト）。読み込めるのは 268,435,456 バイトまでです。");
    for (const char *file : {"data/a.csv", "List.ls"}) {
#ifndef Q_OS_WIN
        // Windows has neither FIFOs nor /dev.
        QTest::addRow("%s a FIFO", file) << file << "fifo" << notRegular;
        QTest::addRow("%s a link to /dev/zero", file) << file << "dev zero" << notRegular;
#endif
        QTest::addRow("%s 2 GB sparse", file) << file << "sparse" << tooBig;
    }
    Q_UNUSED(notRegular);
}

// Never a hang or a crash: the error box names the file and the reason, and the main window is
// there and goes on working.
void TestWindowInput::unreadableFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, situation);
    QFETCH(QString, reason);

    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "1000,500,1\r\n");
    const QString path = m_folder->path(file);
    QVERIFY(QFile::remove(path));
#ifndef Q_OS_WIN
    if (situation == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    if (situation == u"dev zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    if (situation == u"sparse") {
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.resize(qint64(2) << 30));
    }
    const QString error = QStringLiteral("ファイル \"%1\" を開けません。%2")
                              .arg(QDir::toNativeSeparators(path), reason);

    start();
    if (file == u"List.ls") {
        QCOMPARE(m_dialogs->errors(), QStringList{error});
        QVERIFY(mainWindow()->isVisible());
        QCOMPARE(main().ListBox1->count(), 0);
        return;
    }
    select(QStringLiteral("a"));
    QCOMPARE(m_dialogs->errors(), QStringList{error});
    QCOMPARE(main().skil01->text(), QString());
    // Recording a play for a loads the file first: the same box, and no item form.
    const auto driver = recordPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1"));
    QVERIFY(!driver->ran());
    QCOMPARE(m_dialogs->errors(), (QStringList{error, error}));
    QVERIFY(main().Button1->isEnabled() && mainWindow()->isVisible());
}

// A list a Linux editor wrote, UTF-8 without a mark, shows its names, and the first play of a
// new character writes it back so.
void TestWindowInput::listWithoutMark()
{
    m_folder->write(QStringLiteral("List.ls"),
                    QStringLiteral("ゲーム\r\nアルファ\r\nBeta\r\n").toUtf8());
    start();
    QStringList shown = main().ListBox1->entries();
    shown.sort();
    QCOMPARE(shown, (QStringList{"Beta", "アルファ", "ゲーム"}));

    const auto driver =
        recordPlay(QStringLiteral("ゾープ"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")),
             (main().ListBox1->entries().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
                 .toUtf8());
    QVERIFY(main().ListBox1->entries().contains(QStringLiteral("ゾープ")));
}

// A name a UTF-8 editor added to a code page 932 List.ls is shown as typed, and the list is
// written back with that line in its own bytes and the other names, and the new one, in code
// page 932.
void TestWindowInput::listLineByLine()
{
    if (platform::ansiCodePage() != 932)
        QSKIP("a code page 932 list");
    const auto cp932 = [](const QString &name) { return ansiFile(name + QStringLiteral("\r\n")); };
    const QString added = QStringLiteral("ゲーム");
    m_folder->write(QStringLiteral("List.ls"),
                    cp932(QStringLiteral("アルファ")) + (added + QStringLiteral("\r\n")).toUtf8());
    m_folder->write(QStringLiteral("data/アルファ.csv"), "1000,500,1\r\n");
    m_folder->write(QStringLiteral("data/ゲーム.csv"), "2000,600,2\r\n");
    start();
    QStringList shown = main().ListBox1->entries();
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("アルファ"), added}));
    select(added);
    QCOMPARE(main().skil02->text(), QStringLiteral("2000点 / 1回"));

    const auto driver =
        recordPlay(QStringLiteral("ベータ"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(main().ListBox1->entries().size(), 3);
    QByteArray expected;
    for (const QString &entry : main().ListBox1->entries())
        expected += entry == added ? (entry + QStringLiteral("\r\n")).toUtf8() : cp932(entry);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), expected);
}

// After a save fell back to UTF-8 (a name code page 932 cannot hold), the list stays UTF-8, as
// the record lines do, also once that name is deleted.
void TestWindowInput::listKeepsUtf8()
{
    m_folder->write(QStringLiteral("List.ls"), ansiFile(QStringLiteral("アルファ\r\n")));
    m_folder->write(QStringLiteral("data/アルファ.csv"), "1000,500,1\r\n");
    start();
    recordPlay(QStringLiteral("キャラ😀"), QStringLiteral("1"), QStringLiteral("1"));
    const QByteArray mark("\xEF\xBB\xBF");
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")).left(3), mark);

    select(QStringLiteral("キャラ😀"));
    triggerAction(QStringLiteral("N1")); // deletes the character named in the name box
    recordPlay(QStringLiteral("ベータ"), QStringLiteral("1"), QStringLiteral("1"));

    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(main().ListBox1->entries(), (QStringList{"アルファ", "ベータ"}));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")),
             mark + QStringLiteral("アルファ\r\nベータ\r\n").toUtf8());
}

// data/Ghost.csv links to a file that does not exist, outside the program folder. Ghost is
// not taken for a new character: its record file fails to load, naming the missing target,
// before anything is written, and nothing is created where the link points.
void TestWindowInput::linkToNothing()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shell shortcut on Windows, an ordinary file to this program");
#endif
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("Ghost.csv"));
    const QString link = m_folder->path(QStringLiteral("data/Ghost.csv"));
    m_folder->write(QStringLiteral("List.ls"), "Ghost\r\n");
    QVERIFY(QFile::link(target, link));
    start();
    const QString error =
        QStringLiteral("ファイル \"%1\" を開けません。リンク先のファイルが存在しません。")
            .arg(link);

    select(QStringLiteral("Ghost"));
    QCOMPARE(m_dialogs->errors(), QStringList{error});
    const auto driver =
        recordPlay(QStringLiteral("Ghost"), QStringLiteral("100"), QStringLiteral("10"));
    QVERIFY(!driver->ran());
    QCOMPARE(m_dialogs->errors(), (QStringList{error, error}));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("Ghost\r\n"));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(link).isSymLink());

    // A new character whose record file is such a link fares the same: nothing is listed.
    QVERIFY(QFile::link(target, m_folder->path(QStringLiteral("data/Phantom.csv"))));
    recordPlay(QStringLiteral("Phantom"), QStringLiteral("100"), QStringLiteral("10"));
    QCOMPARE(m_dialogs->errors().size(), 3);
    QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("Ghost")});
    QVERIFY(!QFileInfo::exists(target));
}

void TestWindowInput::longLineInEditor_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("one 10 MB line") << QByteArray("1000,500,") + QByteArray(10 << 20, ' ') + "1";
    // A character outside the BMP where the first piece would end, and a zero width space the
    // text holds itself in a short line.
    const QByteArray emoji = QStringLiteral("😀").toUtf8();
    QTest::newRow("long line among short ones")
        << QByteArray("1000,500,1\r\n") + QByteArray(4095, '7') + emoji + QByteArray(20000, '8') +
               "\r\n2000,-50,2\r\n";
    QTest::newRow("long line and a zero width space")
        << QByteArray(20000, '7') + "\r\n" + QStringLiteral("a\u200Bb\r\n").toUtf8();
}

// The editor shows a record file with a very long line and saves it back byte for byte.
void TestWindowInput::longLineInEditor()
{
    QFETCH(QByteArray, bytes);

    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), bytes);
    start();
    main().Edit1->setText(QStringLiteral("a"));
    ModalDriver driver([this](QWidget *) { QTest::mouseClick(editor().Button1, Qt::LeftButton); });
    triggerAction(QStringLiteral("N2"));

    QVERIFY(driver.ran());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), bytes);
}

// Record files that are text in neither encoding throughout: every byte comes back as it was,
// whether the record editor saves them unchanged or with an edit elsewhere, or a play is
// recorded into them. The odd bytes stand past the three fields the summary reads.
void TestWindowInput::textInNoEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // the editor's second row; empty: not checked
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("recorded"); // after the play; empty: the bytes and the line

    const bool cp932 = platform::ansiCodePage() == 932;
    const QChar standIn(QChar::ObjectReplacementCharacter);
    struct File
    {
        const char *row;
        QByteArray bytes;
        QString shown;
        QByteArray recorded = {};
    };
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QByteArray utf16Lines = "\xFF\xFE" + QByteArray(utf16(u"1000,500,1\r\n2000,600,2,x"));
    const File files[] = {
        {"a UTF-8 line beside code page 932 lines",
         "1000,500,1\r\n" + QStringLiteral("2000,600,2,テスト\r\n").toUtf8() +
             "3000,700,3,\x83\x41\x83\x8B\x83\x74\x83\x40\r\n", // アルファ
         cp932 ? QStringLiteral("2000,600,2,テスト") : QString()},
        {"a byte that is no character in code page 932", "1000,500,1\r\n2000,600,2,x\x80y\r\n",
         cp932 ? QStringLiteral("2000,600,2,x") + standIn + u'y' : QString()},
        {"the last lead byte cut off", "1000,500,1\r\n2000,600,2,\x83\x65\x83",
         cp932 ? QStringLiteral("2000,600,2,テ") + standIn : QString()},
        {"FF FE inside UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "1000,500,1\r\n2000,600,2,\xFF\xFE" +
             QStringLiteral("あ\r\n").toUtf8(),
         QStringLiteral("2000,600,2,") + standIn + standIn + QStringLiteral("あ")},
        // No text keeps the byte in place once a line follows it: it stays U+FFFD.
        {"an odd last byte of UTF-16", utf16Lines + 'y', QStringLiteral("2000,600,2,x\uFFFD"),
         utf16Lines + QByteArray(utf16(u"\uFFFD\r\n4000,800,1"))},
    };
    for (const File &file : files) {
        for (const char *action : {"saved unchanged", "saved with an edit", "recorded into"})
            QTest::addRow("%s, %s", file.row, action)
                << file.bytes << file.shown << action << file.recorded;
    }
}

void TestWindowInput::textInNoEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, action);
    QFETCH(QByteArray, recorded);

    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), bytes);
    start();
    QByteArray expected = bytes;
    if (action == QStringLiteral("recorded into")) {
        const auto driver =
            recordPlay(QStringLiteral("a"), QStringLiteral("4000"), QStringLiteral("800"));
        QVERIFY(driver->ran());
        QVERIFY(!driver->stillShown());
        expected = !recorded.isEmpty()
                       ? recorded
                       : bytes + (bytes.endsWith("\r\n") ? "4000,800,1\r\n" : "\r\n4000,800,1");
    } else {
        const bool edit = action == QStringLiteral("saved with an edit");
        QString row;
        main().Edit1->setText(QStringLiteral("a"));
        ModalDriver driver([&](QWidget *) {
            row = shownRow(editor().Memo1, 1);
            if (edit) {
                // The caret stands at the start: 1000 becomes 9000.
                QTest::keyClick(editor().Memo1, Qt::Key_Delete);
                QTest::keyClicks(editor().Memo1, QStringLiteral("9"));
            }
            QTest::mouseClick(editor().Button1, Qt::LeftButton);
        });
        triggerAction(QStringLiteral("N2"));
        QVERIFY(driver.ran());
        if (!shown.isEmpty())
            QCOMPARE(row, shown);
        if (edit)
            expected[expected.indexOf('1')] = '9'; // behind the mark, if any
    }
    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), expected);
}

QTEST_MAIN(TestWindowInput)
#include "tst_windowinput.moc"
