// The real boxes, as the flows show them: caption, icon, buttons, default and Esc.

#include "WindowTest.h"

#include "Unit17.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestMessageBoxes : public WindowTest
{
    Q_OBJECT

private slots:
    void plainMessage();
    void confirmation_data();
    void confirmation();
    void errorBox();

private:
    void prepare() override;

    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // Reads the next real box, then answers it with the key.
    std::unique_ptr<ModalDriver> answerWith(Seen &seen, Qt::Key key);
};

void TestMessageBoxes::prepare()
{
    useRealBoxes();
    start();
}

std::unique_ptr<ModalDriver> TestMessageBoxes::answerWith(Seen &seen, Qt::Key key)
{
    return std::make_unique<ModalDriver>([&seen, key](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        if (QPushButton *button = box->defaultButton())
            seen.defaultButton = box->standardButton(button);
        QTest::keyClick(box, key);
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
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestMessageBoxes::confirmation_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");
    QTest::newRow("Esc answers Cancel") << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter takes the default, Yes") << int(Qt::Key_Return) << true;
}

void TestMessageBoxes::confirmation()
{
    QFETCH(int, key);
    QFETCH(bool, ends);

    Seen seen;
    const auto driver = answerWith(seen, Qt::Key(key));
    QTest::mouseClick(main().Button3, Qt::LeftButton);

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(seen.text, QStringLiteral("終了します"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    QCOMPARE(mainWindow()->isVisible(), !ends);
}

void TestMessageBoxes::errorBox()
{
    m_folder->write(QStringLiteral("List.ls"), "gone\r\n");
    start();

    Seen seen;
    const auto driver = answerWith(seen, Qt::Key_Escape);
    CharacterListBox *list = main().ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());

    QVERIFY(driver->ran());
    QVERIFY(!driver->stillShown());
    QCOMPARE(seen.title, QStringLiteral("Zorpzorpcounter"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(seen.text.contains(QStringLiteral("gone.csv")), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QStringLiteral("存在しません")), qPrintable(seen.text));
    QCOMPARE(main().Edit1->text(), QStringLiteral("gone"));
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
