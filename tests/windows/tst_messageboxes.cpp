// SPDX-License-Identifier: GPL-3.0-or-later
// The real boxes, as the flows show them: caption, icon, buttons, default and Esc.

#include "TestPlatform.h"
#include "WindowTest.h"

#include "windows/Unit17.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

// Drives the real message boxes from the main window and checks what each one shows and which
// answer a key press gives. Each test prepares a ModalDriver through answerWith before the click
// or menu action that opens the box. The driver's callback copies the box into a Seen and then
// presses the key, and the test compares the Seen afterwards. Tests that need record files write
// them first and then call start() again, after the start() in prepare.
class TestMessageBoxes : public WindowTest
{
    Q_OBJECT

private slots:
    void plainMessage();
    // Qt Test runs this slot before confirmation and calls confirmation once for each row added
    // here.
    void confirmation_data();
    void confirmation();
    void deleteQuestion_data();
    void deleteQuestion();
    void errorBox();

private:
    void prepare() override;

    // What the callback read from the box. The initial values remain if the widget was no
    // QMessageBox, and defaultButton also stays NoButton when the box has no default.
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // Reads the next real box, then answers it with the key; then runs next, if given, once
    // the box is answered.
    std::unique_ptr<ModalDriver> answerWith(Seen &seen, Qt::Key key,
                                            const std::function<void()> &next = {});
};

void TestMessageBoxes::prepare()
{
    useRealBoxes();
    start();
}

// The key and next are copied into the callback, but seen is held by reference, so the caller's
// Seen must outlive the driver.
std::unique_ptr<ModalDriver> TestMessageBoxes::answerWith(Seen &seen, Qt::Key key,
                                                          const std::function<void()> &next)
{
    return std::make_unique<ModalDriver>([&seen, key, next](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        if (QPushButton *button = box->defaultButton())
            seen.defaultButton = box->standardButton(button);
        // Pressed only after everything is read, since the key may close the box. It goes to the
        // box itself, not to a button, so Enter reaches the default button and Esc the escape
        // button through the dialog's own key handling.
        QTest::keyClick(box, key);
        if (next)
            next();
    });
}

