#pragma once

#include "LineList.h"
#include "SkillSummary.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <vector>

namespace records {

// How many of a level's latest plays the recent average takes.
constexpr int kRecentPlays = 10;

// The plays of one skill level, in record order. A play's number is its line in the record
// file, counted from 1, so lines left out leave gaps.
struct LevelPlays
{
    std::vector<double> numbers;
    std::vector<double> scores;
    std::vector<double> coins;

    qsizetype count() const { return qsizetype(numbers.size()); }
};

// One row of the trends table, each figure as the window shows it.
struct TrendRow
{
    int level = 0;
    QString plays;
    QString averageScore;
    QString bestScore;
    QString recentAverage;
    QString averageCoins;
    QString coinTotal;
};

// A character's plays per skill level, read from its record lines by the summary's rules: the
// same fields, the same conversions, the same sums. Where the summary stops at a line it
// cannot read, the trends leave that line out and count it: a line whose score, coins or
// level is not a number, or whose level is not 1 to 6.
class Trends
{
public:
    explicit Trends(const platform::LineList &records);

    const LevelPlays &level(int level) const { return m_levels[level - 1]; } // 1 to 6
    qsizetype lineCount() const { return m_lineCount; }
    qsizetype leftOut() const { return m_leftOut; }
    bool hasPlays() const { return m_lineCount > m_leftOut; }

    // One row per level with plays, in level order. The averages are rounded as the summary
    // rounds them, from sums added in the same order, so both show the same figures.
    QList<TrendRow> table() const;

private:
    std::array<LevelPlays, kSkillLevels> m_levels;
    qsizetype m_lineCount = 0;
    qsizetype m_leftOut = 0;
};

// At each position, the average of the value there and the ones before it, at most
// kRecentPlays in all (fewer at the start).
std::vector<double> recentAverages(const std::vector<double> &values);

// The points (xs[i], ys[i]) to draw when x from first to last spans `columns` pixel columns
// and xs ascends. Up to two points per column and two more, they are the first and the last
// point and, in each column, the point with the lowest and the one with the highest y, in
// their order, so peaks stay visible however many points fall into a column. Series with no
// more points than that bound come back whole.
QList<QPointF> reduceToColumns(const std::vector<double> &xs, const std::vector<double> &ys,
                               double first, double last, int columns);

// A number in plain decimal digits: an integer without a fraction, otherwise the shortest
// digits that read back as the same value; never "-0".
QString plainNumberText(double value);

} // namespace records
