// SPDX-License-Identifier: GPL-3.0-or-later
// The all-characters window, opened from the list's pop-up menu of the real main window: its
// figures against the main window's summary and the trends, sorting, narrowing, copying, the
// rows of characters that cannot be read, and a double-click that selects in the main window.

#include "WindowTest.h"
#include "platform/LineList.h"
#include "records/Journal.h"
#include "records/StorageLayout.h"
#include "records/Trends.h"
#include "windows/AllCharactersWindow.h"
#include "windows/Unit17.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Three characters, the list in code page 932 ("ソ" is 83 5C there, its second byte a
// backslash). ソラ's level 3 averages 1001.5 and rounds up to the even 1002; milo's averages
// 1002.5 and rounds down to 1002, its coins -0.5 to "0"; Aki has twelve plays at level 3.
const QString kList = QStringLiteral("ソラ\r\nmilo\r\nAki\r\n");
const QByteArray kSora = "1001,1,3\r\n1002,2,3\r\n700,-1,1\r\n";
const QByteArray kMilo = "1002,-1,3\r\n1003,0,3\r\n5,3,6\r\n";
const QByteArray kAki = "100,10,3\r\n200,10,3\r\n300,10,3\r\n400,10,3\r\n2000,50,1\r\n"
                        "500,10,3\r\n600,10,3\r\n700,10,3\r\n800,10,3\r\n900,10,3\r\n"
                        "1000,10,3\r\n1100,10,3\r\n1200,10,3\r\n";

// The fixture's rows as the window first shows them, by average score, highest first; ties in
// name order.
const QStringList kFirstOrder{"Aki|1|1|2000|2000|2000|50|50", "milo|3|2|1002|1003|1002|0|-1",
                              "ソラ|3|2|1002|1002|1002|2|3",  "ソラ|1|1|700|700|700|-1|-1",
                              "Aki|3|12|650|1200|750|10|120", "milo|6|1|5|5|5|3|3"};

const QString kHeaderLine =
    QStringLiteral("キャラクター\tスキル\tプレイ回数\t平均スコア\t最高スコア\t直近10回の平均\t"
                   "平均コイン\tコイン合計\n");

} // namespace

class TestAllCharactersWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void menuEntry();
    void figuresEqualSummaryAndTrends();
    void sortsByHeaderClicks_data();
    void sortsByHeaderClicks();
    void narrows_data();
    void narrows();
    void copies_data();
    void copies();
    void copiesFromContextMenu();
    void unreadableCharacters_data();
    void unreadableCharacters();
    void doubleClickSelectsInMainWindow_data();
    void doubleClickSelectsInMainWindow();
    void doubleClickOnNameNoLongerListed();
    void chosenAgainReadsAfresh();
    void periods_data();
    void periods();
    void periodWithUnreadableJournal();
    void pivotMarksBest_data();
    void pivotMarksBest();
    void pivotSortsByHeaderClicks_data();
    void pivotSortsByHeaderClicks();
    void pivotCopies_data();
    void pivotCopies();
    void pivotFollowsPeriod();
    void itemRowsAtOneLevel();
    void fitsScreenAndFollowsSize();
    void mainWindowEndsProgram();
    void screenshot();

private:
    void prepare() override;
    // Chooses the menu entry and waits until the window shows the figures.
    bool open();
    QTableView *table() const;
    // The rows as shown, each as its cells joined by "|", a note row as name and note.
    QStringList shownRows() const;
    void clickHeader(int column);
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {});
    // Double-clicks the cell of the table, or of another view.
    void doubleClick(const QModelIndex &cell, QTableView *view = nullptr);
    // Writes journals for the fixture's plays at the edges of 2027-01-02 and 2027-01-03, in
    // offsets other than the local one.
    void writeEdgeJournals();
    // Chooses a period (its index in the chooser; a range typed as two dates) and waits for
    // the figures.
    bool choosePeriod(int index, const QString &from = {}, const QString &to = {});

    // Turns to the characters × levels view as a click on its tab does, showing that figure
    // (its place in the figure box).
    void showPivot(int figure = 0);
    QTableView *pivot() const;
    // The pivot's rows as shown, each as its cells joined by "|", a best cell marked "*" in
    // front, a note row as name and note.
    QStringList pivotRows() const;

    QPointer<AllCharactersWindow> m_window;
};

void TestAllCharactersWindow::prepare()
{
    m_folder->write(QStringLiteral("List.ls"), ansiFile(kList));
    m_folder->write(QStringLiteral("data/ソラ.csv"), kSora);
    m_folder->write(QStringLiteral("data/milo.csv"), kMilo);
    m_folder->write(QStringLiteral("data/Aki.csv"), kAki);
    m_window = nullptr;
}

bool TestAllCharactersWindow::open()
{
    triggerAction(QStringLiteral("N4"));
    m_window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<AllCharactersWindow *>(widget);
            window && window->isVisible())
            m_window = window;
    }
    QElapsedTimer waited;
    waited.start();
    while (m_window && m_window->isReading() && waited.elapsed() < 10000)
        QTest::qWait(5);
    return m_window && !m_window->isReading();
}

QTableView *TestAllCharactersWindow::table() const
{
    return control<QTableView>(m_window, "table");
}

QStringList TestAllCharactersWindow::shownRows() const
{
    const QAbstractItemModel *model = table()->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString text = model->index(r, c).data().toString();
            if (c < 2 || !text.isEmpty())
                cells.append(text);
        }
        rows.append(cells.join(u'|'));
    }
    return rows;
}

