// SPDX-License-Identifier: GPL-3.0-or-later
// The three windows as a user sees them in the program's fonts: every caption whole in the
// room its control gives it, no control over another or outside the client area, places kept
// when a window is resized, and the focus order.

#include "WindowTest.h"

#include "windows/Unit17.h"
#include "windows/Unit18.h"
#include "windows/Unit19.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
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
    void captions_data();
    void captions();
    void placement_data();
    void placement();
    void resizeKeepsPlaces_data() { placement_data(); }
    void resizeKeepsPlaces();
    void netCoinsLineFits();
    void startState();
    void screenshots();
    void focusOrder_data();
    void focusOrder();
    void framesFitTheScreen_data();
    void framesFitTheScreen();
    void leftOffTheScreenComesBack();

private:
    void prepare() override { start(); }
    QWidget *form(const QString &name) const;
    // Selects a character whose record file gives the widest summary texts.
    void showLongestSummary();
};

namespace {

// The controls a user sees in the window, its direct children.
QList<QWidget *> visibleControls(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(window) && !child->geometry().isEmpty())
            controls.append(child);
    }
    return controls;
}

// Where the style draws a control's caption.
QRect textRoom(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->contentsRect();
    auto *button = qobject_cast<QAbstractButton *>(widget);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.iconSize = button->iconSize();
    const bool box = qobject_cast<QCheckBox *>(widget) != nullptr;
    return widget->style()->subElementRect(
        box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, widget);
}

} // namespace

void TestLayout::showLongestSummary()
{
    // The largest score and coin figures a level shows: eight-digit averages, the smallest
    // net coins, and a count in the thousands.
    QByteArray lines;
    for (int level = 1; level <= 6; ++level) {
        for (int play = 0; play < 1000; ++play)
            lines += QByteArray("99999999,-2147490648,") + QByteArray::number(level) + "\r\n";
    }
    // The widest name a record file can have, for the name beside the headings: 80 wide
    // letters (240 bytes in UTF-8).
    const QString name(80, QChar(u'Ｗ'));
    m_folder->write(QStringLiteral("List.ls"), ansiFile(name + QStringLiteral("\r\n")));
    m_folder->write(QStringLiteral("data/") + name + QStringLiteral(".csv"), lines);
    start();
    select(name);
    QCOMPARE(main().coin06->text(), QStringLiteral("-2147490648コイン / 1000回"));
    QCOMPARE(control<QLabel>(mainWindow(), "Label20")->toolTip(), name);
}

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
    // Tahoma where it is installed, else the font that draws in its place.
    const QString tahoma = QStringLiteral("Tahoma");
    QCOMPARE(w->font().family(),
             QFontDatabase::hasFamily(tahoma) ? tahoma : QFontInfo(w->font()).family());
    QCOMPARE(w->font().pointSize(), 8);
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(w->minimumSize(), QSize(0, 0)); // resizable
    QCOMPARE(w->isVisible(), window == u"TForm17");
}

void TestLayout::captions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption"); // empty: a control without a caption

    const auto row = [](const char *window, const char *control, const QString &caption = {}) {
        QTest::addRow("%s %s", window, control)
            << QString::fromLatin1(window) << QString::fromLatin1(control) << caption;
    };
    row("TForm17", "Label7", QStringLiteral("キャラクター"));
    row("TForm17", "Edit1");
    row("TForm17", "combobox1");
    row("TForm17", "Label1", QStringLiteral("スコア"));
    row("TForm17", "Edit2");
    row("TForm17", "Label2", QStringLiteral("コイン"));
    row("TForm17", "Edit3");
    row("TForm17", "Label3", QStringLiteral("スコア平均"));
    row("TForm17", "Label4", QStringLiteral("コイン平均"));
    for (int n = 1; n <= 6; ++n) {
        const QString skill = QStringLiteral("スキル%1").arg(n);
        QTest::addRow("TForm17 Label%d", 7 + n)
            << "TForm17" << QStringLiteral("Label%1").arg(7 + n) << skill;
        QTest::addRow("TForm17 Label%d", 13 + n)
            << "TForm17" << QStringLiteral("Label%1").arg(13 + n) << skill;
    }
    row("TForm17", "ListBox1");
    row("TForm17", "Button1", QStringLiteral("記録"));
    row("TForm17", "Button3", QStringLiteral("終了"));
    row("TForm18", "Label1", QStringLiteral("使用アイテム"));
    row("TForm18", "CheckBox1", QStringLiteral("スコア"));
    row("TForm18", "CheckBox2", QStringLiteral("コイン"));
    row("TForm18", "CheckBox3", QStringLiteral("経験値"));
    row("TForm18", "CheckBox4", QStringLiteral("タイム"));
    row("TForm18", "CheckBox5", QStringLiteral("ボム"));
    row("TForm18", "CheckBox6", QStringLiteral("5→4"));
    row("TForm18", "CheckBox7", QStringLiteral("コンボ"));
    row("TForm18", "Button1", QStringLiteral("記録"));
    row("TForm10", "Memo1");
    row("TForm10", "Button1", QStringLiteral("保存"));
    row("TForm10", "Button2", QStringLiteral("閉じる"));
}

