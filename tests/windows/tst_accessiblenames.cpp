// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says of the windows' controls, asked through QAccessible as it asks:
// every control that takes the keyboard focus has a name, the boxes and figures the names
// that say what each one is, and a summary figure is said along with its name.

#include "WindowTest.h"

#include "records/PlayRecord.h"
#include "windows/AllCharactersWindow.h"
#include "windows/Unit17.h"
#include "windows/Unit18.h"
#include "windows/Unit19.h"
#ifdef ZZC_HAVE_TRENDS
#include "windows/TrendWindow.h"
#endif

#include <QAccessible>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

// Opens the windows over one small record file and compares what QAccessible reports for their
// controls. Two tests run from data tables and two check single controls directly. For the tables,
// window() starts the program afresh and turns a row's text into a window, and whatItIs() turns a
// control into its spoken name, taken from its label first. The record file is written by
// prepare(), before the windows start, and the figures compared later follow from its three lines.
class TestAccessibleNames : public WindowTest
{
    Q_OBJECT

private slots:
    void controlNames_data();
    void controlNames();
    void everyFocusableControlNamed_data();
    void everyFocusableControlNamed();
    void summaryFigureSaidWithItsName();
    void skillBoxNamedWhateverItShows();

private:
    void prepare() override;
    // The window as the user opens it: "main", "items", "editor", "all characters", "trends".
    QWidget *window(const QString &which);
};

namespace {

QString accessibleText(QWidget *widget, QAccessible::Text text)
{
    // Qt may have no accessible interface for a widget; the null is turned into an empty text
    // instead of being followed.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QString();
}

// What a screen reader says a control is: the name of the label that labels it where there is
// one (on Linux a combo box's own name is its text), else its own name.
QString whatItIs(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    // The relation lists the objects that label this widget, each paired with its kind of
    // relation. Where there are several, the first one counts; a null interface falls through to
    // the widget's own name.
    const auto labels = face->relations(QAccessible::Label);
    if (!labels.isEmpty() && labels.first().first)
        return labels.first().first->text(QAccessible::Name);
    return face->text(QAccessible::Name);
}

// Hidden top-level windows are passed over, since one that exists but was never shown is not what
// a menu command opened. Gives null when no visible window of the class is found, which the
// callers check.
template <typename T> T *openWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

void TestAccessibleNames::prepare()
{
    // The list's one name has to match the file name data/a.csv below, or selecting the entry
    // would find no plays.
    m_folder->write(QStringLiteral("List.ls"), "a\r\n");
    // Score, coins, level: two plays at level 1 average (100 + 300) / 2 = 200 points, one play
    // stands at level 6, and levels 2 to 5 stay empty. The summary test relies on both the filled
    // and the empty levels.
    m_folder->write(QStringLiteral("data/a.csv"), "100,50,1\r\n300,70,1\r\n20,5,6\r\n");
}

// The item form and the record editor are returned as created, still hidden, so callers cannot ask
// whether their controls are visible on screen.
QWidget *TestAccessibleNames::window(const QString &which)
{
    start();
    if (which == u"main")
        return mainWindow();
    if (which == u"items")
        return itemForm();
    if (which == u"editor")
        return recordEditor();
    // Chosen before the menu commands below, so that they run with the character whose plays
    // prepare() wrote.
    select(QStringLiteral("a"));
    // Matched by its beginning, so that the texts with a view after the comma open the same
    // window; the ending then picks the tab, and without one the first tab stays.
    if (which.startsWith(u"all characters")) {
        triggerAction(QStringLiteral("N4"));
        auto *window = openWindow<AllCharactersWindow>();
        // "all characters, pivot" and "all characters, items": turned to that view.
        if (window && which.endsWith(u"pivot"))
            ::control<QTabWidget>(window, "views")->setCurrentIndex(1);
        if (window && which.endsWith(u"items"))
            ::control<QTabWidget>(window, "views")->setCurrentIndex(2);
        return window;
    }
#ifdef ZZC_HAVE_TRENDS
    if (which == u"trends") {
        triggerAction(QStringLiteral("N3"));
        return openWindow<TrendWindow>();
    }
#endif
    // An unknown text ends here, as "trends" does in a build without that window; the null then
    // fails the caller's QVERIFY.
    return nullptr;
}

// A row gives the text for window(), the control's object name and the exact name expected. A
// control on a tab needs the text that turns to that tab.
void TestAccessibleNames::controlNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    // The boxes are named by the labels above them, the skill box by what it shows unchosen.
    QTest::newRow("name box") << "main"
                              << "Edit1"
                              << "キャラクター";
    QTest::newRow("score box") << "main"
                               << "Edit2"
                               << "スコア";
    QTest::newRow("coin box") << "main"
                              << "Edit3"
                              << "コイン";
    QTest::newRow("skill box") << "main"
                               << "combobox1"
                               << "スキル";
    QTest::newRow("character list") << "main"
                                    << "ListBox1"
                                    << "キャラクターの一覧";
    // The level goes into both the object name and the spoken name: level 3 checks skil03 and
    // coin03 against the names that begin with スキル3.
    for (int level = 1; level <= 6; ++level) {
        QTest::addRow("score average %d", level)
            << "main" << QStringLiteral("skil0%1").arg(level)
            << QStringLiteral("スキル%1のスコア平均").arg(level);
        QTest::addRow("coin average %d", level)
            << "main" << QStringLiteral("coin0%1").arg(level)
            << QStringLiteral("スキル%1のコイン平均").arg(level);
    }
    // Taken from the program's own item table, so an item added there is checked without a new row
    // here.
    for (const records::PaidItem &item : records::kPaidItems) {
        QTest::addRow("item %s", item.checkBox)
            << "items" << QString::fromLatin1(item.checkBox) << item.name.toString();
    }
    QTest::newRow("net coins line") << "items"
                                    << "netCoinsLine"
                                    << "差し引きのコイン";
    QTest::newRow("record text") << "editor"
                                 << "Memo1"
                                 << "記録ファイルの内容";
    QTest::newRow("name filter") << "all characters"
                                 << "nameFilter"
                                 << "キャラクター";
    QTest::newRow("skill filter") << "all characters"
                                  << "skillFilter"
                                  << "スキル";
    QTest::newRow("views") << "all characters"
                           << "views"
                           << "表示";
    QTest::newRow("pivot figure") << "all characters, pivot"
                                  << "pivotFigure"
                                  << "表示する値";
    QTest::newRow("pivot") << "all characters, pivot"
                           << "pivotTable"
                           << "キャラクターとスキルごとの成績";
    QTest::newRow("item level") << "all characters, items"
                                << "itemLevel"
                                << "アイテムを比べるスキル";
    QTest::newRow("items of all") << "all characters, items"
                                  << "itemTable"
                                  << "キャラクターごとのアイテムのコイン";
#ifdef ZZC_HAVE_TRENDS
    // The all-characters window has an itemTable too; the window column tells the two apart. The
    // guard matches the one in window().
    QTest::newRow("items of one") << "trends"
                                  << "itemTable"
                                  << "アイテムごとのコイン";
#endif
}

