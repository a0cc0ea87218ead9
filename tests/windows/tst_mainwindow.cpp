// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, the character list and its selection, the skill chooser, exit.

#include "RuleTables.h"
#include "WindowTest.h"

#include "platform/AnsiCodePage.h"
#include "windows/Unit17.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include <utility>

using platform::DialogKind;

// Drives the main window as a player would, with clicks, keys, pastes, input-method commits and
// menu entries, and checks what the widgets, the record book, the files and the dialogs say
// afterwards. Each test writes List.ls and the record files first and then calls start(), which
// loads the list; a record file is read later, when its character is selected. Selecting routes
// the record lines to skill levels and then fills a score and a coin label for each level, and
// many tests depend on that order. Dialog answers and modal drivers are set before the action that
// needs them.
class TestMainWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void startWithoutListFile();
    void startSortsListFile_data();
    void startSortsListFile();
    void startWithUnreadableListFile();
    void listReadAsItsRecordsSay_data();
    void listReadAsItsRecordsSay();
    void selectingShowsSummary();
    void selectingTwiceAndByKeyboard();
    void selectingMissingRecordFileKeepsLabels();
    void selectingRefusedName();
    void selectionFailsOnBadLine_data();
    void selectionFailsOnBadLine();
    void summaryNameFollowsEveryFlow_data();
    void summaryNameFollowsEveryFlow();
    void equalNamesKeepTheSelectedOne_data();
    void equalNamesKeepTheSelectedOne();
    void rightClickOpensMenuWithoutSelecting();
    void skillChooser_data();
    void skillChooser();
    void fullWidthNumbers_data();
    void fullWidthNumbers();
    void exitAsks_data();
    void exitAsks();
};

// A missing List.ls is the normal first start and not an error: no box appears and the list is
// empty. It also counts as not sorted, since nothing was loaded.
void TestMainWindow::startWithoutListFile()
{
    start();
    QCOMPARE(main().ListBox1->count(), 0);
    QVERIFY(!book().list().isSorted());
    QCOMPARE(m_dialogs->boxes.size(), 0);
    QCOMPARE(main().combobox1->currentText(), QStringLiteral("スキル"));
    // The text shown at the start is not one of the items, so no skill is chosen until the user
    // picks or types one.
    QCOMPARE(main().combobox1->currentIndex(), -1);
    QCOMPARE(QApplication::focusWidget(), main().ListBox1);
}

void TestMainWindow::startSortsListFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("letter case ignored")
        << QByteArray("bob\r\nAlice\r\ncarol\r\n") << QStringList{"Alice", "bob", "carol"};
    // The sort is stable: A and a compare equal and keep their file order, and the doubled b is
    // not merged.
    QTest::newRow("equal names kept, in file order")
        << QByteArray("b\r\nA\r\na\r\nb\r\n") << QStringList{"A", "a", "b", "b"};
    // The empty name sorts before all others.
    QTest::newRow("empty line is an empty entry")
        << QByteArray("b\r\n\r\na\r\n") << QStringList{"", "a", "b"};
    // Either character alone ends a line, and the last name needs no line end to count.
    QTest::newRow("lone LF and CR") << QByteArray("c\nb\ra") << QStringList{"a", "b", "c"};
    QTest::newRow("Japanese names without a mark")
        << ansiFile(QStringLiteral("ユキ\r\nアカネ\r\n")) << QStringList{"アカネ", "ユキ"};
    // Case is ignored, but kana and width variants are different names, whatever the file's
    // order: hiragana before katakana, plain letters before full-width ones.
    QTest::newRow("hiragana and katakana apart")
        << ansiFile(QStringLiteral("カナ\r\nかな\r\nカナ\r\n"))
        << QStringList{"かな", "カナ", "カナ"};
    QTest::newRow("full- and half-width katakana apart")
        << ansiFile(QStringLiteral("ｶﾅ\r\nカナ\r\n")) << QStringList{"カナ", "ｶﾅ"};
    // After the mark the file holds ａ, A, Ａ, a. The plain pair comes first and the full-width pair
    // second; within each pair case is ignored, so file order decides: A before a, and ａ before Ａ.
    QTest::newRow("full-width letters apart, case still ignored")
        << QByteArray("\xEF\xBB\xBF\xEF\xBD\x81\r\nA\r\n\xEF\xBC\xA1\r\na\r\n")
        << QStringList{"A", "a", "ａ", "Ａ"};
    // The mark settles the encoding and is not part of the first name; otherwise ユキ would carry an
    // extra character.
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xE3\x83\xA6\xE3\x82\xAD\r\nx\r\n")
                                << QStringList{"x", "ユキ"};
}

