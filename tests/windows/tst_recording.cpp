// SPDX-License-Identifier: GPL-3.0-or-later
// Recording a play: the main window's "記録", the item form, and what reaches the files.

#include "RuleTables.h"
#include "WindowTest.h"

#include "windows/Unit17.h"
#include "windows/Unit18.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <memory>

using platform::DialogKind;

// Drives the recording of a play from the main window's button to the files, and checks both what
// the windows show and the exact bytes written. A test seeds the folder where it needs files,
// calls start(), fills the boxes with fillPlay() and calls pressRecord(), whose action runs while
// the item form is shown. The driver that comes back tells whether the form opened and whether the
// action left it open. What the program says in dialogs is gathered in m_dialogs, and its files
// are read back through m_folder. Files, rights and folders that the program must meet as it
// starts have to be in place before start(), whereas another program's changes are written after
// it.
class TestRecording : public WindowTest
{
    Q_OBJECT

private slots:
    void newCharacterEndToEnd();
    // Qt Test pairs slots by name: the one ending in _data fills the table first, then the slot
    // without the ending runs once for each row. Renaming one of a pair without the other leaves
    // the test without its rows, and QFETCH then finds no data.
    void recordLineFields_data();
    void recordLineFields();
    void fullWidthCoinsTyped_data();
    void fullWidthCoinsTyped();
    void knownCharacter_data();
    void knownCharacter();
    void ticksPersistBetweenRecordings();
    void netCoinsLine_data();
    void netCoinsLine();
    void netCoinsLineFollowsTicks();
    void netCoinsLineAgreesWithRecording_data();
    void netCoinsLineAgreesWithRecording();
    void firstPlayNotKept_data();
    void firstPlayNotKept();
    void escapeClosesNoItemForm();
    void enterInItemForm_data();
    void enterInItemForm();
    void emptyBoxesKeepItemFormShown_data();
    void emptyBoxesKeepItemFormShown();
    void badBoxesRefusedBeforeItemForm_data();
    void badBoxesRefusedBeforeItemForm();
    void skillTyped_data();
    void skillTyped();
    void mainButtonRefusals_data();
    void mainButtonRefusals();
    void failedSaveRestoresRecordLines_data();
    void failedSaveRestoresRecordLines();
    void failedSummaryKeepsWrittenFile();
    void unreadableListAtEnd();

private:
    // The item form's line of what the play nets.
    QLabel *netLine() const { return control<QLabel>(itemForm(), "netCoinsLine"); }
    // Shows the item form for a play of these coins, runs the action inside it, and leaves it
    // closed. The main window refuses coins that recording would refuse before the form opens,
    // so the form is given them directly here.
    void showItemForm(const QString &coins, const std::function<void()> &inside);
};

// A failed QVERIFY or QCOMPARE returns only from the function or lambda it stands in. One that
// fails in here or in the action marks the test as failed, but the calling test still goes on with
// its next statement.
void TestRecording::showItemForm(const QString &coins, const std::function<void()> &inside)
{
    // The driver has to exist before choose() is called: the action must run while the form is
    // shown, and the checks after choose() already expect the form to be hidden again.
    ModalDriver driver([&](QWidget *) { inside(); });
    itemForm()->choose({QStringLiteral("a"), QStringLiteral("1"), coins, QStringLiteral("1")});
    QVERIFY(driver.ran());
    QVERIFY(itemForm()->isHidden());
}

// The plain path with nothing on disk beforehand: a new name, no items ticked, one press in each
// window. It goes through every trace a recording leaves, so the other tests can look at one rule
// at a time.
void TestRecording::newCharacterEndToEnd()
{
    start();
    fillPlay(QStringLiteral("ユキ"), QStringLiteral("120000"), QStringLiteral("3000"), 4);

    QByteArray listWhileShown;
    QStringList entriesWhileShown;
    // List and entries are copied before the item form's button is clicked. Read after the
    // recording they would hold the name too, and could not show that it was listed ahead of the
    // save.
    const auto driver = pressRecord([&](QWidget *) {
        listWhileShown = m_folder->read(QStringLiteral("List.ls"));
        entriesWhileShown = main().ListBox1->entries();
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QCOMPARE(driver->windowClass(), QStringLiteral("TForm18"));
    QVERIFY(!driver->stillShown());
    // Listed and written before the item form opened.
    QCOMPARE(listWhileShown, ansiFile(QStringLiteral("ユキ\r\n")));
    QCOMPARE(entriesWhileShown, QStringList{QStringLiteral("ユキ")});

    // A record line is score, coins and skill level. With no item ticked nothing is taken off, so
    // the coins stay at 3000.
    QCOMPARE(m_folder->read(QStringLiteral("data/ユキ.csv")), QByteArray("120000,3000,4\r\n"));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("新規保存しました")});
    // With a single play the average is that play's own figure, so 120000 and 3000 come back
    // unchanged with a count of 1. The labels for level 4 are filled, while level 1, which has no
    // plays, stays blank.
    QCOMPARE(main().skil04->text(), QStringLiteral("120000点 / 1回"));
    QCOMPARE(main().coin04->text(), QStringLiteral("3000コイン / 1回"));
    // The label must have taken the size of its new text; one that kept the size of an earlier
    // text could cut the figures off.
    QCOMPARE(main().skil04->size(), main().skil04->sizeHint());
    QCOMPARE(main().skil01->text(), QString());
    // The buckets count from zero, so level 4 is at index 3.
    QCOMPARE(book().skillBuckets()[3].count(), 1);
    // Name and skill level stay for the next play of the same character, while score and coins are
    // emptied. Other tests rely on this when they set only Edit2 and Edit3 before a second press.
    QCOMPARE(main().Edit1->text(), QStringLiteral("ユキ"));
    QCOMPARE(main().Edit2->text(), QString());
    QCOMPARE(main().Edit3->text(), QString());
    QCOMPARE(main().combobox1->currentText(), QStringLiteral("4"));
    QVERIFY(!main().ListBox1->selectedEntry());
    QVERIFY(book().list().isSorted());
    QVERIFY(itemForm()->isHidden());
}