void TestAllCharactersWindow::clickHeader(int column)
{
    QHeaderView *header = table()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void TestAllCharactersWindow::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    const QRect cell = table()->visualRect(table()->model()->index(row, 0));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, cell.center());
}

void TestAllCharactersWindow::doubleClick(const QModelIndex &cell, QTableView *view)
{
    if (!view)
        view = table();
    // A press and release, then the second press as a double-click, and its release.
    const QPoint at = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void TestAllCharactersWindow::writeEdgeJournals()
{
    // ソラ: the last second of the day before, the first of the first day, and a play without
    // a date. milo: the last second of the last day west of UTC (the next day in UTC), the
    // first second of the day after east of it (still the last day in UTC), and the last
    // second of the day before west of UTC (the first day in UTC). Aki has no journal.
    m_folder->write(QStringLiteral("data/ソラ.plays"),
                    QByteArray("2027-01-01T23:59:59+09:00\t0000000\t1001,1,3\r\n"
                               "2027-01-02T00:00:00+09:00\t1000000\t1002,2,3\r\n"));
    m_folder->write(QStringLiteral("data/milo.plays"),
                    QByteArray("2027-01-03T23:59:59-05:00\t0000000\t1002,-1,3\r\n"
                               "2027-01-04T00:00:00+09:00\t0000000\t1003,0,3\r\n"
                               "2027-01-01T23:59:59-05:00\t0000000\t5,3,6\r\n"));
}

bool TestAllCharactersWindow::choosePeriod(int index, const QString &from, const QString &to)
{
    auto *choice = control<QComboBox>(m_window, "periodChoice");
    choice->setCurrentIndex(index);
    if (!from.isEmpty()) {
        for (const auto &[name, text] :
             {std::pair{"periodFrom", from}, std::pair{"periodTo", to}}) {
            auto *edit = control<QLineEdit>(m_window, name);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        auto *show = control<QPushButton>(m_window, "periodShow");
        if (!show->isEnabled())
            return false;
        QTest::mouseClick(show, Qt::LeftButton);
    }
    QElapsedTimer waited;
    waited.start();
    while (m_window->isReading() && waited.elapsed() < 10000)
        QTest::qWait(5);
    return !m_window->isReading();
}

void TestAllCharactersWindow::showPivot(int figure)
{
    auto *views = control<QTabWidget>(m_window, "views");
    QTabBar *tabs = views->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(views->currentWidget(), control<QWidget>(m_window, "pivotPage"));
    control<QComboBox>(m_window, "pivotFigure")->setCurrentIndex(figure);
}

QTableView *TestAllCharactersWindow::pivot() const
{
    return control<QTableView>(m_window, "pivotTable");
}

QStringList TestAllCharactersWindow::pivotRows() const
{
    const QAbstractItemModel *model = pivot()->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        const bool note = pivot()->columnSpan(r, 1) > 1;
        for (int c = 0; c < (note ? 2 : model->columnCount()); ++c) {
            const QModelIndex cell = model->index(r, c);
            // Marked three ways, so that it reads without colour and to a screen reader too.
            const bool bold = cell.data(Qt::FontRole).value<QFont>().bold();
            const bool background = cell.data(Qt::BackgroundRole).isValid();
            const QString said = cell.data(Qt::AccessibleDescriptionRole).toString();
            if (bold != background || bold != !said.isEmpty())
                return {QStringLiteral("cell %1,%2 marked only in part").arg(r).arg(c)};
            if (bold &&
                said != QStringLiteral("スキル%1で最高の%2")
                            .arg(c)
                            .arg(control<QComboBox>(m_window, "pivotFigure")->currentText()))
                return {QStringLiteral("cell %1,%2 said as %3").arg(r).arg(c).arg(said)};
            cells.append((bold ? QStringLiteral("*") : QString()) + cell.data().toString());
        }
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// The list's fourth entry, below the trends, with nothing selected and the name box empty: the
// window opens beside the main window, which stays usable.
void TestAllCharactersWindow::menuEntry()
{
    start();
    const QList<QAction *> entries = popupMenu()->actions();
    QStringList texts;
    for (const QAction *entry : entries)
        texts.append(entry->text());
#ifdef ZZC_HAVE_TRENDS
    QCOMPARE(texts, (QStringList{"リストから削除", "選択したファイルを開く", "推移グラフ",
                                 "全キャラクター", "名前の変更"}));
#else
    QCOMPARE(texts, (QStringList{"リストから削除", "選択したファイルを開く", "全キャラクター",
                                 "名前の変更"}));
#endif
    QCOMPARE(entries.at(entries.size() - 2)->objectName(), QStringLiteral("N4"));
    QVERIFY(main().Edit1->text().isEmpty());

    QVERIFY(open());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("全キャラクター"));
    QVERIFY(!m_window->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(m_dialogs->boxes.size(), 0);
    QCOMPARE(shownRows(), kFirstOrder);
    QCOMPARE(control<QLabel>(m_window, "statusLabel")->text(),
             QStringLiteral("キャラクター数: 3　表示中の行: 6"));
    QVERIFY(control<QWidget>(m_window, "progress")->isHidden());
    // The main window goes on taking clicks while the window is open.
    select(QStringLiteral("milo"));
    QCOMPARE(main().Edit1->text(), QStringLiteral("milo"));
    QVERIFY(m_window->isVisible());
}

// Each character's rows show what the main window shows for it and what its trends show.
void TestAllCharactersWindow::figuresEqualSummaryAndTrends()
{
    start();
    QVERIFY(open());
    const QStringList rows = shownRows();
    const std::array<QLabel *, 6> scores{main().skil01, main().skil02, main().skil03,
                                         main().skil04, main().skil05, main().skil06};
    const std::array<QLabel *, 6> coins{main().coin01, main().coin02, main().coin03,
                                        main().coin04, main().coin05, main().coin06};
    for (const QString name : {"ソラ", "milo", "Aki"}) {
        select(name);
        platform::LineList lines;
        lines.loadFromFile(m_folder->path(QStringLiteral("data/%1.csv").arg(name)));
        QStringList trends;
        const records::Trends figures(lines, 640);
        for (const records::TrendRow &row : figures.table())
            trends.append((QStringList{name, QString::number(row.level)} +
                           QStringList(row.texts.begin(), row.texts.end()))
                              .join(u'|'));
        QStringList own;
        QStringList labels;
        for (const QString &row : rows) {
            const QStringList cells = row.split(u'|');
            if (cells[0] != name)
                continue;
            own.append(row);
            const int level = cells[1].toInt();
            QCOMPARE(cells[3] + QStringLiteral("点 / ") + cells[2] + QStringLiteral("回"),
                     scores[level - 1]->text());
            QCOMPARE(cells[6] + QStringLiteral("コイン / ") + cells[2] + QStringLiteral("回"),
                     coins[level - 1]->text());
        }
        own.sort();
        QCOMPARE(own, trends);
        // Every level with plays has its row.
        for (int level = 1; level <= 6; ++level) {
            QCOMPARE(std::any_of(own.begin(), own.end(),
                                 [&](const QString &row) {
                                     return row.split(u'|')[1] == QString::number(level);
                                 }),
                     !scores[level - 1]->text().isEmpty());
        }
    }
}

void TestAllCharactersWindow::sortsByHeaderClicks_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");

    // A first click on a figure puts the highest first, a second the lowest; equal figures
    // stand in name order, then level order, either way.
    QTest::newRow("plays, highest first")
        << QList<int>{2} << QStringList{"Aki 3", "milo 3", "ソラ 3", "Aki 1", "milo 6", "ソラ 1"};
    QTest::newRow("plays, lowest first")
        << QList<int>{2, 2}
        << QStringList{"Aki 1", "milo 6", "ソラ 1", "milo 3", "ソラ 3", "Aki 3"};
    // -1 < 3 < 50 < 120, and not as texts, where "-1" < "120" < "3" < "50".
    QTest::newRow("coin total, lowest first")
        << QList<int>{7, 7}
        << QStringList{"milo 3", "ソラ 1", "milo 6", "ソラ 3", "Aki 1", "Aki 3"};
    QTest::newRow("best score, highest first")
        << QList<int>{4} << QStringList{"Aki 1", "Aki 3", "milo 3", "ソラ 3", "ソラ 1", "milo 6"};
    // Names in the list's order, letters before kana and case aside; levels ascending.
    QTest::newRow("name") << QList<int>{0}
                          << QStringList{"Aki 1", "Aki 3", "milo 3", "milo 6", "ソラ 1", "ソラ 3"};
    QTest::newRow("name, reversed") << QList<int>{0, 0} << QStringList{"ソラ 1", "ソラ 3", "milo 3",
                                                                       "milo 6", "Aki 1",  "Aki 3"};
    QTest::newRow("skill") << QList<int>{1}
                           << QStringList{"Aki 1", "ソラ 1", "Aki 3", "milo 3", "ソラ 3", "milo 6"};
}

void TestAllCharactersWindow::sortsByHeaderClicks()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);

    start();
    QVERIFY(open());
    for (const int column : clicks)
        clickHeader(column);
    QStringList shown;
    for (const QString &row : shownRows())
        shown.append(row.section(u'|', 0, 0) + u' ' + row.section(u'|', 1, 1));
    QCOMPARE(shown, order);
}

