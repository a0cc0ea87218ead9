// The trends window on its own: what its charts draw, its table and texts, and how it closes.

#include "LineList.h"
#include "TrendWindow.h"
#include "Trends.h"
#include "WindowTest.h"

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>

#include <memory>
#include <set>

namespace {

// The pixel columns the series are reduced to, as wide as a large screen.
constexpr int kColumns = 1920;

records::Trends trendsOf(const QString &text)
{
    platform::LineList lines;
    lines.setText(text);
    return records::Trends(lines, kColumns);
}

QLineSeries *series(QChartView *view, const QString &name)
{
    for (QAbstractSeries *series : view->chart()->series()) {
        if (series->objectName() == name)
            return qobject_cast<QLineSeries *>(series);
    }
    return nullptr;
}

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
    for (QLegendMarker *marker : view->chart()->legend()->markers()) {
        if (marker->isVisible())
            names.append(marker->label());
    }
    return names;
}

QValueAxis *yAxis(QChartView *view)
{
    return qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Vertical).first());
}

// Twelve plays of level 2 around a level 5 play and a line that is not a record.
const QString kFixture = QStringLiteral(
    "100,-5,2\r\n200,-4,2\r\n300,-3,2\r\n7,70,5\r\nxx\r\n400,-2,2\r\n500,-1,2\r\n600,0,2\r\n"
    "700,1,2\r\n800,2,2\r\n900,3,2\r\n1000,4,2\r\n1100,5,2\r\n1200,6,2\r\n");

} // namespace

class TestTrendWindow : public QObject
{
    Q_OBJECT

private slots:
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
};

void TestTrendWindow::caption()
{
    TrendWindow window(QStringLiteral("ソラ"), trendsOf(kFixture));
    QCOMPARE(window.windowTitle(), QStringLiteral("推移 - ソラ"));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(control<QPushButton>(&window, "closeButton")->text(), QStringLiteral("閉じる"));
}

void TestTrendWindow::scoreSeries()
{
    TrendWindow window(QStringLiteral("a"), trendsOf(kFixture));
    QChartView *chart = control<QChartView>(&window, "scoreChart");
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
    QCOMPARE(recent[0], QPointF(1, 100));
    QCOMPARE(recent[9], QPointF(12, 550));
    QCOMPARE(recent[10], QPointF(13, 650));
    QCOMPARE(series(chart, QStringLiteral("plays5"))->points(), (QList<QPointF>{{4, 7}}));
    QCOMPARE(series(chart, QStringLiteral("recent5"))->points(), (QList<QPointF>{{4, 7}}));
    // The bolder line is the average.
    QVERIFY(series(chart, QStringLiteral("recent2"))->pen().widthF() >
            series(chart, QStringLiteral("plays2"))->pen().widthF());

    const QValueAxis *y = yAxis(chart);
    QVERIFY(y->min() <= 7 && y->max() >= 1200);
}

void TestTrendWindow::coinSeries()
{
    TrendWindow window(QStringLiteral("a"), trendsOf(kFixture));
    QChartView *chart = control<QChartView>(&window, "coinChart");
    QCOMPARE(seriesNames(chart), (QStringList{"plays2", "recent2", "plays5", "recent5", "zero"}));
    QCOMPARE(legend(chart), (QStringList{"スキル2", "スキル5"}));

    const QList<QPointF> plays = series(chart, QStringLiteral("plays2"))->points();
    QCOMPARE(plays.size(), 12);
    QCOMPARE(plays[0], QPointF(1, -5));
    QCOMPARE(plays[3], QPointF(6, -2));
    QCOMPARE(plays[11], QPointF(14, 6));
    const QList<QPointF> recent = series(chart, QStringLiteral("recent2"))->points();
    QCOMPARE(recent[0], QPointF(1, -5));
    QCOMPARE(recent[9], QPointF(12, -0.5));
    QCOMPARE(recent[10], QPointF(13, 0.5));
    QCOMPARE(series(chart, QStringLiteral("plays5"))->points(), (QList<QPointF>{{4, 70}}));
    QCOMPARE(series(chart, QStringLiteral("zero"))->points(), (QList<QPointF>{{1, 0}, {14, 0}}));
}

void TestTrendWindow::sixColours()
{
    // Coins all above zero: the zero line is still inside the chart.
    TrendWindow window(QStringLiteral("a"),
                       trendsOf("1,500,1\r\n2,600,2\r\n3,700,3\r\n4,800,4\r\n5,900,5\r\n6,999,6"));
    std::set<QRgb> colours;
    for (int level = 1; level <= 6; ++level)
        colours.insert(
            series(control<QChartView>(&window, "scoreChart"), QStringLiteral("plays%1").arg(level))
                ->color()
                .rgb());
    QCOMPARE(colours.size(), std::size_t(6));
    QCOMPARE(legend(control<QChartView>(&window, "scoreChart")),
             (QStringList{"スキル1", "スキル2", "スキル3", "スキル4", "スキル5", "スキル6"}));
    QVERIFY(yAxis(control<QChartView>(&window, "coinChart"))->min() <= 0);
    QVERIFY(yAxis(control<QChartView>(&window, "coinChart"))->max() >= 999);
}