void TestRecording::recordLineFields_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QByteArray>("line");

    // The score as typed, the coins as the number they come to with the items.
    for (const RuleTables::ScoreRow &row : RuleTables::scores()) {
        // Refused scores are left out here, as they never get as far as a file;
        // badBoxesRefusedBeforeItemForm takes them. The fixed coins "0300" must come out as 300,
        // whereas the score keeps the very characters typed.
        if (row.accepted)
            QTest::addRow("score %s", row.row) << row.score << QStringLiteral("0300")
                                               << QList<int>{} << (row.score + ",300,3").toUtf8();
    }
    for (const RuleTables::CoinRow &row : RuleTables::coins()) {
        // net holds a value only for coins that are accepted, so it must be tested before it is
        // dereferenced. The number in the line is what remains after the ticked items, not the
        // coins typed.
        if (row.net)
            QTest::addRow("coins %s", row.row)
                << QStringLiteral("1") << row.coins << RuleTables::tickedBoxes(row.ticked)
                << QByteArray("1,") + QByteArray::number(*row.net) + ",3";
    }
}

void TestRecording::recordLineFields()
{
    QFETCH(QString, score);
    QFETCH(QString, coins);
    QFETCH(QList<int>, ticks);
    QFETCH(QByteArray, line);

    start();
    fillPlay(QStringLiteral("a"), score, coins, 3);
    const auto driver = pressRecord([&](QWidget *) {
        // The boxes are ticked while the form is open and before its button is clicked, so the
        // ticks have to count at the moment of the click and not only when the form opens.
        tick(ticks);
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });
    QVERIFY(driver->ran());
    QCOMPARE(m_dialogs->errors(), QStringList());
    // The expected lines in the table have no line break; the one that ends a line in a new file
    // is added here.
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), line + "\r\n");
}

void TestRecording::fullWidthCoinsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("line"); // empty: refused, naming the coins as shown
    QTest::addColumn<QString>("net");     // what the item form's line says

    // The minus and digits are turned into their plain forms, so －５００ is recorded as -500. The
    // item form's line shows the same number with a true minus sign (U+2212) in place of the
    // hyphen.
    QTest::newRow("full-width digits") << "１０" << QByteArray("1,10,3\r\n") << "10 − 0 = 10コイン";
    QTest::newRow("full-width minus")
        << "－５００" << QByteArray("1,-500,3\r\n") << "−500 − 0 = −500コイン";
    // A plain dollar marks hexadecimal, so $10 is 1 × 16 + 0 = 16.
    QTest::newRow("plain dollar stays hexadecimal")
        << "$10" << QByteArray("1,16,3\r\n") << "16 − 0 = 16コイン";
    // Only the digits become plain here: the box shows ＄10, and the full-width dollar does not
    // start a hexadecimal number, so the coins are refused.
    QTest::newRow("full-width dollar is no hexadecimal") << "＄１０" << QByteArray() << QString();
}

// Coins typed key by key in full-width mode, as an input method sends them, then recorded.
void TestRecording::fullWidthCoinsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, line);
    QFETCH(QString, net);

    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QString(), 3);
    main().Edit3->setFocus();
    // Each character goes in as a press and release that carry only text, with no key code, so the
    // box has to work from the text. sendEvent() delivers at once, which means the box holds the
    // final text when the loop ends.
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(main().Edit3, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(main().Edit3, &release);
    }
    // Taken before the press, because a recording that succeeds empties the box. The refused case
    // needs this text as well, since the error quotes the coins as shown and not as typed.
    const QString shown = main().Edit3->text();
    QString netShown;
    const auto driver = pressRecord([&](QWidget *) {
        netShown = netLine()->text();
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });

    if (line.isEmpty()) {
        // Refused in the main window: no name listed, no item form.
        QVERIFY(!driver->ran());
        QCOMPARE(m_dialogs->errors(), QStringList{RuleTables::notInteger(shown)});
        QCOMPARE(shown, QStringLiteral("＄10"));
        QVERIFY(!m_folder->exists(QStringLiteral("data/a.csv")));
        QVERIFY(!m_folder->exists(QStringLiteral("List.ls")));
    } else {
        QVERIFY(driver->ran());
        QCOMPARE(m_dialogs->errors(), QStringList());
        QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), line);
        QCOMPARE(netShown, net);
    }
}