void TestMainWindow::startSortsListFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, entries);

    m_folder->write(QStringLiteral("List.ls"), file);
    start();
    QCOMPARE(main().ListBox1->entries(), entries);
    QVERIFY(book().list().isSorted());
    QVERIFY(!main().ListBox1->selectedEntry());
    // Sorting happens in memory only. Starting the program does not rewrite the file.
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), file);
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

// Unlike a missing list, one that exists but cannot be read is reported, with its native path and
// the system's reason. The window opens all the same, with an empty list that counts as unsorted.
void TestMainWindow::startWithUnreadableListFile()
{
    m_folder->makeUnreadable(QStringLiteral("List.ls"));
    start();
    QCOMPARE(
        m_dialogs->errors(),
        QStringList{QStringLiteral("ファイル \"%1\" を開けません。%2")
                        .arg(QDir::toNativeSeparators(m_folder->path(QStringLiteral("List.ls"))),
                             ProgramFolder::unreadableReason())});
    QVERIFY(mainWindow()->isVisible());
    QCOMPARE(main().ListBox1->count(), 0);
    QVERIFY(!book().list().isSorted());
}

void TestMainWindow::listReadAsItsRecordsSay_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("character"); // the one with a record file
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("afterPlay"); // List.ls after a first play of Beta

    QTest::newRow("UTF-8 without mark")
        << QStringLiteral("ゲ\r\nAlpha\r\n").toUtf8() << "ゲ" << QStringList{"Alpha", "ゲ"}
        << QStringLiteral("Alpha\r\nBeta\r\nゲ\r\n").toUtf8();
    // The next row's bytes mean 莉絵 only in code page 932, so the row is added only where that is
    // the system's code page.
    if (platform::ansiCodePage() != 932)
        return;
    // 莉絵 in code page 932 is E4 BB 8A 47, which is also the UTF-8 of 今G.
    const QByteArray rie("\xE4\xBB\x8A\x47");
    // Read as UTF-8, the first name would be 今G, which has no record file; read in the code page
    // it is 莉絵, which has one. After the play the same four bytes have to come back in List.ls.
    QTest::newRow("code page 932, also valid UTF-8")
        << rie + "\r\nAlpha\r\n"
        << "莉絵" << QStringList{"Alpha", "莉絵"} << "Alpha\r\nBeta\r\n" + rie + "\r\n";
}