void TestTrendWindow::table()
{
    TrendWindow window(QStringLiteral("a"), trendsOf(kFixture));
    const QTableWidget *table = control<QTableWidget>(&window, "table");
    QCOMPARE(table->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers.append(table->horizontalHeaderItem(c)->text());
    QCOMPARE(headers, (QStringList{"プレイ回数", "平均スコア", "最高スコア", "直近10回の平均",
                                   "平均コイン", "コイン合計"}));
    QCOMPARE(table->rowCount(), 2);
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells{table->verticalHeaderItem(r)->text()};
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(r, c)->text());
        rows.append(cells.join(u' '));
    }
    // Level 2: 7800 / 12 = 650; the latest ten 7500 / 10 = 750; coins 6 / 12 = 0.5, to 0.
    QCOMPARE(rows, (QStringList{"スキル2 12 650 1200 750 0 6", "スキル5 1 7 7 7 70 70"}));
}

void TestTrendWindow::texts_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("leftOut");

    QTest::newRow("plays") << kFixture << false << "読み込めなかった行: 1";
    QTest::newRow("only good lines") << "1,1,1" << false << "";
    QTest::newRow("empty file") << "" << true << "";
    QTest::newRow("no line readable") << "a\r\n1,1,9\r\n\r\n" << true << "読み込めなかった行: 3";
}

void TestTrendWindow::texts()
{
    QFETCH(QString, records);
    QFETCH(bool, empty);
    QFETCH(QString, leftOut);

    TrendWindow window(QStringLiteral("a"), trendsOf(records));
    window.show();
    QCOMPARE(control<QLabel>(&window, "emptyLabel")->isVisible(), empty);
    QCOMPARE(control<QLabel>(&window, "emptyLabel")->text(), QStringLiteral("記録がありません"));
    QCOMPARE(control<QLabel>(&window, "leftOutLabel")->isVisible(), !leftOut.isEmpty());
    if (!leftOut.isEmpty())
        QCOMPARE(control<QLabel>(&window, "leftOutLabel")->text(), leftOut);
    QCOMPARE(control<QTableWidget>(&window, "table")->isVisible(), !empty);
    if (empty) {
        // Empty charts, with their axes and the zero line.
        QVERIFY(control<QChartView>(&window, "scoreChart")->chart()->series().isEmpty());
        QCOMPARE(seriesNames(control<QChartView>(&window, "coinChart")), QStringList{"zero"});
        QCOMPARE(control<QChartView>(&window, "scoreChart")->chart()->axes().size(), 2);
    }
}

void TestTrendWindow::longFileReduced()
{
    // Plays at every level, as a record file of 300,000 lines has them.
    QRandomGenerator random(5);
    QString text;
    text.reserve(300000 * 18);
    for (int i = 0; i < 300000; ++i) {
        text += QString::number(random.bounded(100000, 5000000)) + u',' +
                QString::number(random.bounded(-4000, 6000)) + u',' +
                QString::number(random.bounded(1, 7)) + QStringLiteral("\r\n");
    }
    const records::Trends trends = trendsOf(text);
    TrendWindow window(QStringLiteral("a"), trends);
    for (QChartView *chart :
         {control<QChartView>(&window, "scoreChart"), control<QChartView>(&window, "coinChart")}) {
        const bool scores = chart == control<QChartView>(&window, "scoreChart");
        for (int level = 1; level <= 6; ++level) {
            // The charts draw the reduced series as they are.
            const records::LevelTrend &trend = trends.level(level);
            const QLineSeries *plays = series(chart, QStringLiteral("plays%1").arg(level));
            const QLineSeries *recent = series(chart, QStringLiteral("recent%1").arg(level));
            QCOMPARE(plays->points(), scores ? trend.scores : trend.coins);
            QCOMPARE(recent->points(), scores ? trend.recentScores : trend.recentCoins);
            QVERIFY(plays->count() <= 2 * kColumns + 2);
            QVERIFY(recent->count() <= 2 * kColumns + 2);
            QVERIFY(!plays->pointsVisible());
        }
    }
}

void TestTrendWindow::shortFileWhole()
{
    QString text;
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("%1,%2,%3\r\n").arg(i * 7 % 50).arg(i % 9 - 4).arg(i % 3 + 1);
    TrendWindow window(QStringLiteral("a"), trendsOf(text));
    int points = 0;
    for (int level = 1; level <= 3; ++level) {
        const QLineSeries *plays = series(control<QChartView>(&window, "scoreChart"),
                                          QStringLiteral("plays%1").arg(level));
        points += plays->count();
        QVERIFY(plays->pointsVisible());
        QCOMPARE(
            series(control<QChartView>(&window, "coinChart"), QStringLiteral("plays%1").arg(level))
                ->count(),
            plays->count());
    }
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
    TrendWindow window(QStringLiteral("a"), trendsOf(kFixture));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (escape)
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        QTest::mouseClick(control<QPushButton>(&window, "closeButton"), Qt::LeftButton);
    QVERIFY(window.isHidden());
}

void TestTrendWindow::followsSize()
{
    TrendWindow window(QStringLiteral("a"), trendsOf(kFixture));
    window.resize(700, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize before = control<QChartView>(&window, "scoreChart")->size();
    window.resize(1000, 800);
    QTRY_VERIFY(control<QChartView>(&window, "scoreChart")->width() > before.width());
    QVERIFY(control<QChartView>(&window, "scoreChart")->height() > before.height());
    QVERIFY(control<QChartView>(&window, "coinChart")->width() > before.width());
    QVERIFY(control<QPushButton>(&window, "closeButton")->geometry().bottom() < window.height());
}

QTEST_MAIN(TestTrendWindow)
#include "tst_trendwindow.moc"
