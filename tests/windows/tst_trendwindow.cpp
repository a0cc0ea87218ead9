// SPDX-License-Identifier: GPL-3.0-or-later
// The trends window: what its charts draw, its table and texts and how it closes, on its own;
// and opened from the list menu of the real main window: fitting the screen, leaving the main
// window usable and following the saves of its character's record file.
//
// CTest runs it also on a screen of 1280 x 800 pixels at 200 %, which leaves the windows
// 640 x 400.

#include "WindowTest.h"
#include "platform/LineList.h"
#include "records/Journal.h"
#include "records/Trends.h"
#include "windows/TrendWindow.h"

#include "windows/Unit17.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <memory>
#include <set>
#include <tuple>

namespace {

// The pixel columns the series are reduced to, as wide as a large screen.
constexpr int kColumns = 1920;

// The LineList is local to this function, so the Trends that is returned has to stand without it.
// The tests hand in text exactly as a record file holds it, line ends included, and every chart
// gets the same limit of kColumns.
records::Trends trendsOf(const QString &text)
{
    platform::LineList lines;
    lines.setText(text);
    return records::Trends(lines, kColumns);
}

// A trends window on its own showing these records.
std::unique_ptr<TrendWindow> windowOf(const QString &text, const QString &name = "a")
{
    auto window = std::make_unique<TrendWindow>(name);
    window->showTrends(trendsOf(text));
    return window;
}

// Looks a series up by the object name the window gives it, such as "plays2" or "recent5". The
// result is null when the chart has no series of that name, and most callers use it at once, so
// ask only for levels the records contain.
QLineSeries *series(QChartView *view, const QString &name)
{
    for (QAbstractSeries *series : view->chart()->series()) {
        if (series->objectName() == name)
            return qobject_cast<QLineSeries *>(series);
    }
    return nullptr;
}

// Keeps the chart's own order, which the tests compare as well as the names. It also lists series
// that legend() leaves out, such as "zero".
QStringList seriesNames(QChartView *view)
{
    QStringList names;
    for (QAbstractSeries *series : view->chart()->series())
        names.append(series->objectName());
    return names;
}

// The legend's visible entries.
QStringList legend(QChartView *view)
{
    QStringList names;
    // The legend holds markers for hidden entries too. A level has two series, "plays" and
    // "recent", but is expected to show as one entry, and the zero line as none, so only the
    // visible markers count.
    for (QLegendMarker *marker : view->chart()->legend()->markers()) {
        if (marker->isVisible())
            names.append(marker->label());
    }
    return names;
}

// Where the window's frame lies, against the screen's free area, for a failure's message.
QString whereOnScreen(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect screen = window->screen()->availableGeometry();
    return QStringLiteral("window %1,%2 %3x%4 on a free area of %5x%6")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(screen.width())
        .arg(screen.height());
}

// Taking the first axis needs a chart that has one. texts() checks that the score chart has its
// two axes even without a single record.
QValueAxis *xAxis(QChartView *view)
{
    return qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Horizontal).first());
}

QValueAxis *yAxis(QChartView *view)
{
    return qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).first());
}

// Both charts, score first. Tests that loop over them tell them apart by the object name.
QList<QChartView *> charts(const QWidget *window)
{
    return {control<QChartView>(window, "scoreChart"), control<QChartView>(window, "coinChart")};
}

// The table's rows as "スキル2 12 650 1200 750 0 6".
QStringList tableRows(const QWidget *window)
{
    // Reads the level from the vertical header and then every cell from left to right. Each cell
    // needs an item, because item() returns null for one that was never set.
    const auto *table = control<QTableWidget>(window, "table");
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells{table->verticalHeaderItem(r)->text()};
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(r, c)->text());
        rows.append(cells.join(u' '));
    }
    return rows;
}

// What an item's row says where its figures are too few to judge by.
const QString kTooFew = QStringLiteral("判断するには少なすぎます");

// The item rows as "3|コイン|4|5|250|30|220|判断するには少なすぎます", every cell; none while the
// rows are hidden.
QStringList itemRowsOf(const QWidget *window)
{
    const auto *table = control<QTableView>(window, "itemTable");
    if (!table->isVisibleTo(window))
        return {};
    const QAbstractItemModel *model = table->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(model->index(r, c).data().toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// The trends windows shown now, by title.
QMap<QString, QWidget *> shownTrendWindows()
{
    // A map sorts by title, so tests can compare keys() whatever order the application lists its
    // windows in. Two windows with the same title would fall together into one entry.
    QMap<QString, QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The class is matched by name through the meta-object. Hidden windows are passed over, so
        // one that was closed but still waits to be deleted does not count as shown.
        if (widget->inherits("TrendWindow") && widget->isVisible())
            shown.insert(widget->windowTitle(), widget);
    }
    return shown;
}

// Whether the whole widget lies inside every widget it is in, up to its window, and so is not
// cut off by a scroll area or the window's edge.
bool wholeInWindow(const QWidget *widget)
{
    // All rectangles are in the window's coordinates, so they can be intersected directly. A
    // widget spanning rows 250 to 349 inside a viewport of rows 0 to 299 leaves 250 to 299 seen,
    // which differs from the whole, so the answer is false. Only geometry is looked at, not
    // whether the widget is shown.
    const QWidget *window = widget->window();
    const QRect whole(widget->mapTo(window, QPoint()), widget->size());
    QRect seen = whole;
    for (const QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint()), p->size());
    return seen == whole.intersected(window->rect()) && window->rect().contains(whole);
}

// Scrolls every scroll area the widget is in so that the widget comes into view, its top
// first, as a user would.
void scrollTo(QWidget *widget)
{
    // Goes from the innermost scroll area outwards, so nested areas are each scrolled in turn.
    // Parents that are not scroll areas are skipped.
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (!area)
            continue;
        // The position is taken within the scrolled content, not the viewport, so it does not
        // change as the bars move and can be compared with their values.
        const QRect in(widget->mapTo(area->widget(), QPoint()), widget->size());
        const QSize seen = area->viewport()->size();
        // Each tuple holds one direction: the bar, the widget's first and last pixel, and the
        // length of the viewport. QRect's right() and bottom() are the last pixel inside, not one
        // past it.
        for (const auto &[bar, from, to, room] :
             {std::tuple(area->horizontalScrollBar(), in.left(), in.right(), seen.width()),
              std::tuple(area->verticalScrollBar(), in.top(), in.bottom(), seen.height())}) {
            // With a viewport 200 high, the bar at 0 and a widget at 250 to 349, the bar moves to
            // 349 + 1 - 200 = 150, which shows 150 to 349.
            if (to >= bar->value() + room)
                bar->setValue(to + 1 - room);
            // Runs after the far edge was brought in, so the near edge wins when the widget is
            // larger than the viewport. A widget at 100 to 399 in a viewport of 200 first moves
            // the bar to 200, then back to 100.
            if (from < bar->value())
                bar->setValue(from);
        }
    }
}

// The pixels of the view within `radius` of the point, in viewport coordinates, whose colour is
// near the given one.
int pixelsNear(QChartView *view, QPointF at, qreal radius, QColor colour)
{
    // The grabbed image is in device pixels, twice as many each way at 200 %, while the point and
    // the radius are in logical ones. The ratio converts between them.
    const QImage image = view->viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int count = 0;
    // Clipping to the viewport keeps pixelColor() inside the image when the point lies near an
    // edge.
    const QRect box = QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius)
                          .toAlignedRect()
                          .intersected(view->viewport()->rect());
    for (int y = int(box.top() * ratio); y <= int(box.bottom() * ratio); ++y) {
        for (int x = int(box.left() * ratio); x <= int(box.right() * ratio); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Adds up the differences of the three channels, so slightly blended pixels at the
            // edge of a dot still count, while those closer to the background do not.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                60)
                ++count;
        }
    }
    // Back to logical pixels, so the limits in the tests hold at every scale: 160 device pixels at
    // 200 % count as 160 / 4 = 40.
    return int(count / (ratio * ratio));
}