// A list without a mark that is valid text both as UTF-8 and in the code page shows the names
// whose records are there, and is written back in that encoding.
void TestMainWindow::listReadAsItsRecordsSay()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, character);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, afterPlay);

    m_folder->write(QStringLiteral("List.ls"), file);
    // The record file is what decides between the two readings of the list, so it has to be there
    // before start().
    m_folder->write(QStringLiteral("data/") + character + QStringLiteral(".csv"), "1000,500,2\r\n");
    // Alpha reads the same in both encodings, so its file favours neither of them.
    m_folder->write(QStringLiteral("data/Alpha.csv"), "");
    start();
    QCOMPARE(main().ListBox1->entries(), entries);
    select(character);
    // No error box means that the name shown led to the record file.
    QCOMPARE(m_dialogs->boxes.size(), 0);
    QCOMPARE(main().skil02->text(), QStringLiteral("1000点 / 1回"));

    // Recording a new character makes the program write List.ls, which shows the encoding it kept
    // for the file.
    fillPlay(QStringLiteral("Beta"), QStringLiteral("1"), QStringLiteral("1"), 1);
    QVERIFY(pressRecord()->ran());
    QCOMPARE(m_folder->read(QStringLiteral("data/Beta.csv")), QByteArray("1,1,1\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), afterPlay);
    QCOMPARE(main().ListBox1->entries().size(), entries.size() + 1);
}

void TestMainWindow::selectingShowsSummary()
{
    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\n");
    // Level 3 has three plays. The scores add up to 3300001, and a third of that is shown as
    // 1100000; the coins add up to 2200 and give 733. The fourth line has level 0, which belongs
    // to no skill level.
    m_folder->write(QStringLiteral("data/a.csv"),
                    "1000000,1500,3\r\n1200000,-200,3\r\n1100001,900,3\r\n7,7,0\r\n");
    // Two halves to round: the scores average 5.5 and show as 6, the coins average -2.5 and show
    // as -2. Dropping the fraction would give 5, and rounding halves away from zero would give -3.
    m_folder->write(QStringLiteral("data/b.csv"), "5,-3,1\r\n6,-2,1\r\n");
    start();
    // All the input boxes are filled first, to show that a selection replaces the name and nothing
    // else.
    main().Edit1->setText(QStringLiteral("typed"));
    main().Edit2->setText(QStringLiteral("score"));
    main().Edit3->setText(QStringLiteral("coins"));
    main().combobox1->setCurrentIndex(4);

    clickEntry(0);
    QCOMPARE(main().Edit1->text(), QStringLiteral("a"));
    QCOMPARE(main().skil03->text(), QStringLiteral("1100000点 / 3回"));
    QCOMPARE(main().coin03->text(), QStringLiteral("733コイン / 3回"));
    // The label is resized to its new text; with its former size a longer figure could be cut off.
    QCOMPARE(main().skil03->size(), main().skil03->sizeHint());
    // All four lines are kept, the one with level 0 included, while the bucket for level 3 holds
    // three. Buckets are counted from zero, so level 3 is index 2.
    QCOMPARE(book().recordLines().count(), 4);
    QCOMPARE(book().skillBuckets()[2].count(), 3);

    clickEntry(1);
    QCOMPARE(main().Edit1->text(), QStringLiteral("b"));
    QCOMPARE(main().skil01->text(), QStringLiteral("6点 / 2回"));
    QCOMPARE(main().coin01->text(), QStringLiteral("-2コイン / 2回"));
    // b has no play at level 3, so the figures left by a have to be cleared, and the bucket
    // emptied with them.
    QCOMPARE(main().skil03->text(), QString());
    QCOMPARE(book().skillBuckets()[2].count(), 0);
    // The selection never touches the play's other boxes.
    QCOMPARE(main().Edit2->text(), QStringLiteral("score"));
    QCOMPARE(main().Edit3->text(), QStringLiteral("coins"));
    QCOMPARE(main().combobox1->currentIndex(), 4);
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

void TestMainWindow::selectingTwiceAndByKeyboard()
{
    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "10,1,2\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "20,2,2\r\n");
    start();

    // With nothing selected yet, the first arrow key selects the first entry.
    QTest::keyClick(main().ListBox1, Qt::Key_Down);
    QCOMPARE(main().Edit1->text(), QStringLiteral("a"));
    QCOMPARE(main().skil02->text(), QStringLiteral("10点 / 1回"));
    // This entry is selected already through the keyboard, so the click does not change the
    // selection.
    clickEntry(0);
    // Clicking the selected entry again reads its file afresh.
    m_folder->write(QStringLiteral("data/a.csv"), "30,1,2\r\n");
    // The second click has to restore the name as well as read the new score, although the
    // selection stays where it is.
    main().Edit1->setText(QStringLiteral("typed over"));
    clickEntry(0);
    QCOMPARE(main().Edit1->text(), QStringLiteral("a"));
    QCOMPARE(main().skil02->text(), QStringLiteral("30点 / 1回"));

    QTest::keyClick(main().ListBox1, Qt::Key_Down);
    QCOMPARE(main().Edit1->text(), QStringLiteral("b"));
    QCOMPARE(main().skil02->text(), QStringLiteral("20点 / 1回"));
    QTest::keyClick(main().ListBox1, Qt::Key_Up);
    QCOMPARE(main().Edit1->text(), QStringLiteral("a"));
}

// The name box and the records in memory move on to the new character, but the labels keep the
// last summary that could be made. Code that uses the labels must not take them to match the name
// box.
void TestMainWindow::selectingMissingRecordFileKeepsLabels()
{
    m_folder->write(QStringLiteral("List.ls"), "a\r\ngone\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "10,1,2\r\n");
    start();
    clickEntry(0);
    clickEntry(1);

    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors().first().contains(QStringLiteral("gone.csv")));
    QCOMPARE(main().Edit1->text(), QStringLiteral("gone"));
    // The lines and buckets of a are dropped even though the new file could not be read; kept,
    // they would stand under the wrong name.
    QCOMPARE(book().recordLines().count(), 0);
    QCOMPARE(book().skillBuckets()[1].count(), 0);
    QCOMPARE(main().skil02->text(), QStringLiteral("10点 / 1回"));
}

void TestMainWindow::selectingRefusedName()
{
    m_folder->write(QStringLiteral("List.ls"), "..\r\n");
    m_folder->write(QStringLiteral(".csv"), "10,1,2\r\n"); // what ../.csv would read
    start();
    clickEntry(0);
    // The refusal comes as a message and not as a file error, and no record line is loaded.
    QCOMPARE(m_dialogs->messages(), QStringList{RuleTables::kRefusedName});
    QCOMPARE(book().recordLines().count(), 0);
    QCOMPARE(main().skil02->text(), QString());
}

// The rows follow the order of work. First every line is routed by its level, and a bad level ends
// everything before a label is filled. Then the levels are summarised from 1 to 6, score before
// coins, and the first bad number stops the rest.
void TestMainWindow::selectionFailsOnBadLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QStringList>("scoreLabels");
    QTest::addColumn<QStringList>("coinLabels");

    const QStringList none{"", "", "", "", "", ""};
    // The good lines before and after the empty one show nothing either, because no label is
    // filled until all lines are routed.
    QTest::newRow("empty line stops routing: every label empty")
        << QByteArray("10,1,1\r\n\r\n20,2,2\r\n") << "\"\"" << none << none;
    QTest::newRow("bad level stops routing")
        << QByteArray("10,1,1\r\n10,1,x\r\n") << "\"x\"" << none << none;
    // Level 3 has a good play but stays empty, since the work stops at level 2.
    QTest::newRow("bad score at level 2: level 1 done")
        << QByteArray("10,1,1\r\nabc,1,2\r\n30,3,3\r\n") << "\"abc\""
        << QStringList{"10点 / 1回", "", "", "", "", ""}
        << QStringList{"1コイン / 1回", "", "", "", "", ""};
    // Level 4 gets its score before its coins are read, so that one label is filled and its
    // neighbour is not. Level 6 is never reached, and level 2 is empty because it has no plays.
    QTest::newRow("bad coins at level 4: its score done")
        << QByteArray("10,1,1\r\n30,3,3\r\n40,-,4\r\n60,6,6\r\n") << "\"-\""
        << QStringList{"10点 / 1回", "", "30点 / 1回", "40点 / 1回", "", ""}
        << QStringList{"1コイン / 1回", "", "3コイン / 1回", "", "", ""};
}

// A character whose records the summary cannot finish, selected after another character's full
// summary: no label goes on showing the other character's figures.
void TestMainWindow::selectionFailsOnBadLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, named);
    QFETCH(QStringList, scoreLabels);
    QFETCH(QStringList, coinLabels);

    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\n");
    // One play at each level, so that all twelve labels carry a figure which could wrongly remain.
    m_folder->write(QStringLiteral("data/a.csv"),
                    "100,11,1\r\n200,22,2\r\n300,33,3\r\n400,44,4\r\n500,55,5\r\n600,66,6\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), file);
    start();
    // Collects the six score texts and the six coin texts, each in level order, so that a whole
    // row can be compared at once.
    const auto labels = [this] {
        QStringList score;
        QStringList coin;
        for (QLabel *label : {main().skil01, main().skil02, main().skil03, main().skil04,
                              main().skil05, main().skil06})
            score << label->text();
        for (QLabel *label : {main().coin01, main().coin02, main().coin03, main().coin04,
                              main().coin05, main().coin06})
            coin << label->text();
        return std::pair{score, coin};
    };
    clickEntry(0);
    // Makes sure that a's summary reached the last level; without it, empty labels after the
    // second click would prove nothing.
    QCOMPARE(labels().first.last(), QStringLiteral("600点 / 1回"));
    QCOMPARE(labels().second.last(), QStringLiteral("66コイン / 1回"));
    clickEntry(1);

    QCOMPARE(m_dialogs->errors().size(), 1);
    // The error has to quote the offending text, with its quotation marks, so that the user can
    // find it in the file.
    QVERIFY2(m_dialogs->errors().first().contains(named), qPrintable(m_dialogs->errors().first()));
    QCOMPARE(main().Edit1->text(), QStringLiteral("b"));
    QCOMPARE(labels().first, scoreLabels);
    QCOMPARE(labels().second, coinLabels);
}