// Sizes in the program's fonts need the system's fonts. Qt's offscreen platform on Windows
// reads fonts only from Qt's own lib/fonts folder, so there the sizes are looked at through the
// real windows platform instead (the zip's play under Wine takes screenshots).
namespace {
bool hasSystemFonts()
{
    return !QFontDatabase::families().isEmpty();
}
constexpr char kNoSystemFonts[] = "the platform has no fonts to measure in";
} // namespace

// Each caption is drawn whole: its text, in the font the control really uses, fits the room
// the control's style gives the text (beside a check box's box, inside a button's frame).
void TestLayout::captions()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, caption);

    QWidget *w = form(window);
    auto *widget = w->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), w);
    QCOMPARE(::caption(widget), caption);
    if (caption.isEmpty())
        return;
    if (!hasSystemFonts())
        QSKIP(kNoSystemFonts);
    if (qobject_cast<QLabel *>(widget)) // labels size themselves to their text
        QCOMPARE(widget->size(), widget->sizeHint());
    const QRect room = textRoom(widget);
    const QRect text = widget->fontMetrics().boundingRect(caption);
    QVERIFY2(text.width() <= room.width() && widget->fontMetrics().height() <= room.height(),
             qPrintable(QStringLiteral("text %1 x %2 in room %3 x %4 (font %5)")
                            .arg(text.width())
                            .arg(widget->fontMetrics().height())
                            .arg(room.width())
                            .arg(room.height())
                            .arg(QFontInfo(widget->font()).family())));
}

void TestLayout::placement_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "TForm17";
    QTest::newRow("item form") << "TForm18";
    QTest::newRow("record editor") << "TForm10";
}

// What a user sees of each window, in its designed size and in the program's fonts: every
// control inside the client area and no two controls over each other. The main window shows a
// character with a long name and long figures at every level, so the summary labels and the
// name beside the headings are as wide as they get.
void TestLayout::placement()
{
    QFETCH(QString, window);

    if (!hasSystemFonts())
        QSKIP(kNoSystemFonts);
    showLongestSummary();
    QWidget *w = form(window);
    const QList<QWidget *> controls = visibleControls(w);
    QVERIFY(controls.size() >= 3);
    for (const QWidget *control : controls) {
        QVERIFY2(w->rect().contains(control->geometry()),
                 qPrintable(control->objectName() + " leaves the client area"));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(QStringLiteral("%1 and %2 overlap")
                                    .arg(controls[i]->objectName(), controls[j]->objectName())));
        }
    }
}

// Controls keep their places and sizes when the window is resized.
void TestLayout::resizeKeepsPlaces()
{
    QFETCH(QString, window);

    QWidget *w = form(window);
    const QSize designed = w->size();
    QMap<QString, QRect> before;
    for (const QWidget *control : visibleControls(w))
        before.insert(control->objectName(), control->geometry());
    for (const QSize size : {designed * 2, designed / 2, designed}) {
        w->resize(size);
        QMap<QString, QRect> now;
        for (const QWidget *control : visibleControls(w))
            now.insert(control->objectName(), control->geometry());
        QCOMPARE(now, before);
    }
}