void TestAllCharactersWindow::narrows_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("skill");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("every row") << "" << 0 << QStringList{"Aki 1",  "milo 3", "ソラ 3",
                                                         "ソラ 1", "Aki 3",  "milo 6"};
    QTest::newRow("level 3") << "" << 3 << QStringList{"milo 3", "ソラ 3", "Aki 3"};
    QTest::newRow("level 2, none") << "" << 2 << QStringList{};
    // A part of the name in any case, kana or width.
    QTest::newRow("letter case") << "AKI" << 0 << QStringList{"Aki 1", "Aki 3"};
    QTest::newRow("hiragana for katakana") << "そら" << 0 << QStringList{"ソラ 3", "ソラ 1"};
    QTest::newRow("half-width katakana") << "ｿﾗ" << 0 << QStringList{"ソラ 3", "ソラ 1"};
    QTest::newRow("part and level") << "i" << 6 << QStringList{"milo 6"};
    QTest::newRow("no such name") << "zz" << 0 << QStringList{};
}

void TestAllCharactersWindow::narrows()
{
    QFETCH(QString, part);
    QFETCH(int, skill);
    QFETCH(QStringList, rows);

    start();
    QVERIFY(open());
    auto *chooser = control<QComboBox>(m_window, "skillFilter");
    QStringList items;
    for (int i = 0; i < chooser->count(); ++i)
        items.append(chooser->itemText(i));
    QCOMPARE(items, (QStringList{"全て", "1", "2", "3", "4", "5", "6"}));
    // Typed through the input method, as Japanese is.
    QInputMethodEvent typed;
    typed.setCommitString(part);
    QApplication::sendEvent(control<QLineEdit>(m_window, "nameFilter"), &typed);
    chooser->setCurrentIndex(skill);
    QStringList shown;
    for (const QString &row : shownRows())
        shown.append(row.section(u'|', 0, 0) + u' ' + row.section(u'|', 1, 1));
    QCOMPARE(shown, rows);
    QCOMPARE(control<QLabel>(m_window, "statusLabel")->text(),
             QStringLiteral("キャラクター数: 3　表示中の行: %1").arg(rows.size()));
    // And back to every row.
    control<QLineEdit>(m_window, "nameFilter")->clear();
    chooser->setCurrentIndex(0);
    QCOMPARE(shownRows(), kFirstOrder);
}