// Twelve plays of level 2 around a level 5 play and a line that is not a record.
const QString kFixture = QStringLiteral(
    "100,-5,2\r\n200,-4,2\r\n300,-3,2\r\n7,70,5\r\nxx\r\n400,-2,2\r\n500,-1,2\r\n600,0,2\r\n"
    "700,1,2\r\n800,2,2\r\n900,3,2\r\n1000,4,2\r\n1100,5,2\r\n1200,6,2\r\n");

} // namespace

class TestTrendWindow : public WindowTest
{
    Q_OBJECT

private slots:
    // The window on its own.
    void caption();
    void scoreSeries();
    void coinSeries();
    void sixColours();
    void table();
    void texts_data();
    void texts();
    void longFileReduced();
    void shortFileWhole();
    void closes_data();
    void closes();
    void followsSize();

    // Opened from the list menu.
    void showsNamedCharacter();
    void unreadableFile_data();
    void unreadableFile();
    void fitsScreen();
    void playsAwayFromEdges_data();
    void playsAwayFromEdges();
    void mainWindowTakesInput();
    void followsSaves_data();
    void followsSaves();
    void oneWindowPerCharacter();
    void periodsAndDates_data();
    void periodsAndDates();
    void followsPlayInPeriod();
    void unreadableJournal();
    void itemRows_data();
    void itemRows();
    void closingMainWindowEndsProgram();
    void screenshot();

private:
    void prepare() override;
    // Chooses 推移グラフ in the list menu for the name in Edit1 and returns the trends window
    // it shows, or null when none is shown or it blocks the main window.
    QWidget *openTrends();
};

void TestTrendWindow::prepare()
{
    // Two characters in the list, each with a record file of its own whose lines read score,
    // coins, level. ソラ has two plays of level 2 that give the row "スキル2 2 200 300 200 0 0"; ユキ has
    // one play of level 6. Several tests rely on these exact numbers.
    m_folder->write(QStringLiteral("List.ls"), ansiFile(QStringLiteral("ソラ\r\nユキ\r\n")));
    m_folder->write(QStringLiteral("data/ソラ.csv"), "100,5,2\r\n300,-5,2\r\n");
    m_folder->write(QStringLiteral("data/ユキ.csv"), "50,1,6\r\n");
}

QWidget *TestTrendWindow::openTrends()
{
    // The window is found by the title built from Edit1, so the name has to be there before the
    // call, by select() or by typing. When a window of that title is open already, that one is
    // returned, which oneWindowPerCharacter() uses.
    const QMap<QString, QWidget *> before = shownTrendWindows();
    // A window that holds the main window until it is closed is closed here, so that the test
    // fails rather than waits.
    ModalDriver blocking([](QWidget *window) { window->close(); });
    triggerAction(QStringLiteral("N3"));
    // Lets the event loop run briefly, so that pending events of the new window are handled before
    // it is looked for.
    QTest::qWait(20);
    if (blocking.ran()) {
        qWarning("the trends window holds the main window");
        return nullptr;
    }
    const QString title = QStringLiteral("推移 - ") + main().Edit1->text();
    QWidget *window = shownTrendWindows().value(title);
    // Callers measure and grab the window next, which needs it really on the screen. One that
    // never appears counts as not opened.
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void TestTrendWindow::caption()
{
    const auto window = windowOf(kFixture, QStringLiteral("ソラ"));
    QCOMPARE(window->windowTitle(), QStringLiteral("推移 - ソラ"));
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(control<QPushButton>(window.get(), "closeButton")->text(), QStringLiteral("閉じる"));
}

void TestTrendWindow::scoreSeries()
{
    const auto window = windowOf(kFixture);
    QChartView *chart = control<QChartView>(window.get(), "scoreChart");
    // Levels come in ascending order, each with its plays before its average, although the level 5
    // play stands in the middle of the file.
    QCOMPARE(seriesNames(chart), (QStringList{"plays2", "recent2", "plays5", "recent5"}));
    QCOMPARE(legend(chart), (QStringList{"スキル2", "スキル5"}));

    const QList<QPointF> plays = series(chart, QStringLiteral("plays2"))->points();
    const QList<QPointF> expected{{1, 100},  {2, 200},   {3, 300},   {6, 400},
                                  {7, 500},  {8, 600},   {9, 700},   {10, 800},
                                  {11, 900}, {12, 1000}, {13, 1100}, {14, 1200}};
    QCOMPARE(plays, expected);
    QVERIFY(series(chart, QStringLiteral("plays2"))->pointsVisible());
    const QList<QPointF> recent = series(chart, QStringLiteral("recent2"))->points();
    QCOMPARE(recent.size(), 12);
    // The average takes in up to ten plays and starts with those there are. The first point is the
    // first play itself; the tenth averages 100 to 1000, which is 550; the eleventh drops the 100
    // and averages 200 to 1100, which is 650.
    QCOMPARE(recent[0], QPointF(1, 100));
    QCOMPARE(recent[9], QPointF(12, 550));
    QCOMPARE(recent[10], QPointF(13, 650));
    QCOMPARE(series(chart, QStringLiteral("plays5"))->points(), (QList<QPointF>{{4, 7}}));
    QCOMPARE(series(chart, QStringLiteral("recent5"))->points(), (QList<QPointF>{{4, 7}}));
    // The bolder line is the average.
    QVERIFY(series(chart, QStringLiteral("recent2"))->pen().widthF() >
            series(chart, QStringLiteral("plays2"))->pen().widthF());

    const QValueAxis *y = yAxis(chart);
    QVERIFY(y->min() < 7 && y->max() > 1200);
    QVERIFY(xAxis(chart)->min() < 1 && xAxis(chart)->max() > 14);
}

void TestTrendWindow::coinSeries()
{
    const auto window = windowOf(kFixture);
    QChartView *chart = control<QChartView>(window.get(), "coinChart");
    // The zero line is the last series and has no entry in the legend.
    QCOMPARE(seriesNames(chart), (QStringList{"plays2", "recent2", "plays5", "recent5", "zero"}));
    QCOMPARE(legend(chart), (QStringList{"スキル2", "スキル5"}));

    const QList<QPointF> plays = series(chart, QStringLiteral("plays2"))->points();
    QCOMPARE(plays.size(), 12);
    QCOMPARE(plays[0], QPointF(1, -5));
    QCOMPARE(plays[3], QPointF(6, -2));
    QCOMPARE(plays[11], QPointF(14, 6));
    const QList<QPointF> recent = series(chart, QStringLiteral("recent2"))->points();
    QCOMPARE(recent[0], QPointF(1, -5));
    // The first ten plays run from -5 to 4 and add up to -5, so their average is -0.5; the next
    // ten run from -4 to 5 and give 0.5. The chart keeps the fraction that the table rounds away.
    QCOMPARE(recent[9], QPointF(12, -0.5));
    QCOMPARE(recent[10], QPointF(13, 0.5));
    QCOMPARE(series(chart, QStringLiteral("plays5"))->points(), (QList<QPointF>{{4, 70}}));
    // The zero line runs the whole width of the chart.
    const QValueAxis *x = xAxis(chart);
    QCOMPARE(series(chart, QStringLiteral("zero"))->points(),
             (QList<QPointF>{{x->min(), 0}, {x->max(), 0}}));
}

void TestTrendWindow::sixColours()
{
    // Coins all above zero: the zero line is still inside the chart.
    const auto window = windowOf("1,500,1\r\n2,600,2\r\n3,700,3\r\n4,800,4\r\n5,900,5\r\n6,999,6");
    // A set keeps one copy of equal colours, so it reaches six only when no two levels share one.
    // rgb() leaves out the alpha, so levels that differed only in transparency would count as the
    // same.
    std::set<QRgb> colours;
    for (int level = 1; level <= 6; ++level)
        colours.insert(series(control<QChartView>(window.get(), "scoreChart"),
                              QStringLiteral("plays%1").arg(level))
                           ->color()
                           .rgb());
    QCOMPARE(colours.size(), std::size_t(6));
    QCOMPARE(legend(control<QChartView>(window.get(), "scoreChart")),
             (QStringList{"スキル1", "スキル2", "スキル3", "スキル4", "スキル5", "スキル6"}));
    // The lowest coins here are 500, so a minimum below 0 can come only from making room for the
    // zero line.
    QVERIFY(yAxis(control<QChartView>(window.get(), "coinChart"))->min() < 0);
    QVERIFY(yAxis(control<QChartView>(window.get(), "coinChart"))->max() > 999);
}

void TestTrendWindow::table()
{
    const auto window = windowOf(kFixture);
    const QTableWidget *table = control<QTableWidget>(window.get(), "table");
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers.append(table->horizontalHeaderItem(c)->text());
    // The other tests spell table rows as one string in this column order after the level: plays,
    // average score, best score, average of the latest ten, average coins, total coins.
    QCOMPARE(headers, (QStringList{"プレイ回数", "平均スコア", "最高スコア", "直近10回の平均",
                                   "平均コイン", "コイン合計"}));
    // Level 2: 7800 / 12 = 650; the latest ten 7500 / 10 = 750; coins 6 / 12 = 0.5, to 0.
    QCOMPARE(tableRows(window.get()),
             (QStringList{"スキル2 12 650 1200 750 0 6", "スキル5 1 7 7 7 70 70"}));
}

void TestTrendWindow::texts_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("leftOut");

    // With a single line left out, the text gives just its number. With more, as in the rows
    // below, it gives the count and the first of them.
    QTest::newRow("one line left out") << kFixture << false << "読み込めなかった行: 1（5行目）";
    QTest::newRow("only good lines") << "1,1,1" << false << "";
    // An empty file has no lines at all, so it shows the note that there are no records but none
    // about lines left out.
    QTest::newRow("empty file") << "" << true << "";
    // Three lines fail: one without numbers, one with level 9, and a blank one. The blank line
    // counts, while the line break that ends the file starts no further line.
    QTest::newRow("no line readable") << "a\r\n1,1,9\r\n\r\n"
                                      << true << "読み込めなかった行: 3（最初は1行目）";
    // Good lines before, between and after the bad ones. The number names a position in the file,
    // so the first bad line is 3 even though two plays precede it.
    QTest::newRow("lines left out after plays") << "1,1,1\r\n2,2,2\r\n1,1\r\n3,3,3\r\n,,\r\n"
                                                << false << "読み込めなかった行: 2（最初は3行目）";
}