void TestMessageBoxes::plainMessage()
{
    Seen seen;
    const auto driver = answerWith(seen, Qt::Key_Escape);
    QTest::mouseClick(main().Button1, Qt::LeftButton); // no skill level chosen

    QVERIFY(driver->ran());
    QCOMPARE(driver->windowClass(), QStringLiteral("QMessageBox"));
    QVERIFY(!driver->stillShown()); // Esc closes a box that has only OK
    QCOMPARE(seen.title, QStringLiteral("Zorpzorpcounter"));
    QCOMPARE(seen.text, QStringLiteral("スキルが選択されていません"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    // QMessageBox::Ok alone is a single enum value; QCOMPARE needs both sides of one type, hence
    // the flags around it.
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestMessageBoxes::confirmation_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("yes");
    QTest::newRow("exit, Esc answers Cancel") << "exit" << int(Qt::Key_Escape) << false;
    QTest::newRow("exit, Enter takes the default, Yes") << "exit" << int(Qt::Key_Return) << true;
    // Enter on the delete question is deleteQuestion's first step.
    QTest::newRow("delete, Esc answers Cancel") << "delete" << int(Qt::Key_Escape) << false;
}

// The yes column matters to the exit rows only. The delete row always cancels, so its result shows
// in the files and the name field.
void TestMessageBoxes::confirmation()
{
    QFETCH(QString, question);
    QFETCH(int, key);
    QFETCH(bool, yes);

    m_folder->write(QStringLiteral("List.ls"), "kept\r\n");
    m_folder->write(QStringLiteral("data/kept.csv"), "1,1,1\r\n");
    start();
    // The delete question quotes this name, so its expected text is built around "kept".
    main().Edit1->setText(QStringLiteral("kept"));
    Seen seen;
    const auto driver = answerWith(seen, Qt::Key(key));
    if (question == u"exit")
        QTest::mouseClick(main().Button3, Qt::LeftButton);
    else
        triggerAction(QStringLiteral("N1"));

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(seen.text, question == u"exit" ? QStringLiteral("終了します")
                                            : QStringLiteral("「kept」を削除しますか？"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    // With Esc, yes is false and the window must still be visible; with Enter, yes is true and it
    // must be gone.
    if (question == u"exit")
        QCOMPARE(mainWindow()->isVisible(), !yes);
    // Holds for every row: neither a cancelled question nor a confirmed exit touches the record
    // file, the list or the name.
    QCOMPARE(m_folder->read(QStringLiteral("data/kept.csv")), QByteArray("1,1,1\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("kept\r\n"));
    QCOMPARE(main().Edit1->text(), QStringLiteral("kept"));
}

// Both keys must end in No, so the rows need no column for the expected outcome.
void TestMessageBoxes::deleteQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc answers No") << int(Qt::Key_Escape);
    QTest::newRow("Enter takes the default, No") << int(Qt::Key_Return);
}

// Before a record file no trash can take is deleted for good: a question whose every easy way
// out keeps the file.
void TestMessageBoxes::deleteQuestion()
{
    QFETCH(int, key);
#ifdef Q_OS_WIN
    if (!TestPlatform::runningUnderWine())
        QSKIP("the Recycle Bin takes every file of a local drive");
#endif
    // No home trash can be made where a file stands in its way; Wine has no Recycle Bin.
    QFile blocker(m_folder->home(QStringLiteral(".local/share/Trash")));
    // Opening for writing is enough to create the empty file.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_folder->write(QStringLiteral("List.ls"), "kept\r\n");
    m_folder->write(QStringLiteral("data/kept.csv"), "1,1,1\r\n");
    start();
    main().Edit1->setText(QStringLiteral("kept"));

    // Enter answers the question naming the character with its default, Yes; the question
    // before a delete for good follows.
    Seen asked;
    // These two are declared before first because its callback refers to them; locals are
    // destroyed in reverse order, so first goes before what it uses.
    Seen seen;
    std::unique_ptr<ModalDriver> driver;
    const auto first =
        answerWith(asked, Qt::Key_Return, [&] { driver = answerWith(seen, Qt::Key(key)); });
    triggerAction(QStringLiteral("N1"));

    QVERIFY(first->ran());
    QCOMPARE(asked.text, QStringLiteral("「kept」を削除しますか？"));
    // driver is null until the first box has been answered, so the pointer is tested before ran()
    // is called.
    QVERIFY(driver && driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(seen.title, QStringLiteral("確認"));
    QCOMPARE(seen.text, TestPlatform::noTrashQuestion());
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.defaultButton, QMessageBox::No);
    QCOMPARE(m_folder->read(QStringLiteral("data/kept.csv")), QByteArray("1,1,1\r\n"));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("kept\r\n"));
    QCOMPARE(main().ListBox1->entries(), QStringList{"kept"});
}

void TestMessageBoxes::errorBox()
{
    // The list names a character, but no data/gone.csv is written, so choosing it has to fail.
    m_folder->write(QStringLiteral("List.ls"), "gone\r\n");
    start();

    Seen seen;
    const auto driver = answerWith(seen, Qt::Key_Escape);
    CharacterListBox *list = main().ListBox1;
    // The click goes to the viewport because visualItemRect gives its rectangle in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(seen.title, QStringLiteral("Zorpzorpcounter"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Only the file name and the reason are looked for, and a failure prints the whole text.
    QVERIFY2(seen.text.contains(QStringLiteral("gone.csv")), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QStringLiteral("存在しません")), qPrintable(seen.text));
    // The chosen name still lands in the field although its record file could not be read.
    QCOMPARE(main().Edit1->text(), QStringLiteral("gone"));
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