void TestAllCharactersWindow::copies_data()
{
    QTest::addColumn<QList<int>>("rows"); // clicked with Ctrl; empty: Ctrl+A
    QTest::addColumn<QString>("text");

    QTest::newRow("Ctrl+A") << QList<int>{}
                            << kHeaderLine + "Aki\t1\t1\t2000\t2000\t2000\t50\t50\n"
                                             "milo\t3\t2\t1002\t1003\t1002\t0\t-1\n"
                                             "ソラ\t3\t2\t1002\t1002\t1002\t2\t3\n"
                                             "ソラ\t1\t1\t700\t700\t700\t-1\t-1\n"
                                             "Aki\t3\t12\t650\t1200\t750\t10\t120\n"
                                             "milo\t6\t1\t5\t5\t5\t3\t3\n";
    // In the order shown, whatever the order of the clicks.
    QTest::newRow("two rows") << QList<int>{4, 1}
                              << kHeaderLine + "milo\t3\t2\t1002\t1003\t1002\t0\t-1\n"
                                               "Aki\t3\t12\t650\t1200\t750\t10\t120\n";
}

void TestAllCharactersWindow::copies()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, text);

    start();
    QVERIFY(open());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Nothing selected: nothing copied.
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    if (rows.isEmpty()) {
        QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
    } else {
        for (const int row : rows)
            clickRow(row, Qt::ControlModifier);
    }
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
}

void TestAllCharactersWindow::copiesFromContextMenu()
{
    start();
    QVERIFY(open());
    clickRow(5);
    QStringList entries;
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            entries.append(action->text());
        menu->actions().first()->trigger();
        menu->close();
    });
    const QPoint at = table()->visualRect(table()->model()->index(5, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table()->viewport(), &event);
    QCOMPARE(entries, (QStringList{"コピー", "すべて選択"}));
    QCOMPARE(QApplication::clipboard()->text(), kHeaderLine + "milo\t6\t1\t5\t5\t5\t3\t3\n");
}

void TestAllCharactersWindow::unreadableCharacters_data()
{
    QTest::addColumn<int>("skill");
    QTest::addColumn<QStringList>("rows");

    // Below the figures, in name order, at every level chosen. A line that cannot be read is
    // left out of the figures and counted; a name with a tab in it is one cell.
    const QStringList notes{"bad|読み込めなかった行: 2", "empty|記録がありません",
                            "ghost|記録ファイルがありません", "locked|*locked.csv*",
                            "tab\tname|キャラクター名に使えない文字が含まれています"};
    QTest::newRow("every level") << 0
                                 << QStringList{"Aki|1|1|2000|2000|2000|50|50",
                                                "bad|2|1|40|40|40|4|4"} +
                                        notes;
    QTest::newRow("level 5") << 5 << notes;
}

void TestAllCharactersWindow::unreadableCharacters()
{
    QFETCH(int, skill);
    QFETCH(QStringList, rows);

    m_folder->write(QStringLiteral("List.ls"),
                    "ghost\r\nbad\r\nAki\r\nlocked\r\nempty\r\ntab\tname\r\n");
    m_folder->write(QStringLiteral("data/Aki.csv"), "2000,50,1\r\n");
    m_folder->write(QStringLiteral("data/bad.csv"), "x,1,2\r\n40,4,2\r\n1,1,9\r\n");
    m_folder->write(QStringLiteral("data/empty.csv"), "");
    m_folder->makeUnreadable(QStringLiteral("data/locked.csv"));
    start();
    QVERIFY(open());
    control<QComboBox>(m_window, "skillFilter")->setCurrentIndex(skill);

    const QStringList shown = shownRows();
    QCOMPARE(shown.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].contains(u'*')) {
            const QString name = rows[r].section(u'|', 0, 0);
            QVERIFY2(shown[r].startsWith(name + u'|') &&
                         shown[r].contains(rows[r].section(u'*', 1, 1)),
                     qPrintable(shown[r]));
        } else {
            QCOMPARE(shown[r], rows[r]);
        }
        // A note runs over the figures' columns.
        const bool note = !shown[r].section(u'|', 1, 1).front().isDigit();
        QCOMPARE(table()->columnSpan(r, 1), note ? 7 : 1);
    }
    QCOMPARE(m_dialogs->boxes.size(), 0);

    // Copied as the name and the note.
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), rows.size() + 2); // the header line and an empty rest
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines[rows.size()],
             QStringLiteral("tab name\tキャラクター名に使えない文字が含まれています"));
    QCOMPARE(lines[rows.size() - 2], QStringLiteral("ghost\t記録ファイルがありません"));
}

// A double-click selects the character in the real main window, as a click in its list does.
void TestAllCharactersWindow::doubleClickSelectsInMainWindow_data()
{
    QTest::addColumn<bool>("pivot");
    QTest::newRow("table") << false;
    QTest::newRow("characters × levels") << true;
}

