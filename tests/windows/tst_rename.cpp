// SPDX-License-Identifier: GPL-3.0-or-later
// Names in the main window: the name box offering the listed names, and 名前の変更 in the list's
// menu, which renames a character or merges it into the one of the new name. Every case checks
// the exact bytes of List.ls and of each file in the data folder, and of what went to the trash.

#include "RuleTables.h"
#include "TestPlatform.h"
#include "WindowTest.h"

#include "windows/Unit17.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QInputMethodEvent>
#include <QMap>
#include <QTest>

#include <optional>

using platform::DialogKind;

namespace {

using Files = QMap<QString, QByteArray>; // data folder file name -> bytes

const QByteArray kA = "10,1,1\r\n20,2,2\r\n";
const QByteArray kB = "5,5,1\r\n";
const QByteArray kMark = "\xEF\xBB\xBF";

// Types into the box: plain letters as keys, anything else as an input method commits it.
void type(QWidget *box, const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

QStringList completions(const QCompleter *completer)
{
    QStringList shown;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        shown.append(completer->completionModel()->index(row, 0).data().toString());
    return shown;
}

} // namespace

class TestRename : public WindowTest
{
    Q_OBJECT

private slots:
    void offersListedNames_data();
    void offersListedNames();
    void completionFollowsTheList();
    void rename_data();
    void rename();
    void cancelOrNothingToDo_data();
    void cancelOrNothingToDo();

private:
    Files dataFiles() const;
    // What the trash of the test's home holds, by file name.
    Files trashed() const;
    void writeFiles(const Files &files);
};

Files TestRename::dataFiles() const
{
    Files files;
    const QDir data(m_folder->path(QStringLiteral("data")));
    for (const QString &name : data.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files.insert(name, m_folder->read(QStringLiteral("data/") + name));
    return files;
}

Files TestRename::trashed() const
{
    Files files;
    const QDir trash(m_folder->home(QStringLiteral(".local/share/Trash/files")));
    for (const QString &name : trash.entryList(QDir::Files, QDir::Name)) {
        QFile file(trash.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

void TestRename::writeFiles(const Files &files)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        m_folder->write(QStringLiteral("data/") + it.key(), it.value());
}

// What the name box offers while a name is typed: the listed names holding the text, letter
// case, kana and width aside.
void TestRename::offersListedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("katakana for hiragana") << "サク" << QStringList{"さくら"};
    QTest::newRow("half-width katakana") << "ｻｸﾗ" << QStringList{"さくら"};
    QTest::newRow("inside the name") << "くら" << QStringList{"さくら"};
    QTest::newRow("letter case") << "mI" << QStringList{"Milo", "Mimi"};
    QTest::newRow("full-width letters") << "ＭＩＬ" << QStringList{"Milo"};
    QTest::newRow("nothing listed holds it") << "ゆか" << QStringList();
}

void TestRename::offersListedNames()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);

    m_folder->write(QStringLiteral("List.ls"),
                    ansiFile(QStringLiteral("Mimi\r\nさくら\r\nMilo\r\nユキ\r\nさくら\r\n")));
    start();
    QLineEdit *box = main().Edit1;
    box->setFocus();
    type(box, typed);

    QCompleter *completer = box->completer();
    QVERIFY(completer);
    QCOMPARE(completions(completer), offered);
    QCOMPARE(completer->popup()->isVisible(), !offered.isEmpty());
    if (offered.isEmpty())
        return;
    // Chosen, the name goes into the box as listed.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QCOMPARE(box->text(), offered.first());
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

// A name listed by a first play is offered next; a deleted one no more.
void TestRename::completionFollowsTheList()
{
    m_folder->write(QStringLiteral("List.ls"), "Beta\r\n");
    m_folder->write(QStringLiteral("data/Beta.csv"), kB);
    start();
    fillPlay(QStringLiteral("Alpha"), QStringLiteral("100"), QStringLiteral("10"), 1);
    QVERIFY(pressRecord()->ran());
    main().Edit1->clear();
    QTest::keyClicks(main().Edit1, QStringLiteral("a"));
    QCompleter *completer = main().Edit1->completer();
    QCOMPARE(completions(completer), (QStringList{"Alpha", "Beta"}));
    completer->popup()->hide();

    main().Edit1->setText(QStringLiteral("Beta"));
    m_dialogs->answers = {true, true};
    triggerAction(QStringLiteral("N1"));
    main().Edit1->clear();
    QTest::keyClicks(main().Edit1, QStringLiteral("a"));
    QCOMPARE(completions(completer), QStringList{"Alpha"});
}

// Renaming a character, and merging it into the character of the new name after Yes.
void TestRename::rename_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("name");    // in the name box
    QTest::addColumn<QString>("newName"); // typed into the box that asks for it
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<Files>("filesAfter");
    QTest::addColumn<Files>("trashAfter");
    QTest::addColumn<QString>("skil01"); // the summary shown afterwards

    const QString asked = QStringLiteral("「a」の新しい名前");
    const QString renamed = QStringLiteral("名前を変更しました");
    const auto mergeQuestion = [](const QString &into) {
        return QStringLiteral("「%1」はすでにあります。「a」の記録を「%1」にまとめますか？")
            .arg(into);
    };

    QTest::newRow("a free name") << QByteArray("a\r\nb\r\n") << Files{{"a.csv", kA}, {"b.csv", kB}}
                                 << "a"
                                 << "c" << QStringList{asked, renamed} << QByteArray("b\r\nc\r\n")
                                 << Files{{"b.csv", kB}, {"c.csv", kA}} << Files() << "10点 / 1回";
    QTest::newRow("bytes kept, UTF-8 with mark")
        << QByteArray("a\r\n") << Files{{"a.csv", kMark + "10,1,1\r\n7,7,7"}} << "a"
        << "ユキ" << QStringList{asked, renamed} << ansiFile(QStringLiteral("ユキ\r\n"))
        << Files{{"ユキ.csv", kMark + "10,1,1\r\n7,7,7"}} << Files() << "10点 / 1回";
    QTest::newRow("listed without records")
        << QByteArray("a\r\nb\r\n") << Files{{"b.csv", kB}} << "a"
        << "c" << QStringList{asked, renamed} << QByteArray("b\r\nc\r\n") << Files{{"b.csv", kB}}
        << Files() << "";
    QTest::newRow("records without an entry")
        << QByteArray("b\r\n") << Files{{"a.csv", kA}, {"b.csv", kB}} << "a"
        << "c" << QStringList{asked, renamed} << QByteArray("b\r\nc\r\n")
        << Files{{"b.csv", kB}, {"c.csv", kA}} << Files() << "10点 / 1回";
    // Merged: the other character's lines first, then the renamed one's, in their order; the
    // renamed one's file goes to the trash, whole.
    QTest::newRow("merge") << QByteArray("a\r\nb\r\n") << Files{{"a.csv", kA}, {"b.csv", kB}} << "a"
                           << "b" << QStringList{asked, mergeQuestion("b"), "「b」にまとめました"}
                           << QByteArray("b\r\n") << Files{{"b.csv", kB + kA}}
                           << Files{{"a.csv", kA}} << "8点 / 2回";
    QTest::newRow("merge after a last line without a break")
        << QByteArray("a\r\nb\r\n") << Files{{"a.csv", kA}, {"b.csv", "5,5,1"}} << "a"
        << "b" << QStringList{asked, mergeQuestion("b"), "「b」にまとめました"}
        << QByteArray("b\r\n") << Files{{"b.csv", "5,5,1\r\n" + kA}} << Files{{"a.csv", kA}}
        << "8点 / 2回";
    QTest::newRow("merge without a final break kept")
        << QByteArray("a\r\nb\r\n") << Files{{"a.csv", "10,1,1"}, {"b.csv", kB}} << "a"
        << "b" << QStringList{asked, mergeQuestion("b"), "「b」にまとめました"}
        << QByteArray("b\r\n") << Files{{"b.csv", kB + "10,1,1"}} << Files{{"a.csv", "10,1,1"}}
        << "8点 / 2回";
    // Written in the other file's encoding.
    QTest::newRow("merge into UTF-8 with mark")
        << QByteArray("a\r\nb\r\n") << Files{{"a.csv", kA}, {"b.csv", kMark + kB}} << "a"
        << "b" << QStringList{asked, mergeQuestion("b"), "「b」にまとめました"}
        << QByteArray("b\r\n") << Files{{"b.csv", kMark + kB + kA}} << Files{{"a.csv", kA}}
        << "8点 / 2回";
    QTest::newRow("merge into a listed name without records")
        << QByteArray("a\r\nb\r\n") << Files{{"a.csv", kA}} << "a"
        << "b" << QStringList{asked, mergeQuestion("b"), "「b」にまとめました"}
        << QByteArray("b\r\n") << Files{{"b.csv", kA}} << Files{{"a.csv", kA}} << "10点 / 1回";
    QTest::newRow("merge into records without an entry")
        << QByteArray("a\r\n") << Files{{"a.csv", kA}, {"b.csv", kB}} << "a"
        << "b" << QStringList{asked, mergeQuestion("b"), "「b」にまとめました"}
        << QByteArray("b\r\n") << Files{{"b.csv", kB + kA}} << Files{{"a.csv", kA}} << "8点 / 2回";
    // Merged first, then summed up: the line the summary stops on is named after the merge.
    QTest::newRow("merge, a line the summary cannot read")
        << QByteArray("a\r\nb\r\n") << Files{{"a.csv", "x,1,1\r\n"}, {"b.csv", kB}} << "a"
        << "b"
        << QStringList{asked, mergeQuestion("b"), "「b」にまとめました",
                       "2行目「x,1,1」: \"x\" は有効な数値ではありません。"}
        << QByteArray("b\r\n") << Files{{"b.csv", kB + "x,1,1\r\n"}}
        << Files{{"a.csv", "x,1,1\r\n"}} << "";
    QTest::newRow("merge of a name without records")
        << QByteArray("a\r\nb\r\n") << Files{{"b.csv", kB}} << "a"
        << "b" << QStringList{asked, mergeQuestion("b"), "「b」にまとめました"}
        << QByteArray("b\r\n") << Files{{"b.csv", kB}} << Files() << "5点 / 1回";
}

void TestRename::rename()
{
    QFETCH(QByteArray, list);
    QFETCH(Files, files);
    QFETCH(QString, name);
    QFETCH(QString, newName);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, listAfter);
    QFETCH(Files, filesAfter);
    QFETCH(Files, trashAfter);
    QFETCH(QString, skil01);

