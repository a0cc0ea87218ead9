// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/TrendWindow.h"
#include "ui_TrendWindow.h"

#include "platform/widgets/Fonts.h"
#include "records/Trends.h"
#include "windows/ItemPayoffModel.h"
#include "windows/PeriodChooser.h"
#include "windows/TitleBarButtons.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Six colours that stay apart for most kinds of colour vision (Okabe and Ito).
const std::array<QColor, records::kSkillLevels> kLevelColours{
    QColor(0x00, 0x72, 0xB2), QColor(0xE6, 0x9F, 0x00), QColor(0x00, 0x9E, 0x73),
    QColor(0xCC, 0x79, 0xA7), QColor(0x56, 0xB4, 0xE9), QColor(0xD5, 0x5E, 0x00)};

using Series = QList<QPointF> records::LevelTrend::*;

// 1, 2 or 5 times a power of ten, at least 1 and at least the step given.
double roundStep(double step)
{
    double power = 1;
    while (power * 10 <= step)
        power *= 10;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= step)
            return factor * power;
    }
    return 10 * power;
}

struct ChartText
{
    QString title;
    QString valueName;
    bool zeroLine;
};

// The radius of a play's dot: larger for the only play of its level, which has no line, than
// for the plays on a level's line.
constexpr qreal kLonePlaySize = 5;
constexpr qreal kPlaySize = 3;

// The part of each axis's span left free beyond the lowest and highest plays, so that no dot
// is cut at the edge of the plot.
constexpr double kPlayPadding = 0.04;
constexpr double kValuePadding = 0.08;

// The height of a text as Qt Charts measures it: a text document of its font, with the half
// pixel of margin it draws its texts with.
qreal chartTextHeight(const QFont &font, const QString &text)
{
    QTextDocument document;
    document.setDocumentMargin(0.5);
    document.setDefaultFont(font);
    document.setPlainText(text);
    return document.size().height();
}

// The height a chart needs to show its x axis's title and its legend whole, in the fonts it
// draws them in. Qt Charts gives the axis below the plot at most 40 % of the room left below
// the chart's title and cuts the axis title to "…" beyond that; the legend beside the plot
// leaves out the entries it has no room for. Neither grows the chart, and how large its fonts
// come out differs from the widgets' (under Wine at 192 dpi the charts' fonts are larger).
int neededChartHeight(const QChart &chart, const QAbstractAxis &xAxis)
{
    constexpr qreal kAxisShare = 0.4;
    // Qt Charts' room between tick labels and the plot, around the title, and its extra pixel.
    constexpr qreal kAxisPadding = 4 + 2 * 2 + 1;
    const qreal label = chartTextHeight(xAxis.labelsFont(), QStringLiteral("0"));
    const qreal axis = label + chartTextHeight(xAxis.titleFont(), xAxis.titleText()) + kAxisPadding;
    // The legend's entries one below the other, each its text's height and 3 pixels above and
    // below (the marker is smaller than the text). An entry is a series with a name, the plays
    // of a level: the others' markers are hidden, but a marker's isVisible() says nothing yet,
    // as the legend of a chart not shown is hidden itself, and the legend counted none.
    constexpr qreal kEntryPadding = 2 * 3;
    qreal legend = 0;
    for (const QLegendMarker *marker : chart.legend()->markers()) {
        if (!marker->label().isEmpty())
            legend += chartTextHeight(marker->font(), marker->label()) + kEntryPadding;
    }
    const qreal title = chartTextHeight(chart.titleFont(), chart.title());
    const QMargins margins = chart.margins();
    // Around the margins, the room the chart's layout keeps from its edges, which the style
    // gives it.
    qreal layoutLeft = 0;
    qreal layoutTop = 0;
    qreal layoutRight = 0;
    qreal layoutBottom = 0;
    chart.layout()->getContentsMargins(&layoutLeft, &layoutTop, &layoutRight, &layoutBottom);
    // A tick label's line to spare, for the chart's own spacing around its title and plot.
    return int(std::ceil(layoutTop + layoutBottom + margins.top() + margins.bottom() + title +
                         label + std::max(axis / kAxisShare, legend)));
}

// A chart made for a view, not yet in it: the height the view needs to show its texts whole,
// and whether its lines are drawn smooth.
struct MadeChart
{
    std::unique_ptr<QChart> chart;
    int neededHeight;
    bool smooth;
};

