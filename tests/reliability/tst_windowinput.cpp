// Hostile input through the real windows: names, scores and coins typed into the main
// window, record files selected in the list and character lists read at start. Each ends in
// a result or a clear message, nothing is written outside the program folder's own files,
// and the windows go on working.
#include "RuleTables.h"
#include "WindowTest.h"

#include "AnsiCodePage.h"
#include "Unit17.h"
#include "Unit18.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QStringEncoder>
#include <QTest>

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
        for (int n = 1; n <= 7; ++n)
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
            QTest::newRow(row.row) << row.name << RuleTables::kNameTooLong << true;
            break;
        }
    }
}

void TestWindowInput::characterName()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, listed);

    start();
    const auto driver = recordPlay(name, QStringLiteral("100"), QStringLiteral("10"));
    const QString recordFile = QStringLiteral("data/") + name + QStringLiteral(".csv");

    QStringList expected{QStringLiteral("data")};
    if (listed)
        expected << QStringLiteral("List.ls");
    if (message.isEmpty()) {
        // Recorded: the list file, now UTF-8 where code page 932 cannot hold the name.
        expected << recordFile;
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("新規保存しました")});
        QCOMPARE(m_folder->read(recordFile), QByteArray("100,10,1\r\n"));
        QVERIFY(!driver->stillShown());
    } else {
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY2(m_dialogs->texts().first().contains(message),
                 qPrintable(m_dialogs->texts().first()));
        // Refused in the main window: no item form. Refused by the file system: the error box,
        // and the item form stays for the user to close.
        QCOMPARE(driver->ran(), listed);
        QCOMPARE(driver->stillShown(), listed);
    }
    expected.sort();
    QCOMPARE(everything(), expected);
    if (listed) {
        platform::EntryList list;
        list.loadFromFile(m_folder->path(QStringLiteral("List.ls")));
        QCOMPARE(list.entries, QStringList{name});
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

// A refused score or coin count shows the error box, keeps the item form and writes nothing.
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

    QVERIFY(driver->ran());
    const bool refused = line.contains(u'"');
    if (refused) {
        QCOMPARE(m_dialogs->errors(), QStringList{line});
        QVERIFY(driver->stillShown());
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
    QTest::addColumn<QString>("error"); // how the error box's text begins; empty: none

    const QString notInteger = QStringLiteral("は有効な整数ではありません。");
    QTest::newRow("NUL bytes") << QByteArray("10\0\0,1,1\r\n", 10) << QString()
                               << QStringLiteral("\"10");
    if (platform::ansiCodePage() == 932) {
        QTest::newRow("invalid code page 932 bytes")
            << QByteArray("\x81\x20\xFF,1,1\r\n") << QString()
            << QStringLiteral("\"\uFFFD \uFFFD\"");
    }
    QTest::newRow("odd-length UTF-16")
        << QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(u"7,1,1") + '\0'
        << QString() << QStringLiteral("\"1\uFFFD\"");
    QTest::newRow("only line breaks")
        << QByteArray("\r\n\r\n") << QString() << QStringLiteral("\"\" ") + notInteger;
    QTest::newRow("10 MB line of letters")
        << QByteArray("1,1,") + QByteArray(10 << 20, 'x') << QString()
        << QStringLiteral("\"") + QString(64, QChar(u'x')) + QStringLiteral("…\" ") + notInteger;
    QTest::newRow("10 MB line, blanks before the level")
        << QByteArray("7,1,") + QByteArray(10 << 20, ' ') + "1" << QStringLiteral("7点 / 1回")
        << QString();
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
        QCOMPARE(m_dialogs->errors().size(), 1);
        QVERIFY2(m_dialogs->errors().first().startsWith(error),
                 qPrintable(m_dialogs->errors().first().left(200)));
        QVERIFY(m_dialogs->errors().first().size() < 200);
    }
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), bytes);
    QVERIFY(main().Button1->isEnabled() && mainWindow()->isVisible());
}

void TestWindowInput::characterListAtStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");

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

    QList<QByteArray> before = bytes.split('\n');
    before.removeLast();
    before << "zz\r";
    QList<QByteArray> after = m_folder->read(QStringLiteral("List.ls")).split('\n');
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
    mainWindow()->N1Click(); // deletes a, writes List.ls

    QCOMPARE(m_dialogs->errors(), QStringList());
    QCOMPARE(m_folder->read(QStringLiteral("List.ls.Ab12Cd")), garbage);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv.Xy34Zw")), garbage);
    QCOMPARE(everything(), (QStringList{"List.ls", "List.ls.Ab12Cd", "data", "data/a.csv.Xy34Zw"}));
}

QTEST_MAIN(TestWindowInput)
#include "tst_windowinput.moc"