void TestTrendWindow::texts()
{
    QFETCH(QString, records);
    QFETCH(bool, empty);
    QFETCH(QString, leftOut);

    const auto window = windowOf(records);
    // A child's isVisible() is false as long as its window was never shown, so without this the
    // checks below could not tell a hidden label from a visible one.
    window->show();
    QCOMPARE(control<QLabel>(window.get(), "emptyLabel")->isVisible(), empty);
    QCOMPARE(control<QLabel>(window.get(), "emptyLabel")->text(),
             QStringLiteral("記録がありません"));
    QCOMPARE(control<QLabel>(window.get(), "leftOutLabel")->isVisible(), !leftOut.isEmpty());
    if (!leftOut.isEmpty())
        QCOMPARE(control<QLabel>(window.get(), "leftOutLabel")->text(), leftOut);
    QCOMPARE(control<QTableWidget>(window.get(), "table")->isVisible(), !empty);
    if (empty) {
        // Empty charts, with their axes and the zero line.
        QVERIFY(control<QChartView>(window.get(), "scoreChart")->chart()->series().isEmpty());
        // The zero line does not depend on plays, so it is the only series left when there are
        // none.
        QCOMPARE(seriesNames(control<QChartView>(window.get(), "coinChart")), QStringList{"zero"});
        QCOMPARE(control<QChartView>(window.get(), "scoreChart")->chart()->axes().size(), 2);
    }
}

void TestTrendWindow::longFileReduced()
{
    // Plays at every level, as a record file of 300,000 lines has them.
    QRandomGenerator random(5);
    QString text;
    // The longest line, such as "4999999,-4000,6" with its line end, takes 17 characters, so the
    // text never has to grow. The generator's seed is fixed, which gives the same records on every
    // run.
    text.reserve(300000 * 18);
    for (int i = 0; i < 300000; ++i) {
        // The upper limits of bounded() are exclusive, so the levels run from 1 to 6.
        text += QString::number(random.bounded(100000, 5000000)) + u',' +
                QString::number(random.bounded(-4000, 6000)) + u',' +
                QString::number(random.bounded(1, 7)) + QStringLiteral("\r\n");
    }
    // Kept in a variable so that the charts can be compared with the very object the window was
    // given.
    const records::Trends trends = trendsOf(text);
    TrendWindow window(QStringLiteral("a"));
    window.showTrends(trends);
    for (QChartView *chart : charts(&window)) {
        const bool scores = chart->objectName() == u"scoreChart";
        for (int level = 1; level <= 6; ++level) {
            // The charts draw the reduced series as they are.
            const records::LevelTrend &trend = trends.level(level);
            const QLineSeries *plays = series(chart, QStringLiteral("plays%1").arg(level));
            const QLineSeries *recent = series(chart, QStringLiteral("recent%1").arg(level));
            // Exact equality: the window may neither thin out the points further nor move them.
            QCOMPARE(plays->points(), scores ? trend.scores : trend.coins);
            QCOMPARE(recent->points(), scores ? trend.recentScores : trend.recentCoins);
            // The limit is 2 * 1920 + 2 = 3842 points, against some 50,000 plays for each level,
            // so a series that was not reduced fails here by far.
            QVERIFY(plays->count() <= 2 * kColumns + 2);
            QVERIFY(recent->count() <= 2 * kColumns + 2);
            // Dots on thousands of points would run together, so a reduced series is drawn as a
            // line only; shortFileWhole() checks the opposite for a short file.
            QVERIFY(!plays->pointsVisible());
        }
    }
}

void TestTrendWindow::shortFileWhole()
{
    QString text;
    // The scores repeat after 50 plays and the coins run from -4 to 4, so equal values occur and
    // must not be merged. The levels take turns, giving 34, 33 and 33 plays.
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("%1,%2,%3\r\n").arg(i * 7 % 50).arg(i % 9 - 4).arg(i % 3 + 1);
    const auto window = windowOf(text);
    int points = 0;
    for (int level = 1; level <= 3; ++level) {
        const QLineSeries *plays = series(control<QChartView>(window.get(), "scoreChart"),
                                          QStringLiteral("plays%1").arg(level));
        points += plays->count();
        QVERIFY(plays->pointsVisible());
        QCOMPARE(series(control<QChartView>(window.get(), "coinChart"),
                        QStringLiteral("plays%1").arg(level))
                     ->count(),
                 plays->count());
    }
    // All 100 plays are in the charts, with none dropped by the reduction.
    QCOMPARE(points, 100);
}

void TestTrendWindow::closes_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("閉じる") << false;
    QTest::newRow("Esc") << true;
}

void TestTrendWindow::closes()
{
    QFETCH(bool, escape);
    const auto window = windowOf(kFixture);
    window->show();
    // The key press goes to the window handle, not to a chosen widget, so the window is made
    // active first and the press takes the path of a real one.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    if (escape)
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    else
        QTest::mouseClick(control<QPushButton>(window.get(), "closeButton"), Qt::LeftButton);
    // The unique_ptr still owns the window, so closing it here only hides it. One opened from the
    // main window is deleted on closing, which oneWindowPerCharacter() checks.
    QVERIFY(window->isHidden());
}