void TestAllCharactersWindow::doubleClickSelectsInMainWindow()
{
    QFETCH(bool, pivot);

    start();
    select(QStringLiteral("Aki"));
    QVERIFY(open());
    if (pivot)
        showPivot();
    QTableView *view = pivot ? this->pivot() : table();
    // ソラ's level 3 in both: the table's third row by average score, the pivot's by name.
    const QModelIndex cell = view->model()->index(2, 3);
    doubleClick(cell, view);

    QCOMPARE(main().Edit1->text(), QStringLiteral("ソラ"));
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("ソラ"));
    QCOMPARE(main().skil03->text(), QStringLiteral("1002点 / 2回"));
    QCOMPARE(main().coin03->text(), QStringLiteral("2コイン / 2回"));
    QCOMPARE(main().skil01->text(), QStringLiteral("700点 / 1回"));
    QCOMPARE(book().recordLines().count(), 3);
    QCOMPARE(m_dialogs->boxes.size(), 0);
    QVERIFY(m_window->isVisible());
}

void TestAllCharactersWindow::doubleClickOnNameNoLongerListed()
{
    start();
    QVERIFY(open());
    // Deleted from the main window while the figures stay shown; for good where no trash can
    // take the file (Wine has none), which is asked first.
    select(QStringLiteral("milo"));
    m_dialogs->answers = {true};
    triggerAction(QStringLiteral("N1"));
    QCOMPARE(main().ListBox1->entries().contains(QStringLiteral("milo")), false);
    QCOMPARE(m_dialogs->errors(), QStringList());
    m_dialogs->boxes.clear();
    select(QStringLiteral("Aki"));
    const QModelIndex cell = table()->model()->index(1, 0); // milo, level 3
    doubleClick(cell);

    QCOMPARE(m_dialogs->messages(), QStringList{"milo はリストにありません"});
    QCOMPARE(main().Edit1->text(), QStringLiteral("Aki"));
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("Aki"));
}

// Chosen again, the entry brings the one window to the front with the files read anew.
void TestAllCharactersWindow::chosenAgainReadsAfresh()
{
    start();
    QVERIFY(open());
    const AllCharactersWindow *first = m_window;
    m_folder->write(QStringLiteral("data/milo.csv"), "9000,1,6\r\n");
    QVERIFY(open());
    QCOMPARE(m_window, first);
    QStringList shown = shownRows();
    QCOMPARE(shown.first(), QStringLiteral("milo|6|1|9000|9000|9000|1|1"));
    QCOMPARE(shown.size(), 5);
}

void TestAllCharactersWindow::fitsScreenAndFollowsSize()
{
    start();
    QVERIFY(open());
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QRect available = m_window->screen()->availableGeometry();
    QVERIFY2(available.contains(m_window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(m_window->x())
                            .arg(m_window->y())
                            .arg(m_window->width())
                            .arg(m_window->height())));
    // Every column in view at the first size.
    const QHeaderView *header = table()->horizontalHeader();
    QVERIFY(header->sectionViewportPosition(7) + header->sectionSize(7) <=
            table()->viewport()->width());

    m_window->resize(600, 400);
    QTRY_COMPARE(m_window->size(), QSize(600, 400));
    const QSize before = table()->size();
    m_window->resize(750, 520);
    QTRY_COMPARE(table()->size(), before + QSize(150, 120));
    const auto *close = control<QPushButton>(m_window, "closeButton");
    QVERIFY(m_window->rect().contains(close->geometry()));
    QTest::mouseClick(const_cast<QPushButton *>(close), Qt::LeftButton);
    // Closed, it goes; the main window's entry makes a new one.
    QTRY_VERIFY(!m_window); // deleted on close
}

// Closing the main window ends the program, also while this window is open.
void TestAllCharactersWindow::mainWindowEndsProgram()
{
    start();
    QVERIFY(open());
    bool timedOut = false;
    QTimer::singleShot(0, mainWindow(), &QWidget::close);
    QTimer::singleShot(5000, qApp, [&timedOut] {
        timedOut = true;
        QApplication::quit();
    });
    QApplication::exec();
    QVERIFY(!timedOut);
}

// Only plays dated inside the period count, by the date written with their save, its edges
// included; plays without a date count in 全期間 alone, which shows what it always showed.
void TestAllCharactersWindow::periods_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");

    // A character with no play in the period says so in its row, as one without plays does.
    const QString miloOn3 = QStringLiteral("milo|3|1|1002|1002|1002|-1|-1");
    const QString akiNone = QStringLiteral("Aki|記録がありません");
    QTest::newRow("both edge days")
        << 4 << "2027-01-02"
        << "2027-01-03" << QStringList{miloOn3, "ソラ|3|1|1002|1002|1002|2|2", akiNone}
        << "期間: 2027-01-02〜2027-01-03　キャラクター数: 3　表示中の行: 3";
    QTest::newRow("days given the other way round")
        << 4 << "2027-01-03"
        << "2027-01-02" << QStringList{miloOn3, "ソラ|3|1|1002|1002|1002|2|2", akiNone}
        << "期間: 2027-01-02〜2027-01-03　キャラクター数: 3　表示中の行: 3";
    QTest::newRow("the day before")
        << 4 << "2027-01-01"
        << "2027-01-01" << QStringList{"ソラ|3|1|1001|1001|1001|1|1", "milo|6|1|5|5|5|3|3", akiNone}
        << "期間: 2027-01-01　キャラクター数: 3　表示中の行: 3";
    QTest::newRow("today") << 1 << ""
                           << "" << QStringList{miloOn3, akiNone, "ソラ|記録がありません"}
                           << "期間: 今日　キャラクター数: 3　表示中の行: 3";
    // 2026-12-28 to today: the play of 2027-01-04 (east of UTC) is not in yet.
    QTest::newRow("last 7 days") << 2 << ""
                                 << ""
                                 << QStringList{miloOn3, "ソラ|3|2|1002|1002|1002|2|3",
                                                "milo|6|1|5|5|5|3|3", akiNone}
                                 << "期間: 直近7日　キャラクター数: 3　表示中の行: 4";
    QTest::newRow("last 30 days") << 3 << ""
                                  << ""
                                  << QStringList{miloOn3, "ソラ|3|2|1002|1002|1002|2|3",
                                                 "milo|6|1|5|5|5|3|3", akiNone}
                                  << "期間: 直近30日　キャラクター数: 3　表示中の行: 4";
    QTest::newRow("all") << 0 << ""
                         << "" << kFirstOrder << "キャラクター数: 3　表示中の行: 6";
}