// Each flow is a verb and a character's name, parted by a space, and starts with a selected. An
// empty expected name means that all the labels are empty.
void TestMainWindow::summaryNameFollowsEveryFlow_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("name"); // whose figures the summary shows afterwards

    QTest::newRow("select another") << "select b"
                                    << "b";
    QTest::newRow("select one without plays") << "select empty"
                                              << "";
    // The figures of a stay, and so does its name.
    QTest::newRow("select one whose record file is missing") << "select gone"
                                                             << "a";
    // The bad level stops routing, so there are no figures and no name to show with them.
    QTest::newRow("select one whose summary stops at once") << "select bad"
                                                            << "";
    // Level 1 was filled before the error, so figures of half are on show and its name has to
    // stand beside them.
    QTest::newRow("select one whose summary stops at level 2") << "select half"
                                                               << "half";
    QTest::newRow("record a new character") << "record new"
                                            << "new";
    QTest::newRow("record another known character") << "record b"
                                                    << "b";
    // Closing the form takes the first play back, and the summary returns to a.
    QTest::newRow("first play not kept") << "close new"
                                         << "a";
    QTest::newRow("editor save of another character") << "save b"
                                                      << "b";
    QTest::newRow("editor save emptying the records") << "empty a"
                                                      << "";
    // The figures of a deleted character stay on show, and its name with them.
    QTest::newRow("delete") << "delete a"
                            << "a";
    QTest::newRow("rename") << "rename ユイ"
                            << "ユイ";
}