void TestTrendWindow::followsSize()
{
    const auto window = windowOf(kFixture);
    // A fixed starting size, so that the second one is larger whatever size the window would
    // choose for itself.
    window->resize(700, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QSize before = control<QChartView>(window.get(), "scoreChart")->size();
    window->resize(1000, 800);
    // The layout follows a resize through events, so the first check retries until they have been
    // handled. The checks after it can then read the sizes directly.
    QTRY_VERIFY(control<QChartView>(window.get(), "scoreChart")->width() > before.width());
    QVERIFY(control<QChartView>(window.get(), "scoreChart")->height() > before.height());
    QVERIFY(control<QChartView>(window.get(), "coinChart")->width() > before.width());
    QVERIFY(wholeInWindow(control<QPushButton>(window.get(), "closeButton")));
}

void TestTrendWindow::showsNamedCharacter()
{
    // UTF-16 with a byte-order mark and a lone LF: read by the program's rules all the same.
    static constexpr char16_t text[] = u"100,5,2\r\n300,-5,2\nx\r\n50,1,6\r\n";
    // The length 2 is given for the byte-order mark, and the size of the text is cut by one
    // char16_t so that the terminating null does not end up in the file.
    const QByteArray bytes = QByteArray("\xff\xfe", 2) +
                             QByteArray(reinterpret_cast<const char *>(text),
                                        sizeof(text) - sizeof(char16_t)); // little-endian host
    m_folder->write(QStringLiteral("data/typed.csv"), bytes);
    start();
    select(QStringLiteral("ユキ"));
    // Typed after the selection, because selecting an entry puts its name into Edit1. From here
    // the list still points at ユキ while the field names another character, and the window has to
    // follow the field.
    main().Edit1->setText(QStringLiteral("typed"));
    // The summary and the number of record lines are those of ユキ. They are noted now and compared
    // at the end, to show that opening the window loads nothing into the main window.
    const QString summary = main().skil06->text();
    const qsizetype lines = book().recordLines().count();

    // Through the menu as a user opens it; a window that held the main window would be closed.
    ModalDriver blocking([](QWidget *window) { window->close(); });
    // The menu's exec() below does not return until the menu closes, so the key press is queued
    // beforehand and runs inside the menu's own event loop.
    QTimer::singleShot(0, mainWindow(), [this] {
        QMenu *menu = popupMenu();
        QTRY_VERIFY(menu->isVisible());
        // Picks the third entry by its position, so a change in the order of the menu has to be
        // made here too.
        menu->setActiveAction(menu->actions().at(2));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    popupMenu()->exec(main().ListBox1->mapToGlobal(QPoint(5, 5)));
    QVERIFY(!blocking.ran());
    QTRY_VERIFY(shownTrendWindows().contains(QStringLiteral("推移 - typed")));
    QWidget *window = shownTrendWindows().value(QStringLiteral("推移 - typed"));

    QCOMPARE(shownTrendWindows().size(), 1);
    QVERIFY(!window->isModal());
    // Level 2 has 100 and 300, an average of 200, and coins 5 and -5 that cancel out. The level 6
    // play stands after the line left out and is still counted.
    QCOMPARE(tableRows(window),
             (QStringList{"スキル2 2 200 300 200 0 0", "スキル6 1 50 50 50 1 1"}));
    QCOMPARE(series(control<QChartView>(window, "scoreChart"), QStringLiteral("plays2"))->points(),
             (QList<QPointF>{{1, 100}, {2, 300}}));
    QCOMPARE(control<QLabel>(window, "leftOutLabel")->text(),
             QStringLiteral("読み込めなかった行: 1（3行目）"));
    // Nothing changes on disk or in the main window.
    QCOMPARE(m_folder->read(QStringLiteral("data/typed.csv")), bytes);
    QCOMPARE(main().skil06->text(), summary);
    QCOMPARE(book().recordLines().count(), lines);
    QCOMPARE(main().ListBox1->selectedEntry()->text(), QStringLiteral("ユキ"));
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

void TestTrendWindow::unreadableFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << false;
    QTest::newRow("unreadable") << true;
}

void TestTrendWindow::unreadableFile()
{
    QFETCH(bool, exists);
    // In the other case nothing is written, so the file does not exist at all.
    if (exists)
        m_folder->makeUnreadable(QStringLiteral("data/nobody.csv"));
    start();
    main().Edit1->setText(QStringLiteral("nobody"));
    QVERIFY(!openTrends());

    // openTrends() also returns null for a window that blocked the main one, so this checks on its
    // own that no window is left on the screen.
    QVERIFY(shownTrendWindows().isEmpty());
    QCOMPARE(m_dialogs->boxes.size(), 1);
    const QString path =
        QDir::toNativeSeparators(m_folder->path(QStringLiteral("data/nobody.csv")));
    // The two cases differ only in the reason at the end. Both arguments go into one arg() call,
    // which fills the places in a single pass, so a percent sign in the path is not taken for a
    // place.
    QCOMPARE(m_dialogs->errors(),
             QStringList{QStringLiteral("ファイル \"%1\" を開けません。%2")
                             .arg(path, exists ? ProgramFolder::unreadableReason()
                                               : QStringLiteral("ファイルが存在しません。"))});
}

void TestTrendWindow::fitsScreen()
{
    // Every level, for the legend's and the table's full size.
    m_folder->write(QStringLiteral("data/ソラ.csv"),
                    "1,500,1\r\n2,600,2\r\n3,700,3\r\n4,800,4\r\n5,900,5\r\n6,999,6\r\nx\r\n");
    start();
    select(QStringLiteral("ソラ"));
    QWidget *window = openTrends();
    QVERIFY(window);

    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(whereOnScreen(window)));
    // The button is always in view; the rest can be scrolled to, each whole.
    QVERIFY(wholeInWindow(control<QPushButton>(window, "closeButton")));
    for (const char *name : {"scoreChart", "coinChart", "leftOutLabel", "table"}) {
        auto *widget = control<QWidget>(window, name);
        scrollTo(widget);
        QVERIFY2(wholeInWindow(widget), name);
    }
    for (QChartView *chart : charts(window)) {
        scrollTo(chart);
        QTRY_VERIFY(chart->chart()->plotArea().height() > 0);
        const QRect legendInView =
            chart->mapFromScene(chart->chart()->legend()->sceneBoundingRect()).boundingRect();
        QVERIFY2(chart->viewport()->rect().contains(legendInView), qPrintable(chart->objectName()));
        QCOMPARE(legend(chart).size(), 6);
        // Each entry whole: those past the legend's room are clipped away (under Wine at
        // 192 dpi スキル6 was).
        const QRectF legendRect = chart->chart()->legend()->sceneBoundingRect();
        int entries = 0;
        for (const QGraphicsItem *item : chart->scene()->items()) {
            const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
            if (!text || !text->isVisible() || !text->toPlainText().startsWith(u"スキル"))
                continue;
            ++entries;
            QVERIFY2(legendRect.contains(text->sceneBoundingRect()),
                     qPrintable(chart->objectName() + u' ' + text->toPlainText()));
        }
        QCOMPARE(entries, 6);
        // The chart's title, the axes' titles and their tick labels are drawn whole: a chart too
        // small for its font cuts them to "…" (Wine at 192 dpi did).
        QStringList texts;
        for (const QGraphicsItem *item : chart->scene()->items()) {
            if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
                text && text->isVisible())
                texts.append(text->toPlainText());
        }
        QVERIFY(texts.size() >= 4);
        for (const QString &text : std::as_const(texts))
            QVERIFY2(!text.contains(u'…') && !text.contains(QStringLiteral("...")),
                     qPrintable(chart->objectName() + u' ' + texts.join(u'|')));
        for (QAbstractAxis *axis : chart->chart()->axes())
            QVERIFY2(texts.contains(axis->titleText()), qPrintable(axis->titleText()));
    }

    // The line that says which plays are shown, by date with plays left out for want of a
    // date, never widens the window past the screen.
    control<QComboBox>(window, "xAxisChoice")->setCurrentIndex(1);
    QCOMPARE(control<QLabel>(window, "viewLabel")->text(),
             QStringLiteral("日付のないプレイ 6回はグラフに含まれていません"));
    QTest::qWait(50);
    QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(whereOnScreen(window)));
    QVERIFY(wholeInWindow(control<QPushButton>(window, "closeButton")));
}