// A chart with one line per level with plays and, bolder and darker, its recent average.
MadeChart makeChart(const records::Trends &trends, Series plays, Series recent,
                    const ChartText &text, int columns)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(text.title);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));

    // By date, the moments of the saves (milliseconds since 1970) shown as the dates of this
    // computer's time zone; otherwise the lines.
    QValueAxis *lineAxis = nullptr;
    QDateTimeAxis *dateAxis = nullptr;
    QAbstractAxis *xAxis = nullptr;
    if (trends.byDate()) {
        dateAxis = new QDateTimeAxis;
        dateAxis->setTitleText(QStringLiteral("日付"));
        xAxis = dateAxis;
    } else {
        lineAxis = new QValueAxis;
        lineAxis->setTitleText(QStringLiteral("プレイ（記録ファイルの行）"));
        lineAxis->setLabelFormat(QStringLiteral("%d"));
        xAxis = lineAxis;
    }
    auto *yAxis = new QValueAxis;
    yAxis->setTitleText(text.valueName);
    yAxis->setLabelFormat(QStringLiteral("%d"));
    // Qt Charts cuts a label to "…" when its own estimate of the room falls short, which it
    // does under Wine at 192 dpi for every label of the x axis; the charts are sized to hold them.
    xAxis->setTruncateLabels(false);
    yAxis->setTruncateLabels(false);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    const double first = trends.firstX();
    const double last = std::max(trends.lastX(), first);
    // Half a play at least, so that a single line stands in the middle; by date half an hour.
    constexpr double kHalfHour = 30 * 60 * 1000.0;
    const double playPadding =
        std::max((last - first) * kPlayPadding, trends.byDate() ? kHalfHour : 0.5);
    const double left = first - playPadding;
    const double right = last + playPadding;
    bool smooth = true;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    auto add = [&](QLineSeries *series, const QString &name) {
        series->setObjectName(name);
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    };

    for (int level = 1; level <= records::kSkillLevels; ++level) {
        const records::LevelTrend &trend = trends.level(level);
        if (trend.plays == 0)
            continue;
        // The reduction keeps every column's extremes, so these are those of all plays.
        for (const QPointF &point : trend.*plays) {
            low = std::min(low, point.y());
            high = std::max(high, point.y());
        }

        const QColor colour = kLevelColours[level - 1];
        auto *played = new QLineSeries;
        played->setName(QStringLiteral("スキル%1").arg(level));
        played->setPen(QPen(colour, 1));
        // Every play a point while there are few enough to tell apart; a lone play, which has
        // no line, a large one.
        played->setPointsVisible((trend.*plays).size() == trend.plays &&
                                 trend.plays <= columns / 4);
        played->setMarkerSize(trend.plays == 1 ? kLonePlaySize : kPlaySize);
        played->replace(trend.*plays);
        smooth = smooth && (trend.*plays).size() <= columns / 4;
        add(played, QStringLiteral("plays%1").arg(level));

        auto *average = new QLineSeries;
        average->setPen(QPen(colour.darker(140), 3));
        average->replace(trend.*recent);
        add(average, QStringLiteral("recent%1").arg(level));
        chart->legend()->markers(average).first()->setVisible(false);
    }

    if (low > high) { // no plays
        low = 0;
        high = 1;
    }
    if (text.zeroLine) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
        auto *zero = new QLineSeries;
        zero->setPen(QPen(Qt::gray, 1, Qt::DashLine));
        zero->append(left, 0);
        zero->append(right, 0);
        add(zero, QStringLiteral("zero"));
        chart->legend()->markers(zero).first()->setVisible(false);
    }
    // Plays of one value stand in the middle of a span of their own size, or of 2 around 0.
    const double valuePadding =
        low == high ? std::max(std::fabs(low) / 2, 1.0) : (high - low) * kValuePadding;
    if (lineAxis) {
        lineAxis->setRange(left, right);
        // Ticks at round play numbers, whatever the number of lines.
        lineAxis->setTickType(QValueAxis::TicksDynamic);
        lineAxis->setTickAnchor(0);
        lineAxis->setTickInterval(roundStep((last - first) / 5));
    } else {
        dateAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(left)),
                           QDateTime::fromMSecsSinceEpoch(qint64(right)));
        // Days, or within two days their hours.
        constexpr double kTwoDays = 48 * 60 * 60 * 1000.0;
        dateAxis->setFormat(right - left > kTwoDays ? QStringLiteral("yyyy-MM-dd")
                                                    : QStringLiteral("MM-dd HH:mm"));
        dateAxis->setTickCount(5);
    }
    yAxis->setRange(low - valuePadding, high + valuePadding);
    // Round values at the ends, which only widens the span.
    yAxis->applyNiceNumbers();
    // Ticks at whole values: across a span of a few coins, or with no plays at all, the nice
    // numbers fall between them and would read 0, 0, 0, 1.
    yAxis->setTickType(QValueAxis::TicksDynamic);
    yAxis->setTickAnchor(0);
    yAxis->setTickInterval(roundStep((yAxis->max() - yAxis->min()) / (yAxis->tickCount() - 1)));

    const int needed = neededChartHeight(*chart, *xAxis);
    return {std::move(chart), needed, smooth};
}