// The label beside the headings names the character whose figures the twelve labels show:
// after every flow that changes them, and also after one that leaves them as they were.
void TestMainWindow::summaryNameFollowsEveryFlow()
{
    QFETCH(QString, flow);
    QFETCH(QString, name);

    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\nempty\r\ngone\r\nbad\r\nhalf\r\n");
    m_folder->write(QStringLiteral("data/a.csv"), "10,1,1\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "20,2,2\r\n");
    m_folder->write(QStringLiteral("data/empty.csv"), "");
    m_folder->write(QStringLiteral("data/bad.csv"), "10,1,x\r\n");
    m_folder->write(QStringLiteral("data/half.csv"), "10,1,1\r\nabc,1,2\r\n");
    start();
    const QLabel *shown = control<QLabel>(mainWindow(), "Label20");
    QCOMPARE(shown->text(), QString());
    // Gives every flow the same starting point, so that an expected a means the label was kept or
    // restored.
    select(QStringLiteral("a"));
    QCOMPARE(shown->text(), QStringLiteral("a"));

    const QString verb = flow.section(u' ', 0, 0);
    const QString who = flow.section(u' ', 1);
    if (verb == u"select") {
        select(who);
    } else if (verb == u"record" || verb == u"close") {
        fillPlay(who, QStringLiteral("30"), QStringLiteral("3"), 3);
        // Closing the form discards a new character's first play, while the plain call lets the
        // play be recorded.
        if (verb == u"close")
            QVERIFY(pressRecord([](QWidget *form) { form->close(); })->ran());
        else
            QVERIFY(pressRecord()->ran());
    } else if (verb == u"save" || verb == u"empty") {
        // The editor entry goes by the name box, so b can be opened while a stays selected.
        main().Edit1->setText(who);
        // The editor is modal, so clearing and saving have to happen inside the driver's callback,
        // while it is open.
        ModalDriver driver([&](QWidget *) {
            if (verb == u"empty")
                editor().Memo1->clear();
            QTest::mouseClick(editor().Button1, Qt::LeftButton);
        });
        triggerAction(QStringLiteral("N2"));
        QVERIFY(driver.ran());
    } else if (verb == u"delete") {
        triggerAction(QStringLiteral("N1"));
        // The expected name is the one shown before, so the label alone could not tell a delete
        // from nothing happening. The missing file proves that it ran.
        QVERIFY(!m_folder->exists(QStringLiteral("data/a.csv")));
    } else if (verb == u"rename") {
        // The new name is queued before the trigger, because the entry asks for it at once.
        m_dialogs->textAnswers = {who};
        triggerAction(QStringLiteral("N5"));
        QVERIFY(m_folder->exists(QStringLiteral("data/") + who + QStringLiteral(".csv")));
    }

    QCOMPARE(shown->text(), name);
    QCOMPARE(shown->toolTip(), name);
    bool labelsEmpty = true;
    for (const QLabel *label :
         {main().skil01, main().skil02, main().skil03, main().skil04, main().skil05, main().skil06,
          main().coin01, main().coin02, main().coin03, main().coin04, main().coin05, main().coin06})
        labelsEmpty = labelsEmpty && label->text().isEmpty();
    // Checked in both directions: a name without figures fails, and so do figures without a name.
    QCOMPARE(name.isEmpty(), labelsEmpty);
    // The names differ in width, so the label has to take its size from the new text each time.
    QCOMPARE(shown->size(), shown->sizeHint());
}

void TestMainWindow::equalNamesKeepTheSelectedOne_data()
{
    QTest::addColumn<QString>("name"); // a new character's first play, whose form is closed
    QTest::addColumn<int>("rowWhileShown");

    // b is listed three times; the second b is selected (row 2 of a, b, b, b, c).
    QTest::newRow("new name after the equal ones") << "d" << 2;
    QTest::newRow("new name before the equal ones") << "0" << 3;
    QTest::newRow("new name equal to them") << "b" << 2;
}

// With a name listed more than once, the entry the player selected keeps the highlight while
// the list is read afresh and a new name is added, and when that name leaves it again.
void TestMainWindow::equalNamesKeepTheSelectedOne()
{
    QFETCH(QString, name);
    QFETCH(int, rowWhileShown);

    m_folder->write(QStringLiteral("List.ls"), "b\r\na\r\nb\r\nc\r\nb\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "10,1,1\r\n");
    start();
    // The middle one of the three, so that code which looks the name up again and takes the first
    // or the last match is caught.
    clickEntry(2);
    QCOMPARE(main().Edit1->text(), QStringLiteral("b"));
    // Gives the row and not the name, since the name cannot tell the three entries apart; -1 means
    // that nothing is selected.
    const auto selectedRow = [this] {
        const QListWidgetItem *selected = main().ListBox1->selectedEntry();
        return selected ? main().ListBox1->row(selected) : -1;
    };
    QCOMPARE(selectedRow(), 2);

    // Without records, b is a first play too; it is listed already, so not added again.
    if (name == u"b")
        QVERIFY(QFile::remove(m_folder->path(QStringLiteral("data/b.csv"))));
    fillPlay(name, QStringLiteral("1"), QStringLiteral("1"), 1);
    int whileShown = -1;
    const auto driver = pressRecord([&](QWidget *form) {
        // Read while the form is open, because closing it takes the new name out of the list
        // again.
        whileShown = selectedRow();
        form->close();
    });

    QVERIFY(driver->ran());
    QCOMPARE(whileShown, rowWhileShown);
    // The new name is gone again, and for b all three original entries remain: what is taken back
    // is only what the play had added.
    QCOMPARE(main().ListBox1->entries(), (QStringList{"a", "b", "b", "b", "c"}));
    QCOMPARE(selectedRow(), 2);
}

void TestMainWindow::rightClickOpensMenuWithoutSelecting()
{
    m_folder->write(QStringLiteral("List.ls"), "a\r\nb\r\nc\r\n");
    // An empty record file is enough for a to be selected without an error box.
    m_folder->write(QStringLiteral("data/a.csv"), "");
    start();
    clickEntry(0);
    QCOMPARE(m_dialogs->boxes.size(), 0);

    CharacterListBox *list = main().ListBox1;
    // The third entry, away from the selected one, so that a selection moved by the right button
    // would be noticed.
    const QPoint at = list->visualItemRect(list->item(2)).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);

    QMenu *shown = nullptr;
    QPoint shownAt;
    // Queued before the menu request is sent, so that it runs whether the menu blocks in its own
    // event loop or returns at once. The menu has to be closed here; left open, it would hold the
    // mouse and keyboard and a blocking call would not return.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (shown) {
            shownAt = shown->pos();
            shown->close();
        }
    });
    // The button press and the menu request are separate events in Qt, so both are sent, for the
    // same point.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &menuEvent);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    // Waits in case the menu opened without blocking and the timer has not fired yet.
    QTRY_VERIFY(shown);

    QCOMPARE(shown, popupMenu());
    // The menu opens at the pointer, in screen coordinates, and not at a corner of the list.
    QCOMPARE(shownAt, list->viewport()->mapToGlobal(at));
    QStringList expected{QStringLiteral("N1 リストから削除"),
                         QStringLiteral("N2 選択したファイルを開く")};