// The item form's line of what the play nets, at its widest (the smallest coins with every item
// ticked), is drawn whole in the room its label has between the items and 記録.
void TestLayout::netCoinsLineFits()
{
    if (!hasSystemFonts())
        QSKIP(kNoSystemFonts);
    tick({1, 2, 3, 4, 5, 6, 7});
    QString text;
    QRect room;
    QRect textRect;
    int height = 0;
    ModalDriver driver([&](QWidget *w) {
        const auto *line = control<QLabel>(w, "netCoinsLine");
        text = line->text();
        room = line->contentsRect();
        textRect = line->fontMetrics().boundingRect(text);
        height = line->fontMetrics().height();
    });
    itemForm()->choose({QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("-2147483648"),
                        QStringLiteral("1")});
    QVERIFY(driver.ran());
    QCOMPARE(text, QStringLiteral("−2147483648 − 7000 = −2147490648コイン"));
    QVERIFY2(textRect.width() <= room.width() && height <= room.height(),
             qPrintable(QStringLiteral("text %1 x %2 in room %3 x %4")
                            .arg(textRect.width())
                            .arg(height)
                            .arg(room.width())
                            .arg(room.height())));
}

// With ZZC_SCREENSHOTS=FOLDER, saves the three windows as a user sees them, with a few
// characters recorded, as main-window.png, item-form.png and record-editor.png; the pictures
// in docs/screenshots are made so, under Xvfb.
void TestLayout::screenshots()
{
    const QString folder = qEnvironmentVariable("ZZC_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("ZZC_SCREENSHOTS names no folder");
    m_folder->write(QStringLiteral("List.ls"),
                    ansiFile(QStringLiteral("ユキ\r\nMilo\r\nさくら\r\nアカネ\r\n")));
    m_folder->write(QStringLiteral("data/ユキ.csv"),
                    "990000,100,3\r\n1000000,100,3\r\n1197500,2050,4\r\n"
                    "1281333,1633,5\r\n1281333,1633,5\r\n1281334,1634,5\r\n");
    start();
    select(QStringLiteral("ユキ"));
    main().combobox1->setCurrentIndex(4);
    tick({1, 6});
    {
        // The item form as it was opened for a play of 3000 coins, its line saying what the
        // play nets.
        ModalDriver opened([](QWidget *) {});
        itemForm()->choose({QStringLiteral("ユキ"), QStringLiteral("1281333"),
                            QStringLiteral("3000"), QStringLiteral("5")});
        QVERIFY(opened.ran());
    }
    recordEditor()->setEditorText(
        records::RecordText(QStringLiteral("990000,100,3\r\n1000000,100,3\r\n1197500,2050,4\r\n")));
    const struct
    {
        QWidget *window;
        const char *file;
    } shots[] = {{mainWindow(), "main-window.png"},
                 {itemForm(), "item-form.png"},
                 {recordEditor(), "record-editor.png"}};
    for (const auto &shot : shots) {
        shot.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(shot.window));
        QVERIFY(shot.window->grab().save(QDir(folder).filePath(QString::fromLatin1(shot.file))));
        if (shot.window != mainWindow())
            shot.window->hide();
    }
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
    QStringList costs;
    for (QCheckBox *box : this->items().CheckBox) {
        QVERIFY(!box->isChecked());
        costs.append(box->toolTip());
    }
    QCOMPARE(costs, (QStringList{"500コイン", "500コイン", "500コイン", "1000コイン", "1500コイン",
                                 "1800コイン", "1200コイン"}));
    // No default button in any window: none is drawn with the default button's frame. In the
    // two forms not even the focused one is, as a QDialog would make it; Enter still presses
    // the focused button (the flows test that).
    for (QWidget *w : {static_cast<QWidget *>(mainWindow()), static_cast<QWidget *>(itemForm()),
                       static_cast<QWidget *>(recordEditor())}) {
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QList<QPushButton *> buttons = w->findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
        if (w == mainWindow())
            continue;
        for (QPushButton *button : buttons) {
            button->setFocus(Qt::TabFocusReason);
            QVERIFY2(!button->isDefault(), qPrintable(button->objectName() + " focused"));
        }
        w->hide();
    }
}

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The program's windows of their own that are shown, but the main window.
QWidget *shownWindowOf(const char *className)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits(className) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

