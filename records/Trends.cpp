#include "Trends.h"

#include "Convert.h"
#include "RecordFields.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace records {

Trends::Trends(const platform::LineList &records)
{
    const QString decimalPoint = QLocale().decimalPoint();
    m_lineCount = records.count();
    records.forEachLine([&](QStringView line, qsizetype i) {
        const RecordFields fields = recordFields(line);
        std::int32_t level = 0;
        double score = 0;
        double coins = 0;
        if (!platform::tryStrToInt(fields.level, level) || level < 1 || level > kSkillLevels ||
            !platform::tryStrToFloat(fields.score, decimalPoint, score) ||
            !platform::tryStrToFloat(fields.coins, decimalPoint, coins)) {
            ++m_leftOut;
            return true;
        }
        LevelPlays &plays = m_levels[level - 1];
        plays.numbers.push_back(double(i + 1));
        plays.scores.push_back(score);
        plays.coins.push_back(coins);
        return true;
    });
}

QList<TrendRow> Trends::table() const
{
    QList<TrendRow> rows;
    for (int level = 1; level <= kSkillLevels; ++level) {
        const LevelPlays &plays = m_levels[level - 1];
        const qsizetype count = plays.count();
        if (count == 0)
            continue;
        // Added in record order, as the summary adds them.
        double scoreSum = 0;
        double coinSum = 0;
        for (qsizetype i = 0; i < count; ++i) {
            scoreSum += plays.scores[i];
            coinSum += plays.coins[i];
        }
        const qsizetype recent = std::min<qsizetype>(count, kRecentPlays);
        double recentSum = 0;
        for (qsizetype i = count - recent; i < count; ++i)
            recentSum += plays.scores[i];

        TrendRow row;
        row.level = level;
        row.plays = QString::number(count);
        row.averageScore = roundedAverageText(scoreSum, count);
        row.bestScore =
            plainNumberText(*std::max_element(plays.scores.begin(), plays.scores.end()));
        row.recentAverage = roundedAverageText(recentSum, recent);
        row.averageCoins = roundedAverageText(coinSum, count);
        row.coinTotal = plainNumberText(coinSum);
        rows.append(row);
    }
    return rows;
}

std::vector<double> recentAverages(const std::vector<double> &values)
{
    // Each average is summed afresh, oldest first, as the table sums the latest plays, so the
    // last point and the table's recent average are the same number.
    std::vector<double> averages(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t from = i + 1 >= kRecentPlays ? i + 1 - kRecentPlays : 0;
        double sum = 0;
        for (std::size_t j = from; j <= i; ++j)
            sum += values[j];
        averages[i] = sum / double(i + 1 - from);
    }
    return averages;
}

QList<QPointF> reduceToColumns(const std::vector<double> &xs, const std::vector<double> &ys,
                               double first, double last, int columns)
{
    Q_ASSERT(xs.size() == ys.size());
    const qsizetype n = qsizetype(xs.size());
    columns = std::max(columns, 1);
    QList<QPointF> points;
    if (n <= 2 * qsizetype(columns) + 2) {
        points.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            points.append(QPointF(xs[i], ys[i]));
        return points;
    }

    points.reserve(2 * columns + 2);
    points.append(QPointF(xs[0], ys[0]));
    const double scale = last > first ? columns / (last - first) : 0;
    auto columnOf = [&](double x) {
        return std::clamp(static_cast<int>((x - first) * scale), 0, columns - 1);
    };
    // The lowest and the highest point of the column being walked, as indexes.
    int column = columnOf(xs[1]);
    qsizetype low = 1;
    qsizetype high = 1;
    auto flush = [&] {
        const qsizetype a = std::min(low, high);
        const qsizetype b = std::max(low, high);
        points.append(QPointF(xs[a], ys[a]));
        if (b != a)
            points.append(QPointF(xs[b], ys[b]));
    };
    for (qsizetype i = 2; i < n - 1; ++i) {
        const int c = columnOf(xs[i]);
        if (c != column) {
            flush();
            column = c;
            low = high = i;
            continue;
        }
        if (ys[i] < ys[low])
            low = i;
        if (ys[i] > ys[high])
            high = i;
    }
    flush();
    points.append(QPointF(xs[n - 1], ys[n - 1]));
    return points;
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
