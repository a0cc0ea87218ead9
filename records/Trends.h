// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "records/ItemPayoff.h"
#include "records/Journal.h"
#include "records/LevelFigures.h"
#include "records/Period.h"
#include "records/PlayDates.h"
#include "records/SkillSummary.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace records {

// Thins a series, given point by point with ascending x, to what a chart spanning x from first
// to last over `columns` pixel columns can show: the first and the last point and, in each
// column, the point with the lowest and the one with the highest y, in their order, so peaks
// stay visible however many points fall into a column. That is at most two points per column
// and two more; a series with no more points than that comes back whole.
class ColumnReducer
{
public:
    ColumnReducer(double first, double last, int columns);

    // Inline: it runs four times for each of a million plays.
    void add(QPointF point) { add(point, columnOf(point.x())); }
    // The pixel column of x, the same for every reducer of the same span and columns.
    int columnOf(double x) const
    {
        return std::clamp(static_cast<int>((x - m_first) * m_scale), 0, m_columns - 1);
    }
    // A point whose column columnOf gave, by this reducer or by one of the same span and columns:
    // the series of one level share their x.
    void add(QPointF point, int column)
    {
        const qsizetype index = m_count++;
        if (index < m_limit)
            m_all.append(point);
        else if (index == m_limit)
            m_all.clear(); // too many to keep whole

        if (index == 0)
            m_reduced.append(point);
        if (column != m_column) {
            flushColumn();
            m_column = column;
            m_low = m_high = {point, index};
        } else if (point.y() < m_low.point.y()) {
            m_low = {point, index};
        } else if (point.y() > m_high.point.y()) {
            m_high = {point, index};
        }
        m_last = {point, index};
    }
    QList<QPointF> points() const;

private:
    struct Kept
    {
        QPointF point;
        qsizetype index = -1;
    };
    // Appends the current column's lowest and highest points in their order, leaving out the
    // first point, which is in already; returns the later of the two.
    const Kept &appendColumnExtremes(QList<QPointF> &points) const;
    void flushColumn();

    double m_first;
    double m_scale;
    int m_columns;
    qsizetype m_limit;
    qsizetype m_count = 0;
    QList<QPointF> m_all;     // every point, while there are no more than the limit
    QList<QPointF> m_reduced; // the first point and the extremes of the columns left behind
    int m_column = -1;
    Kept m_low;
    Kept m_high;
    Kept m_last;
};

// One row of the trends table.
using TrendRow = LevelRow;

// The charts' series of one skill level. A play's x is its line in the record file, counted
// from 1, so lines left out leave gaps; the recent average at a play is that of the play and
// the ones of its level before it, kRecentPlays at most.
struct LevelTrend
{
    qsizetype plays = 0;
    QList<QPointF> scores;
    QList<QPointF> coins;
    QList<QPointF> recentScores;
    QList<QPointF> recentCoins;
};

// A character's plays per skill level, read from its record lines by the summary's rules: the
// same fields, the same conversions, the same sums. Where the summary stops at a line it
// cannot read, the trends leave that line out and count it: a line whose score, coins or
// level is not a number, or whose level is not 1 to 6. The series are reduced for charts of
// `columns` pixel columns as they are read, so a million plays are never held: the plays to
// each column's extremes, the recent averages, whose line is three pixels wide, to those of
// each two columns.
// What a trends window shows: the plays of a period, each at its line in the record file or at
// the moment of its save; with itemPayoff, what the items earn as well. Only these other than
// their defaults need the journal.
struct TrendView
{
    Period period = Period::all();
    bool byDate = false;
    bool itemPayoff = false;

    bool needsJournal() const { return byDate || itemPayoff || !period.isAll(); }
    friend bool operator==(const TrendView &, const TrendView &) = default;
};

class Trends
{
public:
    Trends(const platform::LineList &records, int columns);
    // The plays the view's period counts, by their stamps (stamps[i] for line i, as stampPlays
    // gives them). By date, a play's x is the moment of its save in milliseconds since 1970 UTC
    // and the charts take the dated plays in the order of those moments, each level's recent
    // average too; the plays without a date are left out of the charts (undated() counts
    // them), while the table keeps every play the period counts, in the order of the lines.
    Trends(const platform::LineList &records, int columns, const TrendView &view,
           const std::vector<std::optional<PlayStamp>> &stamps);
    // The same by line (not view.byDate), from each line's date and ticks (marks[i] for line i,
    // as playMarks gives them), which is all a view by line needs of the journal.
    Trends(const platform::LineList &records, int columns, const TrendView &view,
           const std::vector<PlayMark> &marks);

    const LevelTrend &level(int level) const { return m_levels[level - 1]; } // 1 to 6
    qsizetype lineCount() const { return m_lineCount; }
    qsizetype leftOut() const { return m_leftOut; }
    // The line number (from 1) of the first line left out; 0 when none was.
    qsizetype firstLeftOut() const { return m_firstLeftOut; }
    bool hasPlays() const { return m_counted > 0; }
    // The span of the charts' x: the lines 1 to lineCount(), or by date the first and the last
    // dated play's moment.
    double firstX() const { return m_firstX; }
    double lastX() const { return m_lastX; }
    bool byDate() const { return m_byDate; }
    // By date, the plays the period counts that have no date and so stay out of the charts.
    qsizetype undated() const { return m_undated; }

    // One row per level with plays, in level order. The averages are rounded as the summary
    // rounds them, from sums added in the same order, so both show the same figures.
    const QList<TrendRow> &table() const { return m_table; }

    // What the items earn at each level over the plays the period counts that have a stamp,
    // added in the same pass as the table: the all-characters figures' rules, the same sums.
    // All zeros without stamps.
    const ItemPayoff &payoff() const { return m_payoff; }

private:
    // The series and the table from what the reading gathered.
    template <typename Readings>
    void finish(const Readings &readings,
                const std::array<std::optional<LevelFigures>, kSkillLevels> &table,
                const LeftOutLines &skipped);

    std::array<LevelTrend, kSkillLevels> m_levels;
    QList<TrendRow> m_table;
    ItemPayoff m_payoff;
    qsizetype m_lineCount = 0;
    qsizetype m_leftOut = 0;
    qsizetype m_firstLeftOut = 0;
    qsizetype m_counted = 0;
    qsizetype m_undated = 0;
    double m_firstX = 1;
    double m_lastX = 1;
    bool m_byDate = false;
};

// The trends of the record file at that path, read afresh, for charts of `columns` pixel columns.
// Throws platform::FileFailure naming the file when it cannot be read. The journal is read only
// for a view that needs it; one that cannot be read throws platform::FileFailure naming it.
Trends readTrends(const QString &recordFile, int columns, const TrendView &view = {});

} // namespace records