#ifdef ZZC_HAVE_TRENDS
    expected.append(QStringLiteral("N3 推移グラフ"));
#endif
    expected.append(QStringLiteral("N4 全キャラクター"));
    expected.append(QStringLiteral("N5 名前の変更"));
    QStringList entries;
    for (const QAction *action : shown->actions()) {
        // Object name and text together fix the identity, wording and order of the entries; the
        // tests that trigger by position or by name depend on them.
        entries.append(action->objectName() + u' ' + action->text());
        QVERIFY(action->isEnabled());
    }
    QCOMPARE(entries, expected);
    QCOMPARE(list->selectedEntry()->text(), QStringLiteral("a"));
    QCOMPARE(main().Edit1->text(), QStringLiteral("a"));
}

// Whichever way the text changes, it decides: the item it reads as, after full-width digits
// become plain ones, is chosen; any other text chooses none.
void TestMainWindow::skillChooser_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");

    // Steps: "t:XY" types, "k:XY" types keys whose text is XY (full-width ones too), "b"
    // backspace, "a" selects all, "p:XY" pastes, "d"/"u" arrow keys, "z" undo, "i:XY" commits
    // XY through an input method, "e" Enter, "f" focus to another control.
    QTest::newRow("start") << ""
                           << "スキル" << -1;
    // The start text is ordinary text in the edit field, so typing adds to it unless it is
    // selected first.
    QTest::newRow("typing onto the start text") << "t:3"
                                                << "スキル3" << -1;
    // The index is one below the number: 3 is at index 2.
    QTest::newRow("typing an item over the selection") << "a t:3"
                                                       << "3" << 2;
    QTest::newRow("typing a key that matches no item") << "a t:7"
                                                       << "7" << -1;
    // After the first key the text is 3 and an item is chosen; the second key has to undo that
    // choice.
    QTest::newRow("typing past an item") << "a t:34"
                                         << "34" << -1;
    QTest::newRow("deleting back to an item") << "a t:34 b"
                                              << "3" << 2;
    QTest::newRow("deleting an item") << "a t:3 b"
                                      << "" << -1;
    QTest::newRow("pasting an item") << "a p:5"
                                     << "5" << 4;
    // The conversion runs before the text is matched, so the pasted digit ends as a plain 5 in the
    // field and as index 4.
    QTest::newRow("pasting a full-width item") << "a p:５"
                                               << "5" << 4;
    QTest::newRow("pasting a full-width item, Enter") << "a p:５ e"
                                                      << "5" << 4;
    QTest::newRow("pasting a full-width number past the items") << "a p:１２"
                                                                << "12" << -1;
    // The point and the minus sign are converted too, but "5." and "-5" are not items: the whole
    // text has to match, not just the digit in it.
    QTest::newRow("pasting a full-width item and point") << "a p:５．"
                                                         << "5." << -1;
    QTest::newRow("pasting a full-width minus and an item") << "a p:－５"
                                                            << "-5" << -1;
    QTest::newRow("typing a full-width item") << "a k:４"
                                              << "4" << 3;
    // Undo brings back the 2 that Backspace removed, and the choice has to follow a text changed
    // that way too.
    QTest::newRow("undo back to an item") << "a t:2 b z"
                                          << "2" << 1;
    QTest::newRow("arrow key picks from the list") << "d"
                                                   << "1" << 0;
    // The arrow moves on from the typed item: 3 is index 2, so the next is index 3. A typed item
    // therefore has to be the current one and not merely the text shown.
    QTest::newRow("arrow keys after typing") << "a t:3 d"
                                             << "4" << 3;
    QTest::newRow("typing after picking") << "d d t:x"
                                          << "2x" << -1;
    QTest::newRow("deleting back to an item, focus leaves") << "a t:3x b f"
                                                            << "3" << 2;
    // Enter must not complete "3x" to the item 3 or bring back an earlier choice.
    QTest::newRow("deleting back to no item, Enter") << "a t:3x9 b e"
                                                     << "3x" << -1;
    QTest::newRow("pasting an item, focus leaves") << "a p:5 f"
                                                   << "5" << 4;
    QTest::newRow("typed item kept when focus leaves") << "a t:3 f"
                                                       << "3" << 2;
    QTest::newRow("typed item kept on Enter") << "a t:3 e"
                                              << "3" << 2;
    QTest::newRow("picked item kept when focus leaves") << "d f"
                                                        << "1" << 0;
    QTest::newRow("input method commits an item") << "a i:3 f"
                                                  << "3" << 2;
    QTest::newRow("input method commits a full-width item, Enter") << "a i:４ e"
                                                                   << "4" << 3;
    QTest::newRow("input method commits past an item") << "a i:34"
                                                       << "34" << -1;
    QTest::newRow("input method commits full-width past an item") << "a i:３４"
                                                                  << "34" << -1;
}