// The character is already on the list, so the program asks before it goes on. The rows cover how
// the new line joins files of different shapes, and what a cancelled question leaves alone.
void TestRecording::knownCharacter_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("texts");

    const QString question = QStringLiteral("上書きしますか？");
    QTest::newRow("yes appends as the last line")
        << true << QByteArray("100,1,1\r\n200,2,2\r\n")
        << QByteArray("100,1,1\r\n200,2,2\r\n300,3,3\r\n")
        << QStringList{question, QStringLiteral("上書き保存しました")};
    // Line breaks between the lines become CRLF even where the file had lone LFs, but a last line
    // without a break stays without one: two lines go in, three come out, and the file still ends
    // on a digit.
    QTest::newRow("yes, no final line break stays without one")
        << true << QByteArray("100,1,1\n200,2,2") << QByteArray("100,1,1\r\n200,2,2\r\n300,3,3")
        << QStringList{question, QStringLiteral("上書き保存しました")};
    QTest::newRow("yes, empty file") << true << QByteArray() << QByteArray("300,3,3\r\n")
                                     << QStringList{question, QStringLiteral("上書き保存しました")};
    // The three mark bytes stay at the front and are not doubled. The literal is split after \xBF
    // because a hexadecimal escape takes in all the hex digits that follow it, and would swallow
    // the 100.
    QTest::newRow("yes, UTF-8 mark kept")
        << true
        << QByteArray("\xEF\xBB\xBF"
                      "100,1,1\r\n")
        << QByteArray("\xEF\xBB\xBF"
                      "100,1,1\r\n300,3,3\r\n")
        << QStringList{question, QStringLiteral("上書き保存しました")};
    QTest::newRow("cancel changes nothing")
        << false << QByteArray("100,1,1\r\n") << QByteArray("100,1,1\r\n") << QStringList{question};
}

void TestRecording::knownCharacter()
{
    QFETCH(bool, yes);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, texts);

    m_folder->write(QStringLiteral("List.ls"), "b\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), before);
    start();
    fillPlay(QStringLiteral("b"), QStringLiteral("300"), QStringLiteral("3"), 3);
    // The answer has to be queued before the press, since the question comes up while the press is
    // being handled.
    m_dialogs->answers = {yes};

    const auto driver = pressRecord();

    // The question comes ahead of the item form, so cancelling means that the form never opens. It
    // must also be the first box shown, which the check on its kind relies on.
    QCOMPARE(driver->ran(), yes);
    QCOMPARE(m_dialogs->texts(), texts);
    QCOMPARE(m_dialogs->boxes.first().kind, DialogKind::Confirmation);
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")), after);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("b\r\n"));
    QCOMPARE(main().ListBox1->entries(), QStringList{QStringLiteral("b")});
    // A cancelled play keeps what was typed, so that the user can change the name and press again.
    if (!yes)
        QCOMPARE(main().Edit2->text(), QStringLiteral("300"));
}

// The second play ticks nothing itself. Box 4 takes 1000 off, so both plays of 5000 must be
// written as 4000, the second one only because the tick is still there.
void TestRecording::ticksPersistBetweenRecordings()
{
    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("5000"), 1);
    pressRecord([&](QWidget *) {
        // tick() counts the boxes from 1 while the CheckBox array counts from 0, so box 4 is
        // CheckBox[3] further down.
        tick({4});
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });
    main().Edit2->setText(QStringLiteral("2"));
    main().Edit3->setText(QStringLiteral("5000"));
    const auto second = pressRecord();

    QVERIFY(second->ran());
    QVERIFY(items().CheckBox[3]->isChecked());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("1,4000,1\r\n2,4000,1\r\n"));
    QCOMPARE(main().skil01->text(), QStringLiteral("2点 / 2回")); // 1.5 rounds to even
}

// The line reads coins, sum of the ticked items, net. Each place in the ticked column stands for
// one box, x meaning ticked. Coins that are no number leave the line empty, not showing a zero or
// the net of an earlier play.
void TestRecording::netCoinsLine_data()
{
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("line"); // empty: nothing shown

    QTest::newRow("no item") << "3000"
                             << "......."
                             << "3000 − 0 = 3000コイン";
    QTest::newRow("one item") << "3000"
                              << "...x..."
                              << "3000 − 1000 = 2000コイン";
    // Boxes 4 and 6 cost 1000 and 1800. The line gives their sum, 2800, and not each price, and
    // 5000 − 2800 leaves 2200.
    QTest::newRow("two items, their sum") << "5000"
                                          << "...x.x."
                                          << "5000 − 2800 = 2200コイン";
    QTest::newRow("all seven, below zero") << "3000"
                                           << "xxxxxxx"
                                           << "3000 − 7000 = −4000コイン";
    QTest::newRow("negative coins") << "-500"
                                    << "x......"
                                    << "−500 − 500 = −1000コイン";
    QTest::newRow("as read: sign and blank") << " +42"
                                             << "......."
                                             << "42 − 0 = 42コイン";
    QTest::newRow("as read: leading zeros") << "0300"
                                            << "......."
                                            << "300 − 0 = 300コイン";
    // Eight hexadecimal digits fill all 32 bits, and the value is taken as signed, so $FFFFFFFF is
    // −1 and not 4294967295. Box 1 costs 500, which makes −501.
    QTest::newRow("as read: hexadecimal") << "$FFFFFFFF"
                                          << "x......"
                                          << "−1 − 500 = −501コイン";
    // The lowest 32-bit value less 7000 is −2147490648, which no longer fits in 32 bits. The net
    // therefore has to be worked out in a wider type than the coins are read in, or it would wrap
    // round to a large positive number.
    QTest::newRow("smallest, all seven") << "-2147483648"
                                         << "xxxxxxx"
                                         << "−2147483648 − 7000 = −2147490648コイン";
    QTest::newRow("empty box") << ""
                               << "x......"
                               << "";
    QTest::newRow("letters") << "abc"
                             << "......."
                             << "";
    QTest::newRow("dollar alone") << "$"
                                  << "x......"
                                  << "";
    QTest::newRow("comma alone") << ","
                                 << "......."
                                 << "";
    QTest::newRow("thousands separator") << "3,000"
                                         << "......."
                                         << "";
    // One more than 2147483647, the highest signed 32-bit value: refused, not wrapped to a
    // negative number.
    QTest::newRow("beyond 32 bits") << "2147483648"
                                    << "......."
                                    << "";
}

