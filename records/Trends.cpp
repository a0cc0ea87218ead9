// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Trends.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace records {

ColumnReducer::ColumnReducer(double first, double last, int columns)
    : m_first(first), m_columns(std::max(columns, 1)), m_limit(2 * qsizetype(m_columns) + 2)
{
    m_scale = last > first ? m_columns / (last - first) : 0;
}

const ColumnReducer::Kept &ColumnReducer::appendColumnExtremes(QList<QPointF> &points) const
{
    const Kept &a = m_low.index <= m_high.index ? m_low : m_high;
    const Kept &b = m_low.index <= m_high.index ? m_high : m_low;
    // The first point is in already.
    if (a.index != 0)
        points.append(a.point);
    if (b.index != a.index && b.index != 0)
        points.append(b.point);
    return b;
}

void ColumnReducer::flushColumn()
{
    if (m_column >= 0)
        appendColumnExtremes(m_reduced);
}

QList<QPointF> ColumnReducer::points() const
{
    if (m_count <= m_limit)
        return m_all;
    QList<QPointF> reduced = m_reduced;
    // The last column's extremes, then the last point unless it is one of them.
    const Kept &b = appendColumnExtremes(reduced);
    if (b.index != m_last.index)
        reduced.append(m_last.point);
    return reduced;
}

namespace {

struct LevelReading
{
    LevelReading(double first, double last, int columns)
        : scores(first, last, columns), coins(first, last, columns),
          recentScores(first, last, columns), recentCoins(first, last, columns)
    {
    }

    LevelFigures figures;
    ColumnReducer scores, coins, recentScores, recentCoins;
};

} // namespace

Trends::Trends(const platform::LineList &records, int columns)
{
    const QString decimalPoint = QLocale().decimalPoint();
    m_lineCount = records.count();
    const double first = 1;
    const double last = double(std::max<qsizetype>(m_lineCount, 1));
    std::array<std::optional<LevelReading>, kSkillLevels> readings;

    const LeftOutLines skipped =
        forEachPlay(records, decimalPoint, [&](int level, double score, double coins, qsizetype i) {
            std::optional<LevelReading> &reading = readings[level - 1];
            if (!reading)
                reading.emplace(first, last, columns);
            const double x = double(i + 1);
            LevelFigures &figures = reading->figures;
            figures.add(score, coins);
            reading->scores.add(QPointF(x, score));
            reading->coins.add(QPointF(x, coins));
            reading->recentScores.add(QPointF(x, figures.recentScoreSum() / figures.recentPlays()));
            reading->recentCoins.add(QPointF(x, figures.recentCoinSum() / figures.recentPlays()));
        });
    m_leftOut = skipped.count;
    m_firstLeftOut = skipped.first;

    for (int level = 1; level <= kSkillLevels; ++level) {
        const std::optional<LevelReading> &reading = readings[level - 1];
        if (!reading)
            continue;
        LevelTrend &trend = m_levels[level - 1];
        trend.plays = reading->figures.plays();
        trend.scores = reading->scores.points();
        trend.coins = reading->coins.points();
        trend.recentScores = reading->recentScores.points();
        trend.recentCoins = reading->recentCoins.points();
        m_table.append(reading->figures.row(level));
    }
}

Trends readTrends(const QString &recordFile, int columns)
{
    // The lines go once the figures are made.
    platform::LineList lines;
    lines.loadFromFile(recordFile);
    return Trends(lines, columns);
}

} // namespace records