void TestMainWindow::skillChooser()
{
    QFETCH(QString, steps);
    QFETCH(QString, text);
    QFETCH(int, index);

    start();
    SkillChooser *box = main().combobox1;
    // The paste and undo shortcuts go to the focused field, and the step "f" needs a focus that
    // can be lost.
    box->setFocus();
    // Steps are parted by spaces, so the text of a step cannot contain one. The row without steps
    // runs no loop at all and checks the state at the start.
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step.startsWith(u"t:")) {
            QTest::keyClicks(box, step.mid(2));
        } else if (step.startsWith(u"k:")) {
            // One key event per character, with the character as its text, as a keyboard in
            // full-width mode sends them (QTest::keyClicks knows only Latin-1).
            for (const QChar c : step.mid(2)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &release);
            }
        } else if (step.startsWith(u"p:")) {
            QApplication::clipboard()->setText(step.mid(2));
            QTest::keySequence(box, QKeySequence::Paste);
        } else if (step == u"b") {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (step == u"a") {
            // Selecting everything lets the next text replace the start text instead of being
            // added to it.
            box->lineEdit()->selectAll();
        } else if (step == u"d") {
            QTest::keyClick(box, Qt::Key_Down);
        } else if (step == u"z") {
            QTest::keySequence(box, QKeySequence::Undo);
        } else if (step.startsWith(u"i:")) {
            // Only a commit string and no text in composition, as when an input method delivers
            // its finished text in one piece.
            QInputMethodEvent commit;
            commit.setCommitString(step.mid(2));
            QApplication::sendEvent(box, &commit);
        } else if (step == u"e") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (step == u"f") {
            main().Edit1->setFocus();
            // Proves that the focus really moved; otherwise the rows about leaving the field would
            // pass without testing it.
            QVERIFY(!box->hasFocus());
        }
    }
    QCOMPARE(box->currentText(), text);
    QCOMPARE(box->currentIndex(), index);
}