// The line as the form opens with the boxes ticked, and what a screen reader says of it.
void TestRecording::netCoinsLine()
{
    QFETCH(QString, coins);
    QFETCH(QString, ticked);
    QFETCH(QString, line);

    start();
    // Ticked before the form is shown, so the line has to be worked out as the form opens. Code
    // that updated it only when a tick changes would miss these rows, as nothing is toggled
    // afterwards.
    tick(RuleTables::tickedBoxes(ticked));
    showItemForm(coins, [&] {
        QCOMPARE(netLine()->text(), line);
        // The description must change along with the text, while the name stays fixed and says
        // what the figure is. If only the text were updated, a screen reader would give the net of
        // an earlier state.
        QCOMPARE(netLine()->accessibleDescription(), line);
        QCOMPARE(netLine()->accessibleName(), QStringLiteral("差し引きのコイン"));
    });
}

// Ticking and unticking by mouse and by keyboard changes the line at once; the ticks a form
// keeps from the play before count as it opens for the next.
void TestRecording::netCoinsLineFollowsTicks()
{
    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("3000"), 2);
    QStringList seen;
    // The boxes clicked cost 1000, 1800 and 500. The sum taken off goes 0, 1000, 2800, then 1800
    // once the first is unticked, then 2300, so the net ends at 3000 − 2300 = 700, the figure that
    // the file must hold.
    const auto first = pressRecord([&](QWidget *) {
        seen.append(netLine()->text());
        QTest::mouseClick(items().CheckBox[3], Qt::LeftButton);
        seen.append(netLine()->text());
        QTest::mouseClick(items().CheckBox[5], Qt::LeftButton);
        seen.append(netLine()->text());
        QTest::mouseClick(items().CheckBox[3], Qt::LeftButton);
        seen.append(netLine()->text());
        // The space bar reaches the box that has the focus, so this last tick goes through the
        // keyboard path and not the mouse one.
        items().CheckBox[0]->setFocus();
        QTest::keyClick(items().CheckBox[0], Qt::Key_Space);
        seen.append(netLine()->text());
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });
    QVERIFY(first->ran());
    QCOMPARE(seen, (QStringList{"3000 − 0 = 3000コイン", "3000 − 1000 = 2000コイン",
                                "3000 − 2800 = 200コイン", "3000 − 1800 = 1200コイン",
                                "3000 − 2300 = 700コイン"}));
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), QByteArray("1,700,2\r\n"));

    fillPlay(QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("100"), 2);
    QString next;
    const auto second = pressRecord([&](QWidget *) { next = netLine()->text(); });
    QVERIFY(second->ran());
    // Boxes 1 and 6 are still ticked from the first play: 500 + 1800 = 2300, taken off the new 100
    // coins. The line is read before anything in this form is touched.
    QCOMPARE(next, QStringLiteral("100 − 2300 = −2200コイン"));
}

// Over every coin rule: the line shows the net that recording writes, and nothing where
// recording refuses the coins.
void TestRecording::netCoinsLineAgreesWithRecording_data()
{
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("ending"); // empty: nothing shown

    for (const RuleTables::CoinRow &row : RuleTables::coins()) {
        QString ending;
        // Only the end of the line is built, as the coin table gives the net and not the sum of
        // the items. QString::number() writes a hyphen for negative numbers, so it is exchanged
        // for the minus sign the form shows.
        if (row.net)
            ending = QStringLiteral(" = %1コイン")
                         .arg(QString::number(*row.net).replace(u'-', QChar(0x2212)));
        QTest::addRow("%s", row.row) << row.coins << row.ticked << ending;
    }
}

void TestRecording::netCoinsLineAgreesWithRecording()
{
    QFETCH(QString, coins);
    QFETCH(QString, ticked);
    QFETCH(QString, ending);

    start();
    tick(RuleTables::tickedBoxes(ticked));
    showItemForm(coins, [&] {
        const QString line = netLine()->text();
        // An empty ending needs its own test: endsWith() is true of any text when it is given an
        // empty string, so a line shown for refused coins would pass unnoticed.
        QVERIFY2(ending.isEmpty() ? line.isEmpty() : line.endsWith(ending), qPrintable(line));
    });
}