void TestTrendWindow::playsAwayFromEdges_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<int>("lonePlayLevel");

    // Twenty plays of level 2 with scores from 1000 to 1190 and coins from -5 to 14. Each row but
    // the first adds one play of another level to them.
    QByteArray many;
    for (int i = 0; i < 20; ++i)
        many += QByteArray::number(1000 + i * 10) + ',' + QByteArray::number(i - 5) + ",2\r\n";
    // A single play gives no spread on either axis, so the room around it has to come from the
    // chart itself.
    QTest::newRow("the only line") << QByteArray("700,70,5\r\n") << 5;
    // Lowest in score and coins and first in the file, so its dot lies towards the lower left
    // corner in both charts. The next row does the same for the upper right.
    QTest::newRow("lowest, on the first line") << "5,-30,1\r\n" + many << 1;
    QTest::newRow("highest, on the last line") << many + "99999,999,6\r\n" << 6;
    // Half the size falls exactly on a line end: the first ten lines and the last ten each take
    // 105 bytes. Other values in the loop above could move the cut into the middle of a line.
    QTest::newRow("between lines of another level")
        << many.left(many.size() / 2) + "1100,0,4\r\n" + many.mid(many.size() / 2) << 4;
}

void TestTrendWindow::playsAwayFromEdges()
{
    QFETCH(QByteArray, records);
    QFETCH(int, lonePlayLevel);
    m_folder->write(QStringLiteral("data/ソラ.csv"), records);
    start();
    select(QStringLiteral("ソラ"));
    QWidget *window = openTrends();
    QVERIFY(window);

    for (QChartView *view : charts(window)) {
        // pixelsNear() below sees only what is painted in the view, so the chart has to be
        // scrolled in before it is grabbed.
        scrollTo(view);
        QChart *chart = view->chart();
        QTRY_VERIFY(chart->plotArea().height() > 0);
        const QRectF plot = chart->plotArea();
        for (QAbstractSeries *abstract : chart->series()) {
            auto *series = qobject_cast<QLineSeries *>(abstract);
            // The averages are drawn without dots to fit, and the zero line reaches the chart's
            // edges on purpose, so only the plays are measured.
            if (!series->objectName().startsWith(u"plays"))
                continue;
            // Every play's dot lies whole inside the plot (a marker's size is its radius).
            const qreal radius = series->pointsVisible() ? series->markerSize() : 0;
            for (const QPointF &point : series->points()) {
                // The mapped point and the plot area are both in the chart's coordinates, so they
                // can be compared without another conversion.
                const QPointF at = chart->mapToPosition(point, series);
                const QRectF dot(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
                QVERIFY2(plot.contains(dot),
                         qPrintable(QStringLiteral("%1 %2 (%3, %4) at %5, %6 in %7, %8 %9x%10")
                                        .arg(view->objectName(), series->objectName())
                                        .arg(point.x())
                                        .arg(point.y())
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(plot.x())
                                        .arg(plot.y())
                                        .arg(plot.width())
                                        .arg(plot.height())));
            }
        }
        // The lone play is a dot a user sees at a glance: as drawn, at least 40 pixels of its
        // colour (a circle 7 pixels across; the dots on a line are 6).
        QLineSeries *lone = series(view, QStringLiteral("plays%1").arg(lonePlayLevel));
        // Checked before at(0) is used. The level of each row occurs once in its records, so the
        // series is just that dot, without a line that would add pixels of the same colour.
        QCOMPARE(lone->count(), 1);
        // The view maps from the scene, where the chart sits at the origin, so the chart's
        // position can stand for a scene position.
        const QPointF at = view->mapFromScene(chart->mapToPosition(lone->at(0), lone));
        const int pixels = pixelsNear(view, at, 8, lone->color());
        // A dot 6 pixels across covers about 28 pixels and fails here, so a lone play has to be
        // drawn larger than the dots on a line.
        QVERIFY2(pixels >= 40, qPrintable(QStringLiteral("%1: %2 pixels of the lone play")
                                              .arg(view->objectName())
                                              .arg(pixels)));
    }
}

void TestTrendWindow::mainWindowTakesInput()
{
    start();
    select(QStringLiteral("ソラ"));
    QWidget *trends = openTrends();
    QVERIFY(trends);
    QVERIFY(!QApplication::activeModalWidget());

    // Typed and clicked through the window system, which gives nothing to a window a modal
    // one holds.
    QApplication::setActiveWindow(mainWindow());
    QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
    QWindow *input = mainWindow()->windowHandle();
    // The index counts from 0, so 3 is level 4, which is what the saved line ends with.
    main().combobox1->setCurrentIndex(3);
    const struct
    {
        QLineEdit *edit;
        QByteArray keys;
    } typed[] = {{main().Edit2, "700"}, {main().Edit3, "30"}};
    // The keys are sent to the window, which passes them on to the widget that has the focus, so
    // each field takes the focus before its keys are typed.
    for (const auto &[edit, keys] : typed) {
        edit->setFocus();
        for (const char key : keys)
            QTest::keyClick(input, key);
    }
    QCOMPARE(main().Edit2->text(), QStringLiteral("700"));
    QCOMPARE(main().Edit3->text(), QStringLiteral("30"));
    // Set up before the click, because the click opens a form that holds the program until it is
    // closed, and only this driver presses its button.
    ModalDriver itemForm([this](QWidget *) { QTest::mouseClick(items().Button1, Qt::LeftButton); });
    // The click goes to the window as well, so the middle of the button is converted to the main
    // window's coordinates.
    QTest::mouseClick(input, Qt::LeftButton, {},
                      main().Button1->mapTo(mainWindow(), main().Button1->rect().center()));

    QVERIFY(itemForm.ran());
    // The play is appended as the third line and the two earlier ones stay as they were.
    QCOMPARE(m_folder->read(QStringLiteral("data/ソラ.csv")),
             QByteArray("100,5,2\r\n300,-5,2\r\n700,30,4\r\n"));
    QCOMPARE(m_dialogs->texts(), (QStringList{"上書きしますか？", "上書き保存しました"}));
    // The trends window stayed open all along and shows the play.
    QCOMPARE(shownTrendWindows().value(QStringLiteral("推移 - ソラ")), trends);
    QCOMPARE(tableRows(trends),
             (QStringList{"スキル2 2 200 300 200 0 0", "スキル4 1 700 700 700 30 30"}));
}

namespace {

// Each value is one way a record file is written or removed while the window of ソラ is open.
// followsSaves() acts on it in its switch, so a new value needs a case there as well as a row of
// data.
enum class Change
{
    PlayRecorded,
    EditorSaved,
    OtherCharactersPlay,
    OtherCharactersFileSaved,
    CharacterDeleted,
    DeletedThenFirstPlay,
};

} // namespace

void TestTrendWindow::followsSaves_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("scoreSeries");

    // What the window shows for the file from prepare(), and so what it still has to show after a
    // change that does not concern it.
    const QStringList before{"スキル2 2 200 300 200 0 0"};
    const QStringList beforeSeries{"plays2", "recent2"};
    QTest::newRow("play recorded")
        << Change::PlayRecorded
        << QStringList{"スキル2 2 200 300 200 0 0", "スキル4 1 700 700 700 30 30"}
        << QStringList{"plays2", "recent2", "plays4", "recent4"};
    // The average score is 1300 / 3, shown as 433; the coins add up to 10, and 10 / 3 is shown as
    // 3.
    QTest::newRow("record editor saved")
        << Change::EditorSaved << QStringList{"スキル2 3 433 900 433 3 10"} << beforeSeries;
    // The window keeps to its own character when the main window turns to another.
    QTest::newRow("another character's play")
        << Change::OtherCharactersPlay << before << beforeSeries;
    QTest::newRow("another character's file saved")
        << Change::OtherCharactersFileSaved << before << beforeSeries;
    // Deleted: the window shows what it showed until it is closed, and a new record file of
    // the same name is the one it follows.
    QTest::newRow("character deleted") << Change::CharacterDeleted << before << beforeSeries;
    // Only the new play is expected. If the old level 2 row were still there, the window would be
    // mixing the deleted file with the new one.
    QTest::newRow("deleted, then a first play")
        << Change::DeletedThenFirstPlay << QStringList{"スキル1 1 10 10 10 1 1"}
        << QStringList{"plays1", "recent1"};
}