    const bool merging = boxes.size() >= 3;
    if (merging && !trashAfter.isEmpty() && TestPlatform::runningUnderWine()) {
        // Wine's Recycle Bin takes nothing: the merged file is deleted for good, its lines kept
        // in the other file.
        trashAfter.clear();
    }
    m_folder->write(QStringLiteral("List.ls"), list);
    writeFiles(files);
    start();
    main().Edit1->setText(name);
    m_dialogs->textAnswers = {newName};
    m_dialogs->answers = {true};
    triggerAction(QStringLiteral("N5"));

    QCOMPARE(m_dialogs->texts(), boxes);
    QCOMPARE(m_dialogs->givenTexts, QStringList{name});
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listAfter);
    QCOMPARE(dataFiles(), filesAfter);
#ifndef Q_OS_WIN
    QCOMPARE(trashed(), trashAfter);
#endif
    // The character goes by its new name in the box and the list, its summary shown.
    const QString now = merging ? QStringLiteral("b") : newName;
    QCOMPARE(main().Edit1->text(), now);
    QVERIFY(main().ListBox1->selectedEntry());
    QCOMPARE(main().ListBox1->selectedEntry()->text(), now);
    QCOMPARE(main().skil01->text(), skil01);
    QCOMPARE(main().ListBox1->entries().size(), listAfter.count("\r\n"));
}