// A row gives List.ls before the play, the way the play comes to nothing, the bytes expected
// afterwards, and the list after one more play is recorded. That last column shows whether the
// program still holds the right names and encoding in memory, which the restored file alone cannot
// tell.
void TestRecording::firstPlayNotKept_data()
{
    QTest::addColumn<QByteArray>("before"); // List.ls before the play, or "<missing>"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how"); // "close", "failed save", "other program"
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("nextPlay"); // List.ls after a first play of Zed then

    // m_folder->read() gives this text for a file that does not exist. In the before column it
    // means that none is written, and in the after column that the program must leave none behind,
    // not even an empty one.
    const QByteArray none("<missing>");
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("no list before") << none << "a"
                                    << "close" << none << QStringList() << QByteArray("Zed\r\n");
    // What another editor wrote comes back byte for byte, not as the program writes a list.
    QTest::newRow("unsorted, lone LF, no final break")
        << QByteArray("b\nA\r\nc") << "d"
        << "close" << QByteArray("b\nA\r\nc") << QStringList{"A", "b", "c"}
        << QByteArray("A\r\nb\r\nc\r\nZed\r\n");
    QTest::newRow("UTF-8 with mark")
        << mark + QStringLiteral("ユキ\r\n").toUtf8() << "a"
        << "close" << mark + QStringLiteral("ユキ\r\n").toUtf8() << QStringList{"ユキ"}
        << mark + QStringLiteral("Zed\r\nユキ\r\n").toUtf8();
    QTest::newRow("UTF-8 without mark")
        << QStringLiteral("ゲーム\r\n").toUtf8() << "a"
        << "close" << QStringLiteral("ゲーム\r\n").toUtf8() << QStringList{"ゲーム"}
        << QStringLiteral("Zed\r\nゲーム\r\n").toUtf8();
    // Written as UTF-8 with its mark while the item form was open; the list is back in its own
    // encoding, and stays in it.
    QTest::newRow("a name the code page cannot hold")
        << ansiFile(QStringLiteral("ユキ\r\n")) << "キャラ😀"
        << "close" << ansiFile(QStringLiteral("ユキ\r\n")) << QStringList{"ユキ"}
        << ansiFile(QStringLiteral("Zed\r\nユキ\r\n"));
    QTest::newRow("save failed, then closed")
        << QByteArray("b\r\n") << "a"
        << "failed save" << QByteArray("b\r\n") << QStringList{"b"} << QByteArray("b\r\nZed\r\n");
    // Another program wrote the list while the item form was open: its change stays.
    QTest::newRow("list changed by another program")
        << QByteArray("b\r\n") << "a"
        << "other program" << QByteArray("b\r\nc\r\n") << QStringList{"b", "c"}
        << QByteArray("b\r\nc\r\nZed\r\n");
    // Listed before this play, by another program or a play before: not this play's to take.
    QTest::newRow("name listed before")
        << QByteArray("a\r\n") << "a"
        << "close" << QByteArray("a\r\n") << QStringList{"a"} << QByteArray("a\r\nZed\r\n");
}

// The name of a first play is listed before the item form opens; a play that is then not
// recorded takes it off the list again.
void TestRecording::firstPlayNotKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, nextPlay);

    if (before != "<missing>")
        m_folder->write(QStringLiteral("List.ls"), before);
    // With the folder gone the item form's save has nowhere to write. This is the one case in
    // which an error box is expected.
    if (how == u"failed save")
        QDir(m_folder->path(QStringLiteral("data"))).removeRecursively();
    start();
    fillPlay(name, QStringLiteral("1"), QStringLiteral("1"), 1);
    QStringList entriesWhileShown;
    // The form is closed in all three cases. A failed save leaves it open, so there the close
    // comes after the error, while the other program's list, with the new name in it, is written
    // before the close and must lose only that name.
    const auto driver = pressRecord([&](QWidget *form) {
        entriesWhileShown = main().ListBox1->entries();
        if (how == u"failed save")
            QTest::mouseClick(items().Button1, Qt::LeftButton);
        else if (how == u"other program")
            m_folder->write(QStringLiteral("List.ls"), "b\nc\na\n");
        form->close();
    });

    QVERIFY(driver->ran());
    QVERIFY(entriesWhileShown.contains(name));
    QCOMPARE(m_dialogs->errors().size(), how == u"failed save" ? 1 : 0);
    QVERIFY(!m_folder->exists(QStringLiteral("data/") + name + QStringLiteral(".csv")));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), after);
    QCOMPARE(main().ListBox1->entries(), entries);

    // The list goes on in the encoding it has on disk.
    QDir(m_folder->path(QString())).mkdir(QStringLiteral("data"));
    // The data folder is there again by now, which the row that removed it needs for this play. In
    // the other rows it was never gone, and mkdir() changes nothing. Zed is not on the list in any
    // row, so this is again a first play and the list is written anew.
    fillPlay(QStringLiteral("Zed"), QStringLiteral("1"), QStringLiteral("1"), 1);
    QVERIFY(pressRecord()->ran());
    QCOMPARE(m_folder->read(QStringLiteral("data/Zed.csv")), QByteArray("1,1,1\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), nextPlay);
}

// Closing the item form takes a first play's name off the list, so the list tells whether Escape
// closed it. Right after the key the name must still be there; once pressRecord() has returned the
// form is closed, and List.ls, which did not exist before, is gone.
void TestRecording::escapeClosesNoItemForm()
{
    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1"), 1);
    QByteArray listWhileShown;
    const auto driver = pressRecord([&](QWidget *form) {
        QTest::keyClick(form, Qt::Key_Escape);
        listWhileShown = m_folder->read(QStringLiteral("List.ls"));
    });
    QVERIFY(driver->stillShown());
    QCOMPARE(listWhileShown, QByteArray("a\r\n"));
    QVERIFY(!m_folder->exists(QStringLiteral("List.ls")));
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

void TestRecording::enterInItemForm_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("Enter on 記録 presses it") << "Button1" << true;
    QTest::newRow("Enter on a check box does nothing") << "CheckBox2" << false;
}

void TestRecording::enterInItemForm()
{
    QFETCH(QString, focused);
    QFETCH(bool, recorded);

    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("600"), 2);
    const auto driver = pressRecord([&](QWidget *form) {
        // The controls are found by object name, which counts from 1: CheckBox2 is CheckBox[1] in
        // the array.
        auto *control = form->findChild<QWidget *>(focused);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
    });

    QVERIFY(driver->ran());
    QCOMPARE(driver->stillShown(), !recorded);
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")),
             recorded ? QByteArray("1,600,2\r\n") : QByteArray("<missing>"));
    // Enter must not tick the box either. A tick would change the net of the play without the user
    // having asked for it.
    QVERIFY(!items().CheckBox[1]->isChecked());
}