void TestTrendWindow::followsSaves()
{
    QFETCH(Change, change);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, scoreSeries);

    start();
    select(QStringLiteral("ソラ"));
    QWidget *trends = openTrends();
    QVERIFY(trends);
    // Becomes null if the window is deleted during the change, so the checks at the end notice
    // that before they use the plain pointer.
    const QPointer<QWidget> guard(trends);

    // The QVERIFY in this and the next two helpers returns only from the helper itself, not from
    // the test. The check after the switch picks such a failure up.
    const auto record = [this](const QString &name, const QString &score, const QString &coins,
                               int level) {
        fillPlay(name, score, coins, level);
        QVERIFY(pressRecord()->ran());
    };
    const auto saveInEditor = [this](const QString &name, const QString &text) {
        main().Edit1->setText(name);
        // Set up before the editor is opened, because opening it does not return until it is
        // closed. The driver replaces the whole text and presses the button that saves.
        ModalDriver editor([&](QWidget *) {
            this->editor().Memo1->setPlainText(text);
            QTest::mouseClick(this->editor().Button1, Qt::LeftButton);
        });
        triggerAction(QStringLiteral("N2"));
        QVERIFY(editor.ran());
    };
    const auto deleteCharacter = [this] {
        select(QStringLiteral("ソラ"));
        triggerAction(QStringLiteral("N1"));
        QVERIFY(!m_folder->exists(QStringLiteral("data/ソラ.csv")));
    };
    switch (change) {
    case Change::PlayRecorded:
        record(QStringLiteral("ソラ"), QStringLiteral("700"), QStringLiteral("30"), 4);
        break;
    case Change::EditorSaved:
        saveInEditor(QStringLiteral("ソラ"), QStringLiteral("100,5,2\n300,-5,2\n900,10,2\n"));
        // The text was entered with plain line feeds and is saved with the file's own line ends,
        // so the window reads the same form as from any other record file.
        QCOMPARE(m_folder->read(QStringLiteral("data/ソラ.csv")),
                 QByteArray("100,5,2\r\n300,-5,2\r\n900,10,2\r\n"));
        break;
    // Recording for ユキ also turns the main window to that character, so this covers both the
    // foreign save and the change of name.
    case Change::OtherCharactersPlay:
        record(QStringLiteral("ユキ"), QStringLiteral("70"), QStringLiteral("3"), 6);
        QCOMPARE(m_folder->read(QStringLiteral("data/ユキ.csv")),
                 QByteArray("50,1,6\r\n70,3,6\r\n"));
        break;
    case Change::OtherCharactersFileSaved:
        saveInEditor(QStringLiteral("ユキ"), QStringLiteral("1,1,1\n"));
        QCOMPARE(m_folder->read(QStringLiteral("data/ユキ.csv")), QByteArray("1,1,1\r\n"));
        break;
    case Change::CharacterDeleted:
        deleteCharacter();
        break;
    case Change::DeletedThenFirstPlay:
        deleteCharacter();
        // With the old file gone, this play creates a new one, and the comparison below shows that
        // it holds nothing else.
        record(QStringLiteral("ソラ"), QStringLiteral("10"), QStringLiteral("1"), 1);
        QCOMPARE(m_folder->read(QStringLiteral("data/ソラ.csv")), QByteArray("10,1,1\r\n"));
        break;
    }
    // Stops here when a helper or a comparison in it failed, since the window would then be judged
    // against a change that did not happen.
    if (QTest::currentTestFailed())
        return;

    QVERIFY(guard && guard->isVisible());
    // Exactly one window, so a save neither closes it nor opens another, not even for ユキ.
    QCOMPARE(shownTrendWindows().keys(), QStringList{"推移 - ソラ"});
    QCOMPARE(tableRows(trends), rows);
    QCOMPARE(seriesNames(control<QChartView>(trends, "scoreChart")), scoreSeries);
    // Opening the window for a missing file reports an error, as unreadableFile() shows. An open
    // window has to take the deletion without one.
    QCOMPARE(m_dialogs->errors(), QStringList());
}

void TestTrendWindow::oneWindowPerCharacter()
{
    start();
    select(QStringLiteral("ソラ"));
    QWidget *sora = openTrends();
    QVERIFY(sora);
    // Chosen again after another program changed the file: the same window, read again.
    m_folder->write(QStringLiteral("data/ソラ.csv"), "100,5,2\r\n");
    // The same pointer comes back, so the open window is used again. The row below has only one
    // play, which shows that the file was read anew and not kept from the first time.
    QCOMPARE(openTrends(), sora);
    QCOMPARE(tableRows(sora), QStringList{"スキル2 1 100 100 100 5 5"});
    select(QStringLiteral("ユキ"));
    QWidget *yuki = openTrends();
    QVERIFY(yuki && yuki != sora);
    // The map sorts by title, so ソラ comes before ユキ whichever was opened first.
    QCOMPARE(shownTrendWindows().keys(), (QStringList{"推移 - ソラ", "推移 - ユキ"}));

    // Closed, it is gone; chosen again, it opens anew.
    const QPointer<QWidget> closed(sora);
    QTest::mouseClick(control<QPushButton>(sora, "closeButton"), Qt::LeftButton);
    // The deletion may wait for the event loop, so the check retries. The QPointer turns null only
    // when the window is really destroyed, not when it is merely hidden.
    QTRY_VERIFY(!closed);
    select(QStringLiteral("ソラ"));
    QVERIFY(openTrends());
    QCOMPARE(shownTrendWindows().size(), 2);

    // The windows go with the main window.
    const QPointer<QWidget> open(yuki);
    // The pointer is checked right after this without a wait, so the window has to be gone by the
    // time stop() returns.
    stop();
    QVERIFY(!open);
    QVERIFY(shownTrendWindows().isEmpty());
}

namespace {

// ソラ's plays at the edges of 2027-01-02 and 2027-01-03 in offsets other than the local one,
// one without a date, and the last saved before the others.
const QByteArray kDatedRecords = "100,1,2\r\n200,2,2\r\n300,3,2\r\n400,4,2\r\n500,5,2\r\n"
                                 "600,6,2\r\n";
const QByteArray kDatedJournal = "2027-01-01T23:59:59+09:00\t0000000\t100,1,2\r\n"
                                 "2027-01-02T00:00:00+09:00\t0000000\t200,2,2\r\n"
                                 "2027-01-03T23:59:59-05:00\t0000000\t400,4,2\r\n"
                                 "2027-01-04T00:00:00+09:00\t0000000\t500,5,2\r\n"
                                 "2027-01-01T12:00:00+00:00\t0000000\t600,6,2\r\n";

double moment(const char *iso)
{
    return double(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch());
}

} // namespace