void TestAllCharactersWindow::periods()
{
    QFETCH(int, choice);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);

    writeEdgeJournals();
    // Today is 2027-01-03 where the program runs, whatever the offset of the plays.
    records::setJournalClock(
        [] { return QDateTime(QDate(2027, 1, 3), QTime(12, 0), Qt::OffsetFromUTC, 3600); });
    const auto restore = qScopeGuard([] { records::setJournalClock({}); });
    start();
    QVERIFY(open());
    QCOMPARE(shownRows(), kFirstOrder);
    // From another period first, so 全期間 is chosen, not merely left as it was.
    QVERIFY(choosePeriod(choice == 0 ? 1 : 0));
    QVERIFY(choosePeriod(choice, from, to));
    QCOMPARE(shownRows(), rows);
    QCOMPARE(control<QLabel>(m_window, "statusLabel")->text(), status);
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

// A journal that cannot be read leaves its character without figures in a period, its row
// naming the reason, and the others shown; 全期間 reads no journal at all.
void TestAllCharactersWindow::periodWithUnreadableJournal()
{
    writeEdgeJournals();
    QVERIFY(QDir(m_folder->path(QStringLiteral("data"))).mkdir(QStringLiteral("Aki.plays")));
    start();
    QVERIFY(open());
    QCOMPARE(shownRows(), kFirstOrder);
    QVERIFY(choosePeriod(4, QStringLiteral("2027-01-02"), QStringLiteral("2027-01-03")));
    const QStringList rows = shownRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.mid(0, 2),
             (QStringList{"milo|3|1|1002|1002|1002|-1|-1", "ソラ|3|1|1002|1002|1002|2|2"}));
    // The reason as the system gives it, after the journal's name.
    QVERIFY2(rows[2].startsWith(QStringLiteral("Aki|")) && rows[2].contains(u"Aki.plays"),
             qPrintable(rows[2]));
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

// One row per character in the list's order, a column per level. In each level's column the
// highest figure among the characters shown is marked, every one of equal figures as well;
// ソラ's and milo's level 3 scores both round to 1002.
void TestAllCharactersWindow::pivotMarksBest_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("average coins")
        << 0 << "" << QStringList{"Aki|*50||*10|||", "milo|||0|||*3", "ソラ|-1||2|||"};
    QTest::newRow("average score, a tie at level 3")
        << 1 << "" << QStringList{"Aki|*2000||650|||", "milo|||*1002|||*5", "ソラ|700||*1002|||"};
    QTest::newRow("plays, a tie at level 1")
        << 2 << "" << QStringList{"Aki|*1||*12|||", "milo|||2|||*1", "ソラ|*1||2|||"};
    // The best of the characters the name filter leaves.
    QTest::newRow("narrowed to one") << 0 << "そら" << QStringList{"ソラ|*-1||*2|||"};
    QTest::newRow("narrowed to two")
        << 1 << "i" << QStringList{"Aki|*2000||650|||", "milo|||*1002|||*5"};
}

void TestAllCharactersWindow::pivotMarksBest()
{
    QFETCH(int, figure);
    QFETCH(QString, part);
    QFETCH(QStringList, rows);

    start();
    QVERIFY(open());
    showPivot(figure);
    QStringList figures;
    auto *choice = control<QComboBox>(m_window, "pivotFigure");
    for (int i = 0; i < choice->count(); ++i)
        figures.append(choice->itemText(i));
    QCOMPARE(figures, (QStringList{"平均コイン", "平均スコア", "プレイ回数"}));
    // The levels are the columns here: the skill box stays for the table.
    QVERIFY(!control<QComboBox>(m_window, "skillFilter")->isEnabled());
    // Typed through the input method, as Japanese is.
    QInputMethodEvent typed;
    typed.setCommitString(part);
    QApplication::sendEvent(control<QLineEdit>(m_window, "nameFilter"), &typed);
    QCOMPARE(pivotRows(), rows);
    QCOMPARE(control<QLabel>(m_window, "statusLabel")->text(),
             QStringLiteral("キャラクター数: 3　表示中の行: %1").arg(rows.size()));
    // The filter cleared, the marks are those of all three again.
    control<QLineEdit>(m_window, "nameFilter")->clear();
    choice->setCurrentIndex(0);
    QCOMPARE(pivotRows(), (QStringList{"Aki|*50||*10|||", "milo|||0|||*3", "ソラ|-1||2|||"}));
}

