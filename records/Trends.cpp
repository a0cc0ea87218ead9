#include "Trends.h"

#include "Convert.h"
#include "RecordFields.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    QList<QPointF> points = m_reduced;
    // The last column's extremes, then the last point unless it is one of them.
    const Kept &b = appendColumnExtremes(points);
    if (b.index != m_last.index)
        points.append(m_last.point);
    return points;
}

QList<QPointF> reduceToColumns(const std::vector<double> &xs, const std::vector<double> &ys,
                               double first, double last, int columns)
{
    Q_ASSERT(xs.size() == ys.size());
    ColumnReducer reducer(first, last, columns);
    for (std::size_t i = 0; i < xs.size(); ++i)
        reducer.add(QPointF(xs[i], ys[i]));
    return reducer.points();
}

namespace {

// The latest plays of a level, oldest first, for the recent averages.
class RecentPlays
{
public:
    void add(double score, double coins)
    {
        m_scores[m_next] = score;
        m_coins[m_next] = coins;
        m_next = (m_next + 1) % kRecentPlays;
        m_size = std::min(m_size + 1, kRecentPlays);
    }
    int size() const { return m_size; }
    // Summed afresh, oldest first, so the last point of a chart and the table's recent
    // average are the same number.
    double scoreSum() const { return sum(m_scores); }
    double coinSum() const { return sum(m_coins); }

private:
    double sum(const std::array<double, kRecentPlays> &values) const
    {
        double total = 0;
        for (int i = 0; i < m_size; ++i)
            total += values[(m_next - m_size + i + kRecentPlays) % kRecentPlays];
        return total;
    }

    std::array<double, kRecentPlays> m_scores{};
    std::array<double, kRecentPlays> m_coins{};
    int m_next = 0;
    int m_size = 0;
};

struct LevelReading
{
    LevelReading(double first, double last, int columns)
        : scores(first, last, columns), coins(first, last, columns),
          recentScores(first, last, columns), recentCoins(first, last, columns)
    {
    }

    qsizetype plays = 0;
    double scoreSum = 0;
    double coinSum = 0;
    double best = 0;
    RecentPlays recent;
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

    records.forEachLine([&](QStringView line, qsizetype i) {
        const RecordFields fields = recordFields(line);
        std::int32_t level = 0;
        double score = 0;
        double coins = 0;
        if (!platform::tryStrToInt(fields.level, level) || level < 1 || level > kSkillLevels ||
            !platform::tryStrToFloat(fields.score, decimalPoint, score) ||
            !platform::tryStrToFloat(fields.coins, decimalPoint, coins)) {
            if (m_leftOut++ == 0)
                m_firstLeftOut = i + 1;
            return true;
        }
        std::optional<LevelReading> &reading = readings[level - 1];
        if (!reading)
            reading.emplace(first, last, columns);
        const double x = double(i + 1);
        // Added in record order, as the summary adds them.
        reading->scoreSum += score;
        reading->coinSum += coins;
        reading->best = reading->plays == 0 ? score : std::max(reading->best, score);
        ++reading->plays;
        reading->recent.add(score, coins);
        reading->scores.add(QPointF(x, score));
        reading->coins.add(QPointF(x, coins));
        reading->recentScores.add(QPointF(x, reading->recent.scoreSum() / reading->recent.size()));
        reading->recentCoins.add(QPointF(x, reading->recent.coinSum() / reading->recent.size()));
        return true;
    });

    for (int level = 1; level <= kSkillLevels; ++level) {
        const std::optional<LevelReading> &reading = readings[level - 1];
        if (!reading)
            continue;
        LevelTrend &trend = m_levels[level - 1];
        trend.plays = reading->plays;
        trend.scores = reading->scores.points();
        trend.coins = reading->coins.points();
        trend.recentScores = reading->recentScores.points();
        trend.recentCoins = reading->recentCoins.points();

        TrendRow row;
        row.level = level;
        row.plays = QString::number(reading->plays);
        row.averageScore = roundedAverageText(reading->scoreSum, reading->plays);
        row.bestScore = plainNumberText(reading->best);
        row.recentAverage = roundedAverageText(reading->recent.scoreSum(), reading->recent.size());
        row.averageCoins = roundedAverageText(reading->coinSum, reading->plays);
        row.coinTotal = plainNumberText(reading->coinSum);
        m_table.append(row);
    }
}

QString plainNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // never "-0"
    if (std::nearbyint(value) == value && std::fabs(value) < 9.2e18)
        return QString::number(static_cast<std::int64_t>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace records