void TestTrendWindow::periodsAndDates_data()
{
    QTest::addColumn<QString>("from"); // empty: 全期間
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<QList<QPointF>>("plays");
    QTest::addColumn<QList<double>>("recent");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QString>("says");

    const QStringList all{"スキル2 6 350 600 350 4 21"};
    QTest::newRow("all, by line") << QString() << QString() << false
                                  << QList<QPointF>{{1, 100}, {2, 200}, {3, 300},
                                                    {4, 400}, {5, 500}, {6, 600}}
                                  << QList<double>{100, 150, 200, 250, 300, 350} << all
                                  << QString();
    QTest::newRow("edge days, by line")
        << "2027-01-02"
        << "2027-01-03" << false << QList<QPointF>{{2, 200}, {4, 400}} << QList<double>{200, 300}
        << QStringList{"スキル2 2 300 400 300 3 6"} << "期間: 2027-01-02〜2027-01-03";
    // By the moments of the saves: the last line was saved first; the undated play is left
    // out of the charts, not of the table.
    QTest::newRow("all, by date") << QString() << QString() << true
                                  << QList<QPointF>{{moment("2027-01-01T12:00:00Z"), 600},
                                                    {moment("2027-01-01T23:59:59+09:00"), 100},
                                                    {moment("2027-01-02T00:00:00+09:00"), 200},
                                                    {moment("2027-01-04T00:00:00+09:00"), 500},
                                                    {moment("2027-01-03T23:59:59-05:00"), 400}}
                                  << QList<double>{600, 350, 300, 350, 360} << all
                                  << "日付のないプレイ 1回はグラフに含まれていません";
    QTest::newRow("the day before, by date")
        << "2027-01-01"
        << "2027-01-01" << true
        << QList<QPointF>{{moment("2027-01-01T12:00:00Z"), 600},
                          {moment("2027-01-01T23:59:59+09:00"), 100}}
        << QList<double>{600, 350} << QStringList{"スキル2 2 350 600 350 4 7"}
        << "期間: 2027-01-01";
}

// Through the real windows: the period and the x axis chosen in the trends window read the
// journal; 全期間 by line shows what it always did.
void TestTrendWindow::periodsAndDates()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, byDate);
    QFETCH(QList<QPointF>, plays);
    QFETCH(QList<double>, recent);
    QFETCH(QStringList, table);
    QFETCH(QString, says);

    m_folder->write(QStringLiteral("data/ソラ.csv"), kDatedRecords);
    m_folder->write(QStringLiteral("data/ソラ.plays"), kDatedJournal);
    start();
    select(QStringLiteral("ソラ"));
    QWidget *window = openTrends();
    QVERIFY(window);
    if (!from.isEmpty()) {
        control<QComboBox>(window, "periodChoice")->setCurrentIndex(4);
        for (const auto &[name, text] :
             {std::pair{"periodFrom", from}, std::pair{"periodTo", to}}) {
            auto *edit = control<QLineEdit>(window, name);
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        QTest::keyClick(control<QLineEdit>(window, "periodTo"), Qt::Key_Return);
    }
    control<QComboBox>(window, "xAxisChoice")->setCurrentIndex(byDate ? 1 : 0);

    QChartView *chart = control<QChartView>(window, "scoreChart");
    QCOMPARE(series(chart, QStringLiteral("plays2"))->points(), plays);
    QList<double> averages;
    for (const QPointF &point : series(chart, QStringLiteral("recent2"))->points())
        averages.append(point.y());
    QCOMPARE(averages, recent);
    QCOMPARE(tableRows(window), table);
    QCOMPARE(control<QLabel>(window, "viewLabel")->text(), says);
    // The x axis is of dates by date, and spans every play drawn.
    QAbstractAxis *x = chart->chart()->axes(Qt::Horizontal).first();
    QCOMPARE(qobject_cast<QDateTimeAxis *>(x) != nullptr, byDate);
    if (auto *dates = qobject_cast<QDateTimeAxis *>(x)) {
        QVERIFY(double(dates->min().toMSecsSinceEpoch()) < plays.front().x());
        QVERIFY(double(dates->max().toMSecsSinceEpoch()) > plays.back().x());
    }
    QCOMPARE(m_dialogs->boxes.size(), 0);
}

// A play recorded while the window shows 今日 by date is in it at once: its journal entry is
// written before the window reads again.
void TestTrendWindow::followsPlayInPeriod()
{
    const QDateTime now(QDate(2027, 1, 3), QTime(12, 0), Qt::OffsetFromUTC, 9 * 3600);
    records::setJournalClock([now] { return QDateTime(now); });
    const auto restore = qScopeGuard([] { records::setJournalClock({}); });
    start();
    select(QStringLiteral("ソラ"));
    QWidget *window = openTrends();
    QVERIFY(window);
    control<QComboBox>(window, "periodChoice")->setCurrentIndex(1);
    control<QComboBox>(window, "xAxisChoice")->setCurrentIndex(1);
    // ソラ's two plays have no date.
    QCOMPARE(tableRows(window), QStringList());
    QCOMPARE(control<QLabel>(window, "viewLabel")->text(), QStringLiteral("期間: 今日"));

    fillPlay(QStringLiteral("ソラ"), QStringLiteral("700"), QStringLiteral("30"), 4);
    QVERIFY(pressRecord()->ran());
    QCOMPARE(m_folder->read(QStringLiteral("data/ソラ.plays")),
             QByteArray("2027-01-03T12:00:00+09:00\t0000000\t700,30,4\r\n"));
    QCOMPARE(tableRows(window), QStringList{"スキル4 1 700 700 700 30 30"});
    QCOMPARE(series(control<QChartView>(window, "scoreChart"), QStringLiteral("plays4"))->points(),
             (QList<QPointF>{{double(now.toMSecsSinceEpoch()), 700}}));
    QCOMPARE(m_dialogs->errors(), QStringList());
}

// A journal that cannot be read: opening the window does not read it, choosing a period brings
// the error box naming it and leaves the figures as they were.
void TestTrendWindow::unreadableJournal()
{
    QVERIFY(QDir(m_folder->path(QStringLiteral("data"))).mkdir(QStringLiteral("ソラ.plays")));
    start();
    select(QStringLiteral("ソラ"));
    QWidget *window = openTrends();
    QVERIFY(window);
    QCOMPARE(m_dialogs->errors(), QStringList());
    const QStringList before{"スキル2 2 200 300 200 0 0"};
    QCOMPARE(tableRows(window), before);
    // The item rows, which want it, say so in their place.
    const auto *itemsLabel = control<QLabel>(window, "itemsLabel");
    QVERIFY(itemsLabel->isVisibleTo(window));
    QVERIFY2(itemsLabel->text().contains(u"ソラ.plays"), qPrintable(itemsLabel->text()));
    QCOMPARE(itemRowsOf(window), QStringList());
    control<QComboBox>(window, "periodChoice")->setCurrentIndex(2);
    const QStringList errors = m_dialogs->errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(u"ソラ.plays"), qPrintable(errors[0]));
    QCOMPARE(tableRows(window), before);
}

