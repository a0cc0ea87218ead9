// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "records/ItemPayoff.h"
#include "records/Journal.h"
#include "records/LevelFigures.h"
#include "records/Period.h"
#include "records/PlayDates.h"
#include "records/PlaysInParts.h"
#include "records/SkillSummary.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace records {

// Thins series that share their x, given point by point with ascending x, to what a chart
// spanning x from first to last over `columns` pixel columns can show: for each series the first
// and the last point and, in each column, the point with the lowest and the one with the highest
// y, in their order, so peaks stay visible however many points fall into a column. That is at
// most two points per column and two more; a series with no more points than that comes back
// whole. The series of one level share their x and so their columns, and are reduced together:
// the count, the column and the last x are kept once for all of them.
//
// Y is what a series holds at a point: value() the y drawn, and where keyed(y), a key() that
// orders such points as their y does, which may be had without making the y (a level's recent
// averages compare their sums rather than divide at every play).
template <typename Y, int N> class SeriesColumns
{
public:
    SeriesColumns(double first, double last, int columns)
        : m_first(first), m_columns(std::max(columns, 1)), m_limit(2 * qsizetype(m_columns) + 2)
    {
        m_scale = last > first ? m_columns / (last - first) : 0;
    }

    // The pixel column of x, the same for every reducer of the same span and columns.
    int columnOf(double x) const
    {
        return std::clamp(static_cast<int>((x - m_first) * m_scale), 0, m_columns - 1);
    }
    // A point of each series at x, whose column columnOf gave, by this reducer or by one of the
    // same span and columns. Inline: it runs twice for each of a million plays.
    void add(double x, int column, const std::array<Y, N> &ys)
    {
        const qsizetype index = m_count++;
        if (index <= m_limit) [[unlikely]]
            keepEarly(x, ys, index);
        if (column != m_column) {
            flushColumn();
            m_column = column;
            for (int s = 0; s < N; ++s) {
                m_low[s] = m_high[s] = {x, ys[s], index};
                m_keyed[s] = Y::keyed(ys[s]);
            }
        } else {
            for (int s = 0; s < N; ++s) {
                // By the keys while every point of the column so far has one.
                const bool keyed = m_keyed[s] && Y::keyed(ys[s]);
                m_keyed[s] = keyed;
                if (keyed ? ys[s].key() < m_low[s].y.key() : ys[s].value() < m_low[s].y.value())
                    m_low[s] = {x, ys[s], index};
                else if (keyed ? m_high[s].y.key() < ys[s].key()
                               : m_high[s].y.value() < ys[s].value())
                    m_high[s] = {x, ys[s], index};
            }
        }
        m_lastX = x;
        m_lastIndex = index;
        m_lastYs = ys;
    }

    // The points of series s.
    QList<QPointF> points(int s) const
    {
        if (m_count <= m_limit)
            return m_all[s];
        QList<QPointF> reduced = m_reduced[s];
        // The last column's extremes, then the last point unless it is one of them.
        if (appendColumnExtremes(s, reduced) != m_lastIndex)
            reduced.append(QPointF(m_lastX, m_lastYs[s].value()));
        return reduced;
    }

private:
    struct Kept
    {
        double x = 0;
        Y y{};
        qsizetype index = -1;
    };

    // Every point while there are no more than the limit, and the first point.
    void keepEarly(double x, const std::array<Y, N> &ys, qsizetype index)
    {
        for (int s = 0; s < N; ++s) {
            if (index < m_limit)
                m_all[s].append(QPointF(x, ys[s].value()));
            else
                m_all[s].clear(); // too many to keep whole
            if (index == 0)
                m_reduced[s].append(QPointF(x, ys[s].value()));
        }
    }
    // Appends the current column's lowest and highest points of series s in their order,
    // leaving out the first point, which is in already; returns the index of the later of the
    // two.
    qsizetype appendColumnExtremes(int s, QList<QPointF> &points) const
    {
        const bool lowFirst = m_low[s].index <= m_high[s].index;
        const Kept &a = lowFirst ? m_low[s] : m_high[s];
        const Kept &b = lowFirst ? m_high[s] : m_low[s];
        if (a.index != 0)
            points.append(QPointF(a.x, a.y.value()));
        if (b.index != a.index && b.index != 0)
            points.append(QPointF(b.x, b.y.value()));
        return b.index;
    }
    void flushColumn()
    {
        if (m_column < 0)
            return;
        for (int s = 0; s < N; ++s)
            appendColumnExtremes(s, m_reduced[s]);
    }

    double m_first;
    double m_scale;
    int m_columns;
    qsizetype m_limit;
    qsizetype m_count = 0;
    int m_column = -1;
    std::array<bool, N> m_keyed{}; // whether every point of the column has a key
    std::array<Kept, N> m_low;
    std::array<Kept, N> m_high;
    double m_lastX = 0;
    qsizetype m_lastIndex = -1;
    std::array<Y, N> m_lastYs{};
    std::array<QList<QPointF>, N> m_all;     // every point, while there are no more than the limit
    std::array<QList<QPointF>, N> m_reduced; // the first point and the columns left behind
};

// A y that is the number drawn.
struct PlainY
{
    double y = 0;
    double value() const { return y; }
    double key() const { return y; }
    static constexpr bool keyed(PlainY) { return true; }
};

// One series thinned to a chart's pixel columns, as SeriesColumns thins several.
class ColumnReducer
{
public:
    ColumnReducer(double first, double last, int columns) : m_series(first, last, columns) {}

    void add(QPointF point)
    {
        m_series.add(point.x(), m_series.columnOf(point.x()), {PlainY{point.y()}});
    }
    QList<QPointF> points() const { return m_series.points(0); }

private:
    SeriesColumns<PlainY, 1> m_series;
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
    // The same from the lines' plays as read in parts.
    Trends(const PlaysInParts &plays, int columns, const TrendView &view,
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

// What readTrends reads of a record file and of its journal for a view: all of its work that
// needs no columns.
struct TrendsSource;

// readTrends in two steps, the first on a thread of its own: the window the trends are for is
// made while its file is read, and the trends are made once it knows its charts' size.
class TrendsReading
{
public:
    // Starts reading the file and, where the view needs it, its journal.
    TrendsReading(const QString &recordFile, const TrendView &view);
    // Waits for the reading, if trends() did not.
    ~TrendsReading();
    TrendsReading(const TrendsReading &) = delete;
    TrendsReading &operator=(const TrendsReading &) = delete;

    const TrendView &view() const { return m_view; }
    // The trends for charts of `columns` pixel columns, once the reading has ended; throws what
    // readTrends throws. Once only.
    Trends trends(int columns);

private:
    TrendView m_view;
    std::unique_ptr<TrendsSource> m_source;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace records