// An empty box can still be filled, so it does not stop the item form from opening, whereas a
// filled box with a bad value does. The last row has one of each, and the bad value decides.
void TestRecording::emptyBoxesKeepItemFormShown_data()
{
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<bool>("opens"); // whether the item form opens

    QTest::newRow("score empty") << ""
                                 << "100" << true;
    QTest::newRow("coins empty") << "100"
                                 << "" << true;
    QTest::newRow("both empty") << ""
                                << "" << true;
    // The coins will never do, whatever the score: refused before the item form opens.
    QTest::newRow("score empty, coins not a number") << ""
                                                     << "1.5" << false;
}

// An empty box is found by the item form's "記録", which keeps the form shown.
void TestRecording::emptyBoxesKeepItemFormShown()
{
    QFETCH(QString, score);
    QFETCH(QString, coins);
    QFETCH(bool, opens);

    start();
    fillPlay(QStringLiteral("a"), score, coins, 2);
    // Pressed twice, so that the first refusal is shown to leave the form open and working: the
    // same message has to come once for each press.
    const auto driver = pressRecord([&](QWidget *) {
        QTest::mouseClick(items().Button1, Qt::LeftButton);
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });

    if (opens) {
        QVERIFY(driver->stillShown());
        QCOMPARE(m_dialogs->messages(),
                 QStringList(2, QStringLiteral("空欄があります。全て埋めてください")));
        QCOMPARE(m_dialogs->boxes.size(), 2);
    } else {
        // A filled box the item form would refuse is refused before it opens.
        QVERIFY(!driver->ran());
        QCOMPARE(m_dialogs->errors(), QStringList{RuleTables::notInteger(coins)});
    }
    // The refused presses must not leave a half-made line in memory, where a later save would
    // write it out along with the good one.
    QCOMPARE(book().recordLines().count(), 0);
    QVERIFY(!m_folder->exists(QStringLiteral("data/a.csv")));
    QCOMPARE(main().Edit2->text(), score);
    QCOMPARE(main().Edit3->text(), coins);
}

void TestRecording::badBoxesRefusedBeforeItemForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("error");

    for (const char *name : {"new", "known"}) {
        for (const RuleTables::ScoreRow &row : RuleTables::scores()) {
            // Empty scores are passed over, because they are left for the item form to find;
            // emptyBoxesKeepItemFormShown covers them.
            if (!row.accepted && !row.score.isEmpty())
                QTest::addRow("%s, score %s", name, row.row)
                    << name << row.score << "100" << RuleTables::notNumber(row.score);
        }
        for (const RuleTables::CoinRow &row : RuleTables::coins()) {
            if (!row.net)
                QTest::addRow("%s, coins %s", name, row.row)
                    << name << "100" << row.coins << RuleTables::notInteger(row.coins);
        }
    }
}

// A score or coins the item form would refuse are refused as the main window's "記録" is
// pressed, in the same error box: a new name is not listed (List.ls keeps its bytes), a known
// one is not asked about, and no item form opens.
void TestRecording::badBoxesRefusedBeforeItemForm()
{
    QFETCH(QString, name);
    QFETCH(QString, score);
    QFETCH(QString, coins);
    QFETCH(QString, error);

    const QByteArray list = "known\r\nother\r\n";
    m_folder->write(QStringLiteral("List.ls"), list);
    m_folder->write(QStringLiteral("data/known.csv"), "100,1,1\r\n");
    start();
    fillPlay(name, score, coins, 2);
    QVERIFY(!pressRecord()->ran());

    QCOMPARE(m_dialogs->errors(), QStringList{error});
    // The error is the only box. For the known name this also shows that the question about
    // overwriting was not asked, as it would have been a second one.
    QCOMPARE(m_dialogs->boxes.size(), 1);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), list);
    QCOMPARE(main().ListBox1->entries(), (QStringList{"known", "other"}));
    QCOMPARE(m_folder->read(QStringLiteral("data/known.csv")), QByteArray("100,1,1\r\n"));
    QVERIFY(!m_folder->exists(QStringLiteral("data/new.csv")));
    QCOMPARE(main().Edit2->text(), score);
    QCOMPARE(main().Edit3->text(), coins);

    // Put right, the play records.
    main().Edit2->setText(QStringLiteral("100"));
    main().Edit3->setText(QStringLiteral("10"));
    QVERIFY(pressRecord()->ran());
    // The refusal must leave nothing that hinders or doubles the next try. The known character
    // gets one line after its earlier one, and the new one gets a file with that line alone.
    QCOMPARE(m_folder->read(QStringLiteral("data/") + name + QStringLiteral(".csv")),
             (name == u"known" ? QByteArray("100,1,1\r\n") : QByteArray()) + "100,10,2\r\n");
}

