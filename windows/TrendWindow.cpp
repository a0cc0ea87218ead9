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

namespace {

// Six colours that stay apart for most kinds of colour vision (Okabe and Ito).
const std::array<QColor, records::kSkillLevels> kLevelColours{
    QColor(0x00, 0x72, 0xB2), QColor(0xE6, 0x9F, 0x00), QColor(0x00, 0x9E, 0x73),
    QColor(0xCC, 0x79, 0xA7), QColor(0x56, 0xB4, 0xE9), QColor(0xD5, 0x5E, 0x00)};

using Values = std::vector<double> records::LevelPlays::*;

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
// average. A play series with more points than the chart has pixel columns is reduced: the
// widest the chart can get is the screen's width, so the reduction is never coarser than a
// pixel.
void fillChart(QChartView *view, const records::Trends &trends, Values values,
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
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    auto add = [&](QLineSeries *series, const QString &name) {
        series->setObjectName(name);
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    };

    for (int level = 1; level <= records::kSkillLevels; ++level) {
        const records::LevelPlays &plays = trends.level(level);
        if (plays.count() == 0)
            continue;
        const std::vector<double> &ys = plays.*values;
        const auto [lowest, highest] = std::minmax_element(ys.begin(), ys.end());
        low = std::min(low, *lowest);
        high = std::max(high, *highest);

        const QColor colour = kLevelColours[level - 1];
        auto *played = new QLineSeries;
        played->setName(QStringLiteral("スキル%1").arg(level));
        QPen thin(colour, 1);
        played->setPen(thin);
        const QList<QPointF> points =
            records::reduceToColumns(plays.numbers, ys, first, last, columns);
        // Every play a point while there are few enough to tell apart.
        played->setPointsVisible(points.size() == plays.count() && points.size() <= columns / 4);
        played->setMarkerSize(3);
        played->replace(points);
        add(played, QStringLiteral("plays%1").arg(level));

        auto *recent = new QLineSeries;
        recent->setPen(QPen(colour.darker(140), 3));
        recent->replace(records::reduceToColumns(plays.numbers, records::recentAverages(ys), first,
                                                 last, columns));
        add(recent, QStringLiteral("recent%1").arg(level));
        chart->legend()->markers(recent).first()->setVisible(false);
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

    view->setChart(chart);
    view->setRenderHint(QPainter::Antialiasing);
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

    const QScreen *shown = parent ? parent->screen() : screen();
    const int columns = std::max(shown ? shown->availableGeometry().width() : 0, 640);
    fillChart(m_ui->scoreChart, trends, &records::LevelPlays::scores,
              {QStringLiteral("スコア（太線: 直近10回の平均）"), QStringLiteral("スコア"), false},
              columns);
    fillChart(m_ui->coinChart, trends, &records::LevelPlays::coins,
              {QStringLiteral("コイン（太線: 直近10回の平均）"), QStringLiteral("コイン"), true},
              columns);
    fillTable(trends);

    m_ui->emptyLabel->setVisible(!trends.hasPlays());
    m_ui->leftOutLabel->setText(QStringLiteral("読み込めなかった行: %1").arg(trends.leftOut()));
    m_ui->leftOutLabel->setVisible(trends.leftOut() > 0);
    m_ui->closeButton->setFocus();
}

TrendWindow::~TrendWindow() = default;

void TrendWindow::fillTable(const records::Trends &trends)
{
    const QList<records::TrendRow> rows = trends.table();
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