// Conversion goes character by character and judges nothing: digits, the point and the signs
// become plain, and whatever else is in the box stays. Whether the result is a usable number is
// decided when the play is recorded.
void TestMainWindow::fullWidthNumbers_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how"); // "type", "paste", "input method"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");

    QTest::newRow("score typed") << "Edit2"
                                 << "type"
                                 << "１２０００"
                                 << "12000";
    // The point is converted along with the digits, although a score of 1234.5 may be no use
    // later.
    QTest::newRow("score pasted with a point") << "Edit2"
                                               << "paste"
                                               << "１２３４．５"
                                               << "1234.5";
    QTest::newRow("coins from an input method, minus sign") << "Edit3"
                                                            << "input method"
                                                            << "－５００"
                                                            << "-500";
    // "＄" would make the coins hexadecimal: it stays, and the coins are refused.
    QTest::newRow("coins typed, plus and dollar") << "Edit3"
                                                  << "type"
                                                  << "＋＄１０"
                                                  << "+＄10";
    // This is the mathematical minus, a different character from the full-width one in the row
    // above, and both become the plain hyphen-minus.
    QTest::newRow("mathematical minus pasted") << "Edit3"
                                               << "paste"
                                               << "−3"
                                               << "-3";
    // Other full-width text stays as typed; recording then names it in its message.
    QTest::newRow("full-width letters stay") << "Edit2"
                                             << "type"
                                             << "１ａ"
                                             << "1ａ";
    QTest::newRow("ideographic space stays") << "Edit3"
                                             << "paste"
                                             << "　1"
                                             << "　1";
}

// What an input method in Japanese mode types into the score and coin boxes becomes plain
// digits and signs at once, so the play records.
void TestMainWindow::fullWidthNumbers()
{
    QFETCH(QString, box);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, shown);

    start();
    // Both boxes get the same treatment, so one routine serves them and the row names the one to
    // use.
    QLineEdit *edit = box == u"Edit2" ? main().Edit2 : main().Edit3;
    edit->setFocus();
    if (how == u"type") {
        // One key event per character, with the character as its text, as a keyboard in
        // full-width mode sends them (QTest::keyClicks knows only Latin-1).
        for (const QChar c : input) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    } else if (how == u"paste") {
        // A paste brings the whole text in one change, where typing brings a change for each
        // character; the conversion has to cope with both.
        QApplication::clipboard()->setText(input);
        QTest::keySequence(edit, QKeySequence::Paste);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(input);
        QApplication::sendEvent(edit, &commit);
    }
    QCOMPARE(edit->text(), shown);
    // Replacing the text must not move the cursor. Each character becomes exactly one other, so
    // after five digits it stands at 5; anywhere else, the next key would land inside the number.
    QCOMPARE(edit->cursorPosition(), shown.size());
}

void TestMainWindow::exitAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes ends") << true;
    QTest::newRow("cancel keeps running") << false;
}

void TestMainWindow::exitAsks()
{
    QFETCH(bool, yes);
    start();
    // Typed before the question, to show that neither answer clears what the user has entered.
    main().Edit1->setText(QStringLiteral("kept"));
    // Queued before the click, because the question is asked while the click is being handled.
    m_dialogs->answers = {yes};
    QTest::mouseClick(main().Button3, Qt::LeftButton);
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(m_dialogs->boxes.first().kind, DialogKind::Confirmation);
    QCOMPARE(m_dialogs->boxes.first().text, QStringLiteral("終了します"));
    // Yes closes the window and Cancel leaves it open, so its visibility is the opposite of the
    // answer.
    QCOMPARE(mainWindow()->isVisible(), !yes);
    QCOMPARE(main().Edit1->text(), QStringLiteral("kept"));
}

// Supplies the QApplication that focus, clipboard and pop-up menus need, and runs each data row as
// a test of its own.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