// Shows the chart in the view, in place of the one before.
void setChart(QChartView *view, MadeChart made)
{
    // The view gives up the chart it was made with rather than deleting it.
    const std::unique_ptr<QChart> previous(view->chart());
    view->setChart(made.chart.release());
    // Smooth lines where there are few points; thousands of them draw several times faster
    // without, and are too dense for the difference to show.
    view->setRenderHint(QPainter::Antialiasing, made.smooth);
}

// Makes a table as high as its header and rows, so that it never scrolls: the window's contents
// scroll instead.
void fitToRows(QTableView *table)
{
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int r = 0; r < table->model()->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setFixedHeight(height);
}

// "読み込めなかった行: 3（最初は2行目）", or "読み込めなかった行: 1（5行目）" for a single line.
QString leftOutText(const records::Trends &trends)
{
    const QString count = QStringLiteral("読み込めなかった行: %1").arg(trends.leftOut());
    if (trends.leftOut() == 1)
        return count + QStringLiteral("（%1行目）").arg(trends.firstLeftOut());
    return count + QStringLiteral("（最初は%1行目）").arg(trends.firstLeftOut());
}

} // namespace

TrendWindow::TrendWindow(const QString &name, QWidget *parent)
    : QWidget(parent, Qt::Window | kTitleBarButtons), m_ui(new Ui::TrendWindow),
      m_items(new ItemPayoffModel(QStringLiteral("スキル"), this))
{
    platform::askDrawingFont(this);
    m_ui->setupUi(this);
    m_ui->itemTable->setModel(m_items);
    // Which plays, and against what: a row above the charts.
    m_periodChooser = new PeriodChooser(this);
    m_periodChooser->setObjectName(QStringLiteral("periodChooser"));
    m_xAxisChoice = new QComboBox(this);
    m_xAxisChoice->setObjectName(QStringLiteral("xAxisChoice"));
    m_xAxisChoice->setAccessibleName(QStringLiteral("横軸"));
    m_xAxisChoice->addItems({QStringLiteral("記録の行"), QStringLiteral("日付")});
    auto *xAxisLabel = new QLabel(QStringLiteral("横軸(&X):"), this);
    xAxisLabel->setBuddy(m_xAxisChoice);
    m_viewLabel = new QLabel(this);
    m_viewLabel->setObjectName(QStringLiteral("viewLabel"));
    // On a line of its own below the choices, and wrapped: beside them, on a small screen where
    // the choices alone take the window's width, its text widened the window past the screen.
    m_viewLabel->setWordWrap(true);
    m_viewLabel->setVisible(false);
    auto *viewRow = new QHBoxLayout;
    viewRow->addWidget(m_periodChooser);
    viewRow->addSpacing(12);
    viewRow->addWidget(xAxisLabel);
    viewRow->addWidget(m_xAxisChoice);
    viewRow->addStretch(1);
    m_ui->layout->insertLayout(0, viewRow);
    m_ui->layout->insertWidget(1, m_viewLabel);
    connect(m_periodChooser, &PeriodChooser::periodChanged, this,
            [this] { emit viewChanged(view()); });
    connect(m_xAxisChoice, &QComboBox::currentIndexChanged, this,
            [this] { emit viewChanged(view()); });
    QStringList headers;
    for (const records::FigureColumn &column : records::kFigureColumns)
        headers.append(column.headerText());
    m_ui->table->setColumnCount(int(headers.size()));
    m_ui->table->setHorizontalHeaderLabels(headers);
    // A window beside the main one: closing the main window ends the program all the same.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("推移 - ") + name);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The charts are as large as their texts need in the fonts they are drawn in: where fonts
    // come out large for the screen's pixels (Wine at 192 dpi), charts of the designed size cut
    // their axis titles and tick labels to "…". What does not fit the window scrolls.
    const int line = fontMetrics().height();
    for (QWidget *chart :
         {static_cast<QWidget *>(m_ui->scoreChart), static_cast<QWidget *>(m_ui->coinChart)})
        chart->setMinimumSize(chart->minimumSize().expandedTo(QSize(24 * line, 13 * line)));
    // Unlike the program's designed windows, Esc closes it, as nothing in it can be lost.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    m_ui->closeButton->setFocus();
}

TrendWindow::~TrendWindow() = default;