// Three ways of entering the level, each with a plain digit, a full-width digit, and a digit that
// matches no item. Full-width ５ must be recorded as a plain 5.
void TestRecording::skillTyped_data()
{
    QTest::addColumn<QString>("how"); // "keys", "paste", "input method"
    QTest::addColumn<QString>("level");
    QTest::addColumn<QByteArray>("line"); // empty: refused as no skill level chosen

    for (const char *how : {"keys", "paste", "input method"}) {
        QTest::addRow("%s, plain", how) << how << "4" << QByteArray("1,10,4\r\n");
        QTest::addRow("%s, full width", how) << how << "５" << QByteArray("1,10,5\r\n");
        QTest::addRow("%s, no item", how) << how << "７" << QByteArray();
    }
}

// A skill level typed, pasted or committed by an input method, in either width, and then
// Enter: the text reads as an item, so the level is chosen and recorded in its plain form.
void TestRecording::skillTyped()
{
    QFETCH(QString, how);
    QFETCH(QString, level);
    QFETCH(QByteArray, line);

    start();
    // Level 0 stands for no level chosen, so a level that reaches the file can only come from the
    // text entered below.
    fillPlay(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("10"), 0);
    SkillChooser *box = main().combobox1;
    box->setFocus();
    // Whatever the box holds is selected first, so the new text replaces it; appended to older
    // text it would not read as an item.
    box->lineEdit()->selectAll();
    if (how == u"keys") {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, level);
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, level);
        QApplication::sendEvent(box, &release);
    } else if (how == u"paste") {
        QApplication::clipboard()->setText(level);
        QTest::keySequence(box, QKeySequence::Paste);
    } else {
        // A commit with no composing text before it reaches the box by a route that has no key
        // events, so a conversion tied to key presses alone would miss it.
        QInputMethodEvent commit;
        commit.setCommitString(level);
        QApplication::sendEvent(box, &commit);
    }
    QTest::keyClick(box, Qt::Key_Return);
    const auto driver = pressRecord();

    if (line.isEmpty()) {
        // Text that is no item counts as no choice, and the refusal comes before the name is
        // listed, so List.ls is not created.
        QVERIFY(!driver->ran());
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("スキルが選択されていません")});
        QVERIFY(!m_folder->exists(QStringLiteral("List.ls")));
        return;
    }
    QVERIFY(driver->ran());
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("新規保存しました")});
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")), line);
}

void TestRecording::mainButtonRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");

    const QString noSkill = QStringLiteral("スキルが選択されていません");
    QTest::newRow("no skill chosen") << "a" << 0 << noSkill;
    // Both are wrong here and only the message about the skill is expected: the skill is looked at
    // before the name.
    QTest::newRow("no skill and no name") << "" << 0 << noSkill;
    using RuleTables::Name;
    // Names that are accepted give no row, as there is nothing to refuse. Level 1 is set for the
    // rest, so that the check on the skill passes and the name alone decides.
    for (const RuleTables::NameRow &row : RuleTables::characterNames()) {
        if (row.verdict == Name::Empty)
            QTest::addRow("name %s", row.row) << row.name << 1 << RuleTables::kEmptyName;
        else if (row.verdict == Name::Refused)
            QTest::addRow("name %s", row.row) << row.name << 1 << RuleTables::kRefusedName;
    }
}