// Per level, each item's plays with it and without it among the plays with a journal entry,
// their average net coins and the difference; a side without plays leaves its cells empty, and
// below 5 plays on either side the row says the figures are too few and still shows them.
void TestTrendWindow::itemRows_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QString>("day"); // a day to narrow the period to; empty for 全期間
    QTest::addColumn<QStringList>("rows");

    // Plays of level 3, コイン ticked or not, saved on 2027-01-02 or 2027-01-01.
    struct Play
    {
        int coins;
        bool coin;
        int day;
    };
    const auto folder = [](const QList<Play> &plays) {
        QByteArray records;
        QByteArray journal;
        for (const Play &play : plays) {
            const QByteArray line = "100," + QByteArray::number(play.coins) + ",3";
            records += line + "\r\n";
            journal += "2027-01-0" + QByteArray::number(play.day) + "T10:00:00+09:00\t0" +
                       (play.coin ? '1' : '0') + "00000\t" + line + "\r\n";
        }
        return std::pair(records, journal);
    };
    const QList<Play> with4{{100, true, 2}, {200, true, 2}, {300, true, 2}, {401, true, 2}};
    const QList<Play> without4{{10, false, 1}, {20, false, 1}, {30, false, 1}, {40, false, 1}};
    const QString tooFew = kTooFew;
    // The other items, never ticked: every play on the side without them.
    const auto others = [&](const QString &without, const QString &average) {
        QStringList rows;
        for (const QString item : {"スコア", "経験値", "タイム", "ボム", "5→4", "コンボ"})
            rows.append(QStringLiteral("3|%1|0|%2||%3||%4").arg(item, without, average, tooFew));
        rows.insert(1, QString());
        return rows;
    };

    {
        // 1001 / 4 = 250.25 and 150 / 5 = 30, 220.25 apart; a play without a journal entry (the
        // last line) and one of another level count nowhere.
        auto [records, journal] = folder(with4 + without4 + QList<Play>{{50, false, 1}});
        records += "100,9999,3\r\n";
        QStringList rows = others("9", "128"); // 1151 / 9
        rows[1] = "3|コイン|4|5|250|30|220|" + tooFew;
        QTest::newRow("4 plays with the item") << records << journal << "" << rows;
    }
    {
        auto [records, journal] =
            folder(with4 + QList<Play>{{499, true, 2}} + without4 + QList<Play>{{50, false, 1}});
        QStringList rows = others("10", "165"); // 1650 / 10
        rows[1] = QStringLiteral("3|コイン|5|5|300|30|270|");
        QTest::newRow("5 plays on either side") << records << journal << "" << rows;
    }
    {
        auto [records, journal] = folder(with4 + QList<Play>{{499, true, 2}} + without4);
        QStringList rows = others("9", "178"); // 1600 / 9
        rows[1] = "3|コイン|5|4|300|25|275|" + tooFew;
        QTest::newRow("4 plays without the item") << records << journal << "" << rows;
    }
    {
        // 2027-01-02 holds the plays with the item alone: the side without it is empty.
        auto [records, journal] = folder(with4 + QList<Play>{{499, true, 2}} + without4);
        QStringList rows = others("5", "300");
        rows[1] = "3|コイン|5|0|300|||" + tooFew;
        QTest::newRow("a day without plays on one side")
            << records << journal << "2027-01-02" << rows;
    }
    QTest::newRow("no journal") << QByteArray("100,1,3\r\n") << QByteArray() << "" << QStringList();
}

void TestTrendWindow::itemRows()
{
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, journal);
    QFETCH(QString, day);
    QFETCH(QStringList, rows);

    m_folder->write(QStringLiteral("data/ソラ.csv"), records);
    if (!journal.isEmpty())
        m_folder->write(QStringLiteral("data/ソラ.plays"), journal);
    start();
    select(QStringLiteral("ソラ"));
    QWidget *window = openTrends();
    QVERIFY(window);
    if (!day.isEmpty()) {
        control<QComboBox>(window, "periodChoice")->setCurrentIndex(4);
        for (const char *name : {"periodFrom", "periodTo"}) {
            auto *edit = control<QLineEdit>(window, name);
            edit->selectAll();
            QTest::keyClicks(edit, day);
        }
        QTest::mouseClick(control<QPushButton>(window, "periodShow"), Qt::LeftButton);
    }
    QCOMPARE(itemRowsOf(window), rows);
    QCOMPARE(control<QLabel>(window, "itemsTitle")->isVisibleTo(window), !rows.isEmpty());
    QCOMPARE(control<QLabel>(window, "itemsLabel")->isVisibleTo(window), false);
    QCOMPARE(m_dialogs->boxes.size(), 0);
    if (rows.isEmpty())
        return;
    // A screen reader hears on any cell of a row whether its figures are too few.
    const QAbstractItemModel *model = control<QTableView>(window, "itemTable")->model();
    for (int r = 0; r < model->rowCount(); ++r)
        QCOMPARE(model->index(r, 2).data(Qt::AccessibleDescriptionRole).toString(),
                 rows[r].endsWith(kTooFew) ? kTooFew : QString());
}

void TestTrendWindow::closingMainWindowEndsProgram()
{
    start();
    select(QStringLiteral("ソラ"));
    QVERIFY(openTrends());
    // Closing the main window by its close button ends the event loop, trends window or not.
    QObject timeLimit;
    // Queued so that the close happens inside exec() below; closing before the loop runs would
    // leave nothing to end it.
    QTimer::singleShot(0, mainWindow(), [this] { mainWindow()->close(); });
    // Turns a loop that does not end into a failure with exit code 1 after five seconds. The timer
    // is tied to timeLimit, which dies with this function, so it cannot fire later and end the
    // event loop of another test.
    QTimer::singleShot(5000, &timeLimit, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
}

// With ZZC_SCREENSHOTS=FOLDER, saves the trends window of a character with a few dozen plays as
// trends.png, by date in a range of days as trends-period.png and scrolled to its item rows as
// trends-items.png; the pictures in docs/screenshots are made so, under Xvfb.
void TestTrendWindow::screenshot()
{
    const QString folder = qEnvironmentVariable("ZZC_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("ZZC_SCREENSHOTS names no folder");
    // Sixty plays at levels 2 to 4, getting better, a level 5 tried once and a line typed
    // wrong.
    QRandomGenerator random(11);
    QByteArray records;
    for (int i = 0; i < 60; ++i) {
        const int level = i < 8 ? 2 : 2 + random.bounded(3);
        const int score = 700000 + level * 250000 + i * 6000 + random.bounded(-250000, 250000);
        const int coins = 700 + random.bounded(-1600, 1800);
        records += QByteArray::number(score) + ',' + QByteArray::number(coins) + ',' +
                   QByteArray::number(level) + "\r\n";
        if (i == 41)
            records += "2010000,900,5\r\n";
        if (i == 52)
            records += "1884000.900.4\r\n";
    }
    m_folder->write(QStringLiteral("data/ソラ.csv"), records);
    start();
    select(QStringLiteral("ソラ"));
    QWidget *window = openTrends();
    QVERIFY(window);
    QTest::qWait(200);
    QVERIFY(window->grab().save(QDir(folder).filePath(QStringLiteral("trends.png"))));

    // By date in a range of days, as trends-period.png: two plays a day from 2026-12-01 on in
    // the journal, the level 5 play from before it without a date.
    QByteArray journal;
    const QList<QByteArray> lines = records.split('\n');
    int dated = 0;
    for (QByteArray line : lines) {
        line.chop(1);
        if (line.isEmpty() || line.startsWith("2010000"))
            continue;
        const QDateTime at(QDate(2026, 12, 1).addDays(dated / 2), QTime(dated % 2 ? 20 : 12, 0),
                           Qt::OffsetFromUTC, 9 * 3600);
        // コイン ticked in most plays, タイム in some, 5→4 now and then.
        const QByteArray ticks = QByteArray("0") + (random.bounded(4) ? '1' : '0') + '0' +
                                 (random.bounded(3) ? '0' : '1') + '0' +
                                 (random.bounded(6) ? '0' : '1') + '0';
        journal += records::journalDateTime(at).toLatin1() + '\t' + ticks + '\t' + line + "\r\n";
        ++dated;
    }
    m_folder->write(QStringLiteral("data/ソラ.plays"), journal);
    control<QComboBox>(window, "periodChoice")->setCurrentIndex(4);
    for (const auto &[name, text] :
         {std::pair{"periodFrom", "2026-12-06"}, std::pair{"periodTo", "2026-12-31"}}) {
        auto *edit = control<QLineEdit>(window, name);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    QTest::keyClick(control<QLineEdit>(window, "periodTo"), Qt::Key_Return);
    control<QComboBox>(window, "xAxisChoice")->setCurrentIndex(1);
    QTest::qWait(200);
    QVERIFY(window->grab().save(QDir(folder).filePath(QStringLiteral("trends-period.png"))));

    // The item rows of every play, scrolled to, as trends-items.png.
    control<QComboBox>(window, "xAxisChoice")->setCurrentIndex(0);
    control<QComboBox>(window, "periodChoice")->setCurrentIndex(0);
    QTest::qWait(200);
    auto *itemTable = control<QTableView>(window, "itemTable");
    scrollTo(itemTable);
    scrollTo(control<QLabel>(window, "itemsTitle"));
    QTest::qWait(200);
    QVERIFY(window->grab().save(QDir(folder).filePath(QStringLiteral("trends-items.png"))));
}

// Creates the QApplication that widgets need and runs the slots in the order they are declared.
// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestTrendWindow)
#include "tst_trendwindow.moc"