// Cancel, a refused or an unknown name, or nothing to rename: no file changes.
void TestRename::cancelOrNothingToDo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QString>>("newName"); // nothing: Cancel in the name box
    QTest::addColumn<bool>("mergeAnswer");
    QTest::addColumn<QStringList>("boxes");

    const QString asked = QStringLiteral("「a」の新しい名前");
    QTest::newRow("empty name box")
        << "" << std::optional<QString>() << true << QStringList{"データが選択されていません"};
    QTest::newRow("Cancel in the name box")
        << "a" << std::optional<QString>() << true << QStringList{asked};
    QTest::newRow("the same name")
        << "a" << std::optional<QString>("a") << true << QStringList{asked};
    QTest::newRow("merge declined")
        << "a" << std::optional<QString>("b") << false
        << QStringList{asked, "「b」はすでにあります。「a」の記録を「b」にまとめますか？"};
    QTest::newRow("new name empty") << "a" << std::optional<QString>("") << true
                                    << QStringList{asked, "キャラクター名が入力されていません"};
    QTest::newRow("new name refused") << "a" << std::optional<QString>("a:b") << true
                                      << QStringList{asked, RuleTables::kRefusedName};
    QTest::newRow("new name too long") << "a" << std::optional<QString>(QString(300, u'x')) << true
                                       << QStringList{asked, RuleTables::kNameTooLong};
    QTest::newRow("no such character")
        << "zz" << std::optional<QString>("c") << true << QStringList{"zz はリストにありません"};
}

void TestRename::cancelOrNothingToDo()
{
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, newName);
    QFETCH(bool, mergeAnswer);
    QFETCH(QStringList, boxes);

    const QByteArray list = "a\r\nb\r\n";
    const Files files{{"a.csv", kA}, {"b.csv", kB}};
    m_folder->write(QStringLiteral("List.ls"), list);
    writeFiles(files);
    start();
    select(QStringLiteral("b"));
    main().Edit1->setText(name);
    m_dialogs->textAnswers = {newName};
    m_dialogs->answers = {mergeAnswer};
    triggerAction(QStringLiteral("N5"));

    QCOMPARE(m_dialogs->texts(), boxes);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), list);
    QCOMPARE(dataFiles(), files);
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b"}));
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("b"));
    QCOMPARE(main().Edit1->text(), name);
    QCOMPARE(main().skil01->text(), QStringLiteral("5点 / 1回"));
}

QTEST_MAIN(TestRename)
#include "tst_rename.moc"