void TestRecording::mainButtonRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, level);
    QFETCH(QString, message);

    start();
    fillPlay(name, QStringLiteral("1"), QStringLiteral("1"), level);
    const auto driver = pressRecord();

    QVERIFY(!driver->ran());
    QCOMPARE(m_dialogs->messages(), QStringList{message});
    QCOMPARE(m_dialogs->boxes.size(), 1);
    // Nothing may be left behind: no entry in the list box, no List.ls, and no file or folder of
    // any kind in the data folder, which the full listing would show under whatever name it had.
    QCOMPARE(main().ListBox1->count(), 0);
    QVERIFY(!m_folder->exists(QStringLiteral("List.ls")));
    QCOMPARE(QDir(m_folder->path(QStringLiteral("data")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// A save can fail because its folder is missing, because the folder takes no new file, or because
// the record file itself cannot be written. A known character has lines to go back to, a new one
// has none.
void TestRecording::failedSaveRestoresRecordLines_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("removeDataFolder");
    QTest::newRow("new character, data folder missing") << false << true;
    QTest::newRow("new character, data folder read-only") << false << false;
    QTest::newRow("known character, record file read-only") << true << false;
}

void TestRecording::failedSaveRestoresRecordLines()
{
    QFETCH(bool, known);
    QFETCH(bool, removeDataFolder);
#ifdef Q_OS_WIN
    if (!known && !removeDataFolder)
        QSKIP("Windows keeps no read-only mark on a folder");
#endif

    const QByteArray earlier("1,1,1\r\n");
    m_folder->write(QStringLiteral("List.ls"), known ? "a\r\n" : "");
    if (known)
        m_folder->write(QStringLiteral("data/a.csv"), earlier);
    if (removeDataFolder)
        QDir(m_folder->path(QStringLiteral("data"))).removeRecursively();
    else
        m_folder->makeReadOnly(known ? QStringLiteral("data/a.csv") : QStringLiteral("data"));
    start();
    fillPlay(QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("2"), 1);

    QString linesAfterFailure;
    const auto driver = pressRecord([&](QWidget *) {
        QTest::mouseClick(items().Button1, Qt::LeftButton);
        // Read between the failed save and the second press, because this is the only moment that
        // shows the new line was taken back out. If it stayed in memory, the second press would
        // write 2,2,1 twice.
        linesAfterFailure = book().recordLines().text();
        // The user fixes the folder or file outside the program and presses again.
        if (removeDataFolder)
            QDir(m_folder->path(QString())).mkdir(QStringLiteral("data"));
        else
            QFile::setPermissions(
                m_folder->path(known ? QStringLiteral("data/a.csv") : QStringLiteral("data")),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The same form is still open, so the play is recorded without being typed again. Among
        // the rights just given back is execute, without which a folder on Unix cannot be entered
        // to write the file in it.
        QTest::mouseClick(items().Button1, Qt::LeftButton);
    });

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(m_dialogs->errors().size(), 1);
    // The error has to name the file, as that is what the user needs in order to put it right.
    QVERIFY2(m_dialogs->errors().first().contains(QStringLiteral("a.csv")),
             qPrintable(m_dialogs->errors().first()));
    QCOMPARE(linesAfterFailure, known ? QString::fromLatin1(earlier) : QString());
    QCOMPARE(m_folder->read(QStringLiteral("data/a.csv")),
             (known ? earlier : QByteArray()) + "2,2,1\r\n");
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("a\r\n"));
}

// The file holds a line whose score is no number, so the save goes through and the summary after
// it stops halfway. What is already on disk has to count as recorded.
void TestRecording::failedSummaryKeepsWrittenFile()
{
    m_folder->write(QStringLiteral("List.ls"), "b\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "100,1,1\r\nx,1,2\r\n");
    start();
    // Planted text for a level the summary does not get through, so that it can be told whether
    // the label was emptied or merely left as it was.
    main().skil02->setText(QStringLiteral("before"));
    fillPlay(QStringLiteral("b"), QStringLiteral("300"), QStringLiteral("3"), 1);
    // A name another program added: the list is not reloaded after the failure.
    m_folder->write(QStringLiteral("List.ls"), "b\r\nc\r\n");

    const auto driver = pressRecord();

    // The play is saved, so the recording ends as a successful one: no second press can
    // record it again.
    QVERIFY(!driver->stillShown());
    // The message that the play was saved comes first and the error of the summary last, so the
    // user knows the play itself is not lost.
    QCOMPARE(m_dialogs->messages().last(), QStringLiteral("上書き保存しました"));
    QCOMPARE(m_dialogs->boxes.last().kind, DialogKind::Error);
    QVERIFY(m_dialogs->boxes.last().text.contains(QStringLiteral("\"x\"")));
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")),
             QByteArray("100,1,1\r\nx,1,2\r\n300,3,1\r\n"));
    // Level 1 is worked out before the bad line matters: 100 and 300 average 200 over 2 plays. The
    // bad line belongs to level 2, where the summary stops.
    QCOMPARE(main().skil01->text(), QStringLiteral("200点 / 2回"));
    QCOMPARE(main().skil02->text(), QString()); // not reached: no figures of before
    // c was put into List.ls only after start(), so the box can have it only from reading the file
    // again during this recording.
    QCOMPARE(main().ListBox1->entries(), (QStringList{"b", "c"}));
    QCOMPARE(main().Edit2->text(), QString());
    QCOMPARE(main().Edit3->text(), QString());
}

void TestRecording::unreadableListAtEnd()
{
    m_folder->write(QStringLiteral("List.ls"), "b\r\n");
    m_folder->write(QStringLiteral("data/b.csv"), "");
    start();
    fillPlay(QStringLiteral("b"), QStringLiteral("300"), QStringLiteral("3"), 6);
    // Done after start(), which needs to read the list, so that the program knows b and the
    // failure comes only when the list is read again.
    m_folder->makeUnreadable(QStringLiteral("List.ls"));

    const auto driver = pressRecord();

    QVERIFY(!driver->stillShown());
    // messages() holds only the plain notices. The question about overwriting, which texts()
    // counts in knownCharacter, is not among them.
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("上書き保存しました")});
    QCOMPARE(m_dialogs->errors().size(), 1);
    QVERIFY(m_dialogs->errors().first().contains(QStringLiteral("List.ls")));
    // The unreadable list comes too late to harm the play: the line is in the file, the figures
    // for level 6 are shown and the boxes are emptied, just as after a recording without errors.
    QCOMPARE(m_folder->read(QStringLiteral("data/b.csv")), QByteArray("300,3,6\r\n"));
    QCOMPARE(main().skil06->text(), QStringLiteral("300点 / 1回"));
    QCOMPARE(main().Edit2->text(), QString());
    QCOMPARE(main().Edit3->text(), QString());
}

// Supplies main() with the application object that the windows need. The .moc file is included
// below because the class with Q_OBJECT is declared in this .cpp and not in a header, and its
// generated code has to see that declaration.
QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