void TestAccessibleNames::controlNames()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);

    // The fetched variables hide the member function window() and the template control(), hence
    // this-> here and the leading :: below.
    QWidget *shown = this->window(window);
    QVERIFY(shown);
    // Looked up as a plain QWidget, so one table serves controls of different classes. An object
    // name that is not found ends the test program instead of failing the row.
    QCOMPARE(whatItIs(::control<QWidget>(shown, qPrintable(control))), name);
}

void TestAccessibleNames::everyFocusableControlNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("item form") << "items";
    QTest::newRow("record editor") << "editor";
    QTest::newRow("all characters") << "all characters";
    // The views have rows of their own because controls on a tab that is not in front are skipped
    // as not visible.
    QTest::newRow("all characters, pivot") << "all characters, pivot";
    QTest::newRow("all characters, items") << "all characters, items";
#ifdef ZZC_HAVE_TRENDS
    QTest::newRow("trends") << "trends";
#endif
}

void TestAccessibleNames::everyFocusableControlNamed()
{
    QFETCH(QString, window);

    QWidget *shown = this->window(window);
    QVERIFY(shown);
    QStringList unnamed;
    int controls = 0;
    // The search goes down through nested children. Visibility is asked relative to the window,
    // since in the hidden item form and record editor isVisible() would be false for every
    // control.
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        // A control that hands its focus to another is said as that one.
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() ||
            !widget->isVisibleTo(shown))
            continue;
        ++controls;
        // A name of nothing but spaces counts as none. Unnamed controls are collected rather than
        // failed at once, so one run reports them together.
        if (whatItIs(widget).trimmed().isEmpty())
            unnamed.append(QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                         widget->metaObject()->className()));
    }
    // Without this, a window whose controls were all skipped would pass with nothing checked.
    QVERIFY(controls > 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestAccessibleNames::summaryFigureSaidWithItsName()
{
    start();
    select(QStringLiteral("a"));
    QCOMPARE(main().skil01->text(), QStringLiteral("200点 / 2回"));
    // A label's accessible name is by default its text, which would be the bare figure; the name
    // has to say what the figure is, and the figure moves to the description.
    QCOMPARE(accessibleText(main().skil01, QAccessible::Name),
             QStringLiteral("スキル1のスコア平均"));
    QCOMPARE(accessibleText(main().skil01, QAccessible::Description), main().skil01->text());
    QCOMPARE(accessibleText(main().coin06, QAccessible::Name),
             QStringLiteral("スキル6のコイン平均"));
    QCOMPARE(accessibleText(main().coin06, QAccessible::Description), main().coin06->text());
    // A level without plays has nothing to say beside its name.
    QCOMPARE(accessibleText(main().skil03, QAccessible::Description), QString());
}

void TestAccessibleNames::skillBoxNamedWhateverItShows()
{
    start();
    QCOMPARE(whatItIs(main().combobox1), QStringLiteral("スキル"));
    // Entries count from 0, so index 3 is level 4. The box now shows "4", and the check below
    // fails if that text takes the place of the label's name.
    main().combobox1->setCurrentIndex(3);
    QCOMPARE(main().combobox1->currentText(), QStringLiteral("4"));
    QCOMPARE(whatItIs(main().combobox1), QStringLiteral("スキル"));
}

// The class with Q_OBJECT stands in this .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
