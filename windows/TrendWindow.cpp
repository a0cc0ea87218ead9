#include "TrendWindow.h"
#include "ui_TrendWindow.h"

#include "Trends.h"

#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScreen>
#include <QValueAxis>

#include <algorithm>
#include <array>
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

// Fills a chart with one line per level with plays and, bolder and darker, its recent
// average.
void fillChart(QChartView *view, const records::Trends &trends, Series plays, Series recent,
               const ChartText &text, int columns)
{
    auto *chart = new QChart;
    chart->setTitle(text.title);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setMargins(QMargins(4, 4, 4, 4));

    auto *xAxis = new QValueAxis;
    xAxis->setTitleText(QStringLiteral("プレイ（記録ファイルの行）"));
    xAxis->setLabelFormat(QStringLiteral("%d"));
    auto *yAxis = new QValueAxis;
    yAxis->setTitleText(text.valueName);
    yAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    const double first = 1;
    const double last = std::max<double>(trends.lineCount(), 2);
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
        // Every play a point while there are few enough to tell apart.
        played->setPointsVisible((trend.*plays).size() == trend.plays &&
                                 trend.plays <= columns / 4);
        played->setMarkerSize(3);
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
        zero->append(first, 0);
        zero->append(last, 0);
        add(zero, QStringLiteral("zero"));
        chart->legend()->markers(zero).first()->setVisible(false);
    }
    if (low == high) {
        low -= 1;
        high += 1;
    }
    xAxis->setRange(first, last);
    // Ticks at round play numbers, whatever the number of lines.
    xAxis->setTickType(QValueAxis::TicksDynamic);
    xAxis->setTickAnchor(0);
    xAxis->setTickInterval(roundStep((last - first) / 5));
    yAxis->setRange(low, high);
    yAxis->applyNiceNumbers();

    // The view gives up the chart it was made with rather than deleting it.
    const std::unique_ptr<QChart> previous(view->chart());
    view->setChart(chart);
    // Smooth lines where there are few points; thousands of them draw several times faster
    // without, and are too dense for the difference to show.
    view->setRenderHint(QPainter::Antialiasing, smooth);
}

} // namespace

TrendWindow::TrendWindow(const QString &name, const records::Trends &trends, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::TrendWindow)
{
    m_ui->setupUi(this);
    // Resizable with minimize and maximize buttons; unlike the program's designed windows, Esc
    // closes it, as nothing in it can be lost.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("推移 - ") + name);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);

    const int columns = chartColumns(parent ? parent : this);
    fillChart(m_ui->scoreChart, trends, &records::LevelTrend::scores,
              &records::LevelTrend::recentScores,
              {QStringLiteral("スコア（太線: 直近10回の平均）"), QStringLiteral("スコア"), false},
              columns);
    fillChart(m_ui->coinChart, trends, &records::LevelTrend::coins,
              &records::LevelTrend::recentCoins,
              {QStringLiteral("コイン（太線: 直近10回の平均）"), QStringLiteral("コイン"), true},
              columns);
    fillTable(trends);

    m_ui->emptyLabel->setVisible(!trends.hasPlays());
    m_ui->leftOutLabel->setText(QStringLiteral("読み込めなかった行: %1").arg(trends.leftOut()));
    m_ui->leftOutLabel->setVisible(trends.leftOut() > 0);
    m_ui->closeButton->setFocus();
}

TrendWindow::~TrendWindow() = default;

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
        const QString cells[] = {row.plays,         row.averageScore, row.bestScore,
                                 row.recentAverage, row.averageCoins, row.coinTotal};
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    // As high as its rows, the charts take the rest.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    table->setFixedHeight(height);
    table->setVisible(!rows.isEmpty());
}