void TestAllCharactersWindow::pivotSortsByHeaderClicks_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");

    // A level's first click puts the best first, a second the lowest; a character without
    // plays at the level stands last either way, and equal figures in name order.
    QTest::newRow("level 1 coins, best first")
        << 0 << QList<int>{1} << QStringList{"Aki", "ソラ", "milo"};
    QTest::newRow("level 1 coins, lowest first")
        << 0 << QList<int>{1, 1} << QStringList{"ソラ", "Aki", "milo"};
    QTest::newRow("level 6, one played it")
        << 0 << QList<int>{6} << QStringList{"milo", "Aki", "ソラ"};
    QTest::newRow("level 6, one played it, lowest first")
        << 0 << QList<int>{6, 6} << QStringList{"milo", "Aki", "ソラ"};
    QTest::newRow("level 3 scores, tie in name order")
        << 1 << QList<int>{3} << QStringList{"milo", "ソラ", "Aki"};
    QTest::newRow("level 3 scores, lowest first")
        << 1 << QList<int>{3, 3} << QStringList{"Aki", "milo", "ソラ"};
    QTest::newRow("level 2, nobody played it")
        << 0 << QList<int>{2} << QStringList{"Aki", "milo", "ソラ"};
    QTest::newRow("name, reversed")
        << 0 << QList<int>{1, 0, 0} << QStringList{"ソラ", "milo", "Aki"};
}

void TestAllCharactersWindow::pivotSortsByHeaderClicks()
{
    QFETCH(int, figure);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);

    start();
    QVERIFY(open());
    showPivot(figure);
    QHeaderView *header = pivot()->horizontalHeader();
    for (const int column : clicks) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList shown;
    for (const QString &row : pivotRows())
        shown.append(row.section(u'|', 0, 0));
    QCOMPARE(shown, order);
}

void TestAllCharactersWindow::pivotCopies_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<QList<int>>("rows"); // clicked with Ctrl; empty: Ctrl+A
    QTest::addColumn<QString>("text");

    // The figures as shown, empty cells as empty fields, a note row as name and note; the
    // marks are not part of the text.
    const QString header =
        QStringLiteral("キャラクター\tスキル1\tスキル2\tスキル3\tスキル4\tスキル5\tスキル6\n");
    QTest::newRow("Ctrl+A") << 0 << QList<int>{}
                            << header + "Aki\t50\t\t10\t\t\t\n"
                                        "ghost\t記録ファイルがありません\n"
                                        "milo\t\t\t0\t\t\t3\n"
                                        "ソラ\t-1\t\t2\t\t\t\n";
    QTest::newRow("two rows, average score") << 1 << QList<int>{3, 0}
                                             << header + "Aki\t2000\t\t650\t\t\t\n"
                                                         "ソラ\t700\t\t1002\t\t\t\n";
}