// Every window, frame and all, lies inside the screen's available area, also on a small screen
// at 200 % (CTest runs this on 1280 x 800 at 200 %); the windows of their own (the trends and
// 全キャラクター) open beside the main window where the screen has room, else fit the screen.
void TestLayout::framesFitTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "TForm17";
    QTest::newRow("item form") << "TForm18";
    QTest::newRow("record editor") << "TForm10";
#ifdef ZZC_HAVE_TRENDS
    QTest::newRow("trends") << "TrendWindow";
#endif
    QTest::newRow("all characters") << "AllCharactersWindow";
}

void TestLayout::framesFitTheScreen()
{
    QFETCH(QString, window);

    m_folder->write(QStringLiteral("List.ls"), ansiFile(QStringLiteral("ソラ\r\n")));
    m_folder->write(QStringLiteral("data/ソラ.csv"),
                    "1,500,1\r\n2,600,2\r\n3,700,3\r\n4,800,4\r\n5,900,5\r\n6,999,6\r\n");
    start();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    select(QStringLiteral("ソラ"));
    const QRect available = mainWindow()->screen()->availableGeometry();
    const QRect main = mainWindow()->frameGeometry();

    QRect frame;
    QWidget *shown = nullptr;
    const auto look = [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        shown = w;
        frame = w->frameGeometry();
    };
    if (window == u"TForm17") {
        look(mainWindow());
    } else if (window == u"TForm18") {
        fillPlay(QStringLiteral("ソラ"), QStringLiteral("10"), QStringLiteral("1"), 1);
        m_dialogs->answers = {true};
        const auto driver = pressRecord([&](QWidget *w) { look(w); });
        QVERIFY(driver->ran());
    } else if (window == u"TForm10") {
        ModalDriver driver([&](QWidget *w) { look(w); });
        triggerAction(QStringLiteral("N2"));
        QVERIFY(driver.ran());
    } else {
        triggerAction(window == u"TrendWindow" ? QStringLiteral("N3") : QStringLiteral("N4"));
        QWidget *own = shownWindowOf(qPrintable(window));
        QVERIFY(own);
        look(own);
    }
    QVERIFY(shown);
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1 on a free area of %2")
                                                       .arg(rectText(frame), rectText(available))));
    if (window == u"AllCharactersWindow") {
        // Every column shows, or the table scrolls sideways to it; in either view.
        auto *views = control<QTabWidget>(shown, "views");
        for (const char *name : {"table", "pivotTable", "itemTable"}) {
            auto *table = control<QTableView>(shown, name);
            views->setCurrentWidget(table->parentWidget());
            QTRY_VERIFY(table->isVisible());
            const QRect inWindow(table->mapTo(shown, QPoint()), table->size());
            QVERIFY(shown->rect().contains(inWindow));
            QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width() ||
                         table->horizontalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("%1: columns %2 wide in %3")
                                    .arg(QString::fromLatin1(name))
                                    .arg(table->horizontalHeader()->length())
                                    .arg(table->viewport()->width())));
        }
    }
    if (window != u"TrendWindow" && window != u"AllCharactersWindow")
        return;
    // Beside the main window where the free area has room for both side by side.
    const bool room = main.width() + frame.width() <= available.width() ||
                      main.height() + frame.height() <= available.height();
    if (room)
        QVERIFY2(!frame.intersects(main),
                 qPrintable(QStringLiteral("frame %1 over the main window at %2")
                                .arg(rectText(frame), rectText(main))));
    shown->close();
}

// A window left partly off the screen (moved there, or placed so by a window manager that adds
// a title bar above it) comes back inside the available area when it is next shown.
void TestLayout::leftOffTheScreenComesBack()
{
    m_folder->write(QStringLiteral("data/a.csv"), "1,1,1\r\n");
    start();
    const QRect available = mainWindow()->screen()->availableGeometry();
    recordEditor()->move(available.topLeft() - QPoint(300, 200));
    QRect frame;
    ModalDriver driver([&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY(available.contains(w->frameGeometry()));
        frame = w->frameGeometry();
    });
    main().Edit1->setText(QStringLiteral("a"));
    triggerAction(QStringLiteral("N2"));
    QVERIFY(driver.ran());
    QCOMPARE(frame.topLeft(), available.topLeft());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