records::TrendView TrendWindow::view() const
{
    return {m_periodChooser->period(), m_xAxisChoice->currentIndex() == 1, true};
}

void TrendWindow::showTrends(const records::Trends &trends, const QString &itemFailure)
{
    const int columns = chartColumns(this);
    MadeChart score = makeChart(
        trends, &records::LevelTrend::scores, &records::LevelTrend::recentScores,
        {QStringLiteral("スコア（太線: 直近10回の平均）"), QStringLiteral("スコア"), false},
        columns);
    MadeChart coin = makeChart(
        trends, &records::LevelTrend::coins, &records::LevelTrend::recentCoins,
        {QStringLiteral("コイン（太線: 直近10回の平均）"), QStringLiteral("コイン"), true},
        columns);
    for (const auto &[view, made] :
         {std::pair(m_ui->scoreChart, &score), std::pair(m_ui->coinChart, &coin)})
        view->setMinimumHeight(std::max(view->minimumHeight(), made->neededHeight));
    fillTable(trends);
    fillItems(trends, itemFailure);

    m_ui->emptyLabel->setVisible(!trends.hasPlays());
    m_ui->leftOutLabel->setText(trends.leftOut() > 0 ? leftOutText(trends) : QString());
    m_ui->leftOutLabel->setVisible(trends.leftOut() > 0);

    // Which plays the window shows: the period, and by date how many have no date.
    QStringList says;
    const records::Period period = m_periodChooser->period();
    if (!period.isAll())
        says.append(QStringLiteral("期間: %1").arg(period.label()));
    if (trends.byDate() && trends.undated() > 0)
        says.append(QStringLiteral("日付のないプレイ %1回はグラフに含まれていません")
                        .arg(trends.undated()));
    m_viewLabel->setText(says.join(QStringLiteral("　")));
    m_viewLabel->setVisible(!says.isEmpty());

    // A chart lays out every point again each time its size changes, which costs as much as
    // drawing them. Before the window is first shown, its layout is made now, as showing it
    // would make it, so that the charts go into views of the size they are shown at.
    if (!isVisible()) {
        layout()->activate();
        // The scroll area sizes what it holds when asked to.
        m_ui->scrollArea->setWidgetResizable(true);
        m_ui->contents->layout()->activate();
    }
    setChart(m_ui->scoreChart, std::move(score));
    setChart(m_ui->coinChart, std::move(coin));
}

int TrendWindow::chartColumns(const QWidget *over)
{
    // The widest a chart can get is the screen's width, so a reduction to that many columns is
    // never coarser than a pixel, however the window is sized.
    const QScreen *screen = over->screen();
    return std::max(screen ? screen->availableGeometry().width() : 0, 640);
}

void TrendWindow::fillTable(const records::Trends &trends)
{
    const QList<records::TrendRow> &rows = trends.table();
    QTableWidget *table = m_ui->table;
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const records::TrendRow &row = rows[r];
        table->setVerticalHeaderItem(
            r, new QTableWidgetItem(QStringLiteral("スキル%1").arg(row.level)));
        for (int c = 0; c < int(row.texts.size()); ++c) {
            auto *item = new QTableWidgetItem(row.texts[std::size_t(c)]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    // As high as its rows, the charts take the rest.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fitToRows(table);
    table->setVisible(!rows.isEmpty());
}

void TrendWindow::fillItems(const records::Trends &trends, const QString &failure)
{
    m_items->setRows(failure.isEmpty() ? ItemPayoffModel::levelRows(trends.payoff())
                                       : std::vector<ItemPayoffModel::Row>());
    QTableView *table = m_ui->itemTable;
    // Shown only where there is something to say, so that a character whose plays have no
    // journal entry (those of the Windows original) has the window it always had: only plays
    // with an entry say which items they used.
    const bool rows = m_items->rowCount() > 0;
    m_ui->itemsTitle->setVisible(rows);
    m_ui->itemsLabel->setText(
        failure.isEmpty()
            ? QString()
            : QStringLiteral("アイテムごとのコインを表示できません: %1").arg(failure));
    m_ui->itemsLabel->setVisible(!failure.isEmpty());
    // As high as its rows, like the table above, and as wide as every text: where the window
    // is narrower (a small screen at 200 %), its contents scroll sideways, never the table,
    // whose scroll bar would hide its last row.
    table->horizontalHeader()->setStretchLastSection(false);
    table->resizeColumnsToContents();
    table->setMinimumWidth(table->horizontalHeader()->length() + 2 * table->frameWidth());
    table->horizontalHeader()->setStretchLastSection(true);
    fitToRows(table);
    table->setVisible(rows);
}