void TestAllCharactersWindow::pivotCopies()
{
    QFETCH(int, figure);
    QFETCH(QList<int>, rows);
    QFETCH(QString, text);

    m_folder->write(QStringLiteral("List.ls"), ansiFile(kList + QStringLiteral("ghost\r\n")));
    start();
    QVERIFY(open());
    showPivot(figure);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    pivot()->setFocus();
    QTest::keyClick(pivot(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    if (rows.isEmpty()) {
        QTest::keyClick(pivot(), Qt::Key_A, Qt::ControlModifier);
    } else {
        for (const int row : rows) {
            const QRect cell = pivot()->visualRect(pivot()->model()->index(row, 0));
            QTest::mouseClick(pivot()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              cell.center());
        }
    }
    QTest::keyClick(pivot(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
}

// The pivot shows the figures of the period the window counts, from the same reading.
void TestAllCharactersWindow::pivotFollowsPeriod()
{
    writeEdgeJournals();
    start();
    QVERIFY(open());
    showPivot();
    QVERIFY(choosePeriod(4, QStringLiteral("2027-01-02"), QStringLiteral("2027-01-03")));
    QCOMPARE(pivotRows(), (QStringList{"Aki|記録がありません", "milo|||-1|||", "ソラ|||*2|||"}));
    QCOMPARE(control<QLabel>(m_window, "statusLabel")->text(),
             QStringLiteral("期間: 2027-01-02〜2027-01-03　キャラクター数: 3　表示中の行: 3"));
}

// The item rows of every character at the level chosen, read with the journals once the tab is
// first shown: only plays with an entry count; a character whose journal cannot be read says
// why at every level, one without a journal has none.
void TestAllCharactersWindow::itemRowsAtOneLevel()
{
    m_folder->write(QStringLiteral("data/ソラ.plays"),
                    QByteArray("2027-01-01T10:00:00+09:00\t0100000\t1001,1,3\r\n"
                               "2027-01-01T11:00:00+09:00\t0000000\t1002,2,3\r\n"));
    QVERIFY(QDir(m_folder->path(QStringLiteral("data"))).mkdir(QStringLiteral("milo.plays")));
    start();
    QVERIFY(open());
    auto *views = control<QTabWidget>(m_window, "views");
    QTabBar *tabs = views->tabBar();
    QCOMPARE(tabs->tabText(2), QStringLiteral("アイテム"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QElapsedTimer waited;
    waited.start();
    while (m_window->isReading() && waited.elapsed() < 10000)
        QTest::qWait(5);
    QVERIFY(!m_window->isReading());
    auto *table = control<QTableView>(m_window, "itemTable");
    const auto rows = [table] {
        const QAbstractItemModel *model = table->model();
        QStringList shown;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < (table->columnSpan(r, 1) > 1 ? 2 : model->columnCount()); ++c)
                cells.append(model->index(r, c).data().toString());
            shown.append(cells.join(u'|'));
        }
        return shown;
    };
    const QString tooFew = QStringLiteral("判断するには少なすぎます");
    QStringList sora;
    for (const QString item : {"スコア", "経験値", "タイム", "ボム", "5→4", "コンボ"})
        sora.append(QStringLiteral("ソラ|%1|0|2||2||%2").arg(item, tooFew));
    sora.insert(1, "ソラ|コイン|1|1|1|2|-1|" + tooFew);

    auto *level = control<QComboBox>(m_window, "itemLevel");
    level->setCurrentIndex(2);
    QStringList shown = rows();
    QCOMPARE(shown.size(), 8);
    QVERIFY2(shown[0].startsWith(u"milo|") && shown[0].contains(u"milo.plays"),
             qPrintable(shown[0]));
    QCOMPARE(shown.mid(1), sora);
    QCOMPARE(control<QLabel>(m_window, "statusLabel")->text(),
             QStringLiteral("キャラクター数: 3　表示中の行: 8"));
    // ソラ's level 1 play has no entry.
    level->setCurrentIndex(0);
    QCOMPARE(rows().size(), 1);

    // Narrowed by the name box and copied as tab-separated text.
    level->setCurrentIndex(2);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("そら"));
    QApplication::sendEvent(control<QLineEdit>(m_window, "nameFilter"), &typed);
    QCOMPARE(rows(), sora);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QString text = QStringLiteral("キャラクター\tアイテム\t使用回数\t不使用回数\t"
                                  "使用時の平均コイン\t不使用時の平均コイン\t差\t判断\n");
    for (const QString &row : sora)
        text += QString(row).replace(u'|', u'\t') + u'\n';
    QCOMPARE(QApplication::clipboard()->text(), text);
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

// With ZZC_SCREENSHOTS=FOLDER, saves the window as all-characters.png (its characters × levels
// view as all-characters-pivot.png, its item rows as all-characters-items.png), with a few more
// characters; the picture in docs/screenshots is made so, under Xvfb.
void TestAllCharactersWindow::screenshot()
{
    const QString folder = qEnvironmentVariable("ZZC_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("ZZC_SCREENSHOTS names no folder");
    const QStringList names{"ソラ", "milo", "Aki", "ユキ", "さくら", "アカネ", "Rex", "ハル"};
    QRandomGenerator random(3);
    for (const QString &name : names.mid(3)) {
        QByteArray text;
        QByteArray journal;
        for (int i = 0; i < 40; ++i) {
            const QByteArray line = QByteArray::number(random.bounded(400000, 1400000)) + ',' +
                                    QByteArray::number(random.bounded(-500, 2500)) + ',' +
                                    QByteArray::number(random.bounded(3, 6));
            text += line + "\r\n";
            // Four plays a day from 2027-01-01 on, for the picture of a period; コイン ticked in
            // most, タイム in some.
            QString ticks(7, u'0');
            ticks[1] = random.bounded(4) ? u'1' : u'0';
            ticks[3] = random.bounded(3) ? u'0' : u'1';
            ticks[5] = random.bounded(6) ? u'0' : u'1';
            journal += QStringLiteral("2027-01-%1T%2:00:00+09:00\t%3\t")
                           .arg(1 + i / 4, 2, 10, QLatin1Char('0'))
                           .arg(10 + i % 4 * 3)
                           .arg(ticks)
                           .toLatin1() +
                       line + "\r\n";
        }
        m_folder->write(QStringLiteral("data/%1.csv").arg(name), text);
        m_folder->write(QStringLiteral("data/%1.plays").arg(name), journal);
    }
    m_folder->write(QStringLiteral("List.ls"), ansiFile(names.join(QStringLiteral("\r\n")) +
                                                        QStringLiteral("\r\nゴースト\r\n")));
    start();
    QVERIFY(open());
    control<QComboBox>(m_window, "skillFilter")->setCurrentIndex(0);
    // Resized once shown: a window manager may pass over a resize of a window it is mapping,
    // and answers in its own time.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->resize(760, 520);
    QTRY_COMPARE(m_window->size(), QSize(760, 520));
    clickRow(2, Qt::ControlModifier);
    // Pictured once the layout has taken in what the reading changed (the bar gone, the status).
    const auto save = [&](const QString &name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return m_window->grab().save(QDir(folder).filePath(name));
    };
    QVERIFY(save(QStringLiteral("all-characters.png")));

    // The characters × levels view of the same figures, as all-characters-pivot.png.
    showPivot();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(save(QStringLiteral("all-characters-pivot.png")));

    // The item rows at level 4, as all-characters-items.png.
    control<QTabWidget>(m_window, "views")->setCurrentIndex(2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isReading(), 10000);
    control<QComboBox>(m_window, "itemLevel")->setCurrentIndex(3);
    QVERIFY(save(QStringLiteral("all-characters-items.png")));
    control<QTabWidget>(m_window, "views")->setCurrentIndex(0);

    // The same characters in a range of days, as all-characters-period.png.
    QVERIFY(choosePeriod(4, QStringLiteral("2027-01-03"), QStringLiteral("2027-01-07")));
    QVERIFY(save(QStringLiteral("all-characters-period.png")));
}

QTEST_MAIN(TestAllCharactersWindow)
#include "tst_allcharacterswindow.moc"
