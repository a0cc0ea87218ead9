// Every window and control where the layout tables put them, with their captions and focus
// order, and their places kept when a window is resized.

#include "WindowTest.h"

#include "Unit17.h"
#include "Unit18.h"
#include "Unit19.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

QString caption(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString();
}

} // namespace

class TestLayout : public WindowTest
{
    Q_OBJECT

private slots:
    void windows_data();
    void windows();
    void controls_data();
    void controls();
    void startState();
    void focusOrder_data();
    void focusOrder();

private:
    void prepare() override { start(); }
    QWidget *form(const QString &name) const;
};

QWidget *TestLayout::form(const QString &name) const
{
    if (name == u"TForm17")
        return mainWindow();
    if (name == u"TForm18")
        return itemForm();
    return recordEditor();
}

void TestLayout::windows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("title");
    QTest::newRow("main window") << "TForm17" << QSize(601, 323) << "Zorp Zorp Counter";
    QTest::newRow("item form") << "TForm18" << QSize(345, 159) << "Zorp Zorp Counter";
    QTest::newRow("record editor") << "TForm10" << QSize(559, 379) << "データ編集";
}

void TestLayout::windows()
{
    QFETCH(QString, window);
    QFETCH(QSize, client);
    QFETCH(QString, title);

    QWidget *w = form(window);
    QCOMPARE(w->size(), client);
    QCOMPARE(w->windowTitle(), title);
    // The program's icon, set up once for the application as the program does.
    QVERIFY(!w->windowIcon().isNull());
    QCOMPARE(w->windowIcon().availableSizes().size(), 6);
    QCOMPARE(w->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w->font().pointSize(), 8);
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(w->minimumSize(), QSize(0, 0)); // resizable
    QCOMPARE(w->isVisible(), window == u"TForm17");
}

void TestLayout::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    const auto row = [](const char *window, const QString &control, int left, int top, int width,
                        int height, const QString &caption = QString()) {
        QTest::addRow("%s %s", window, qPrintable(control))
            << QString::fromLatin1(window) << control << QRect(left, top, width, height) << caption;
    };
    // Main window. Labels size themselves to their text: their size is checked against it.
    row("TForm17", "Label7", 8, 13, 52, 13, "キャラクター");
    row("TForm17", "Edit1", 8, 32, 221, 21);
    row("TForm17", "combobox1", 255, 32, 59, 21);
    row("TForm17", "Label1", 8, 66, 26, 13, "スコア");
    row("TForm17", "Edit2", 40, 66, 89, 21);
    row("TForm17", "Label2", 193, 66, 26, 13, "コイン");
    row("TForm17", "Edit3", 225, 66, 89, 21);
    row("TForm17", "Label3", 8, 112, 50, 13, "スコア平均");
    row("TForm17", "Label4", 200, 112, 50, 13, "コイン平均");
    for (int n = 1; n <= 6; ++n) {
        const int top = 144 + 19 * (n - 1);
        const QString skill = QStringLiteral("スキル%1").arg(n);
        row("TForm17", QStringLiteral("Label%1").arg(7 + n), 23, top, 35, 13, skill);
        row("TForm17", QStringLiteral("skil0%1").arg(n), 72, top, 0, 13);
        row("TForm17", QStringLiteral("Label%1").arg(13 + n), 215, top, 35, 13, skill);
        row("TForm17", QStringLiteral("coin0%1").arg(n), 263, top, 0, 13);
    }
    row("TForm17", "ListBox1", 426, 8, 167, 265);
    row("TForm17", "Button1", 8, 288, 97, 25, "記録");
    row("TForm17", "Button3", 496, 288, 97, 25, "終了");
    // Item form.
    row("TForm18", "Label1", 16, 8, 61, 13, "使用アイテム");
    row("TForm18", "CheckBox1", 16, 40, 61, 17, "スコア");
    row("TForm18", "CheckBox2", 104, 40, 57, 17, "コイン");
    row("TForm18", "CheckBox3", 184, 40, 65, 17, "経験値");
    row("TForm18", "CheckBox4", 272, 40, 49, 17, "タイム");
    row("TForm18", "CheckBox5", 16, 80, 57, 17, "ボム");
    row("TForm18", "CheckBox6", 104, 80, 57, 17, "5→4");
    row("TForm18", "CheckBox7", 184, 80, 57, 17, "コンボ");
    row("TForm18", "Button1", 16, 120, 313, 25, "記録");
    // Record editor.
    row("TForm10", "Memo1", 8, 8, 377, 360);
    row("TForm10", "Button1", 391, 311, 160, 25, "保存");
    row("TForm10", "Button2", 391, 342, 160, 25, "閉じる");
}

void TestLayout::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    QWidget *w = form(window);
    auto *widget = w->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), w);
    QCOMPARE(::caption(widget), caption);
    // Controls keep their places when the window is resized.
    const QSize designed = w->size();
    for (const QSize size : {designed, designed * 2, designed / 2}) {
        w->resize(size);
        if (qobject_cast<QLabel *>(widget)) {
            QCOMPARE(widget->pos(), geometry.topLeft());
            QCOMPARE(widget->size(), widget->sizeHint());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
    }
    w->resize(designed);
}

void TestLayout::focusOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("main window") << "TForm17"
                                 << QStringList{"ListBox1", "Edit1",   "Edit2",     "Edit3",
                                                "Button1",  "Button3", "combobox1", "ListBox1"};
    QTest::newRow("item form") << "TForm18" << QStringList{"CheckBox1", "CheckBox2", "CheckBox3",
                                                           "CheckBox4", "CheckBox5", "CheckBox6",
                                                           "CheckBox7", "Button1",   "CheckBox1"};
    QTest::newRow("record editor")
        << "TForm10" << QStringList{"Memo1", "Button1", "Button2", "Memo1"};
}

void TestLayout::focusOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);

    QWidget *w = form(window);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->findChild<QWidget *>(order.first())->setFocus(Qt::TabFocusReason);

    QStringList seen{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.append(QApplication::focusWidget()->objectName());
    }
    if (w != mainWindow())
        w->hide();
    QCOMPARE(seen, order);
}

void TestLayout::startState()
{
    const MainControls &main = this->main();
    QCOMPARE(main.combobox1->currentText(), QStringLiteral("スキル"));
    QCOMPARE(main.combobox1->currentIndex(), -1);
    QStringList items;
    for (int i = 0; i < main.combobox1->count(); ++i)
        items.append(main.combobox1->itemText(i));
    QCOMPARE(items, (QStringList{"1", "2", "3", "4", "5", "6"}));
    QVERIFY(main.combobox1->isEditable());
    QCOMPARE(main.ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    for (QCheckBox *box : itemForm()->findChildren<QCheckBox *>())
        QVERIFY(!box->isChecked());
    // No default buttons anywhere: Enter presses only the focused button.
    for (QWidget *w : {static_cast<QWidget *>(mainWindow()), static_cast<QWidget *>(itemForm()),
                       static_cast<QWidget *>(recordEditor())}) {
        for (QPushButton *button : w->findChildren<QPushButton *>())
            QVERIFY(!button->isDefault());
    }
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
