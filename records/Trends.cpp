// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Trends.h"

#include "platform/SideBySide.h"
#include "records/PlaysInParts.h"

#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

namespace records {

namespace {

// The recent averages are drawn three pixels wide, so that each of their points shows in the
// pixel columns beside its own as well: they are reduced to columns of two pixels, whose
// extremes show over both, with half as many points as the plays.
constexpr int kRecentColumnPixels = 2;

// The most parts the lines are read in side by side, each of a megabyte at least: a million
// lines (16 MB) took 19 ms in one part, 6 ms in eight and 3 ms in fifteen on a computer of
// fifteen threads.
constexpr int kMostThreads = 16;
// Below this many plays, charting all levels on one thread ends before others could start.
constexpr qsizetype kPlaysForThreads = 50000;

int partsAtOnce()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMostThreads);
}

// A recent average as its series holds it: the sum of the latest plays and their number, which
// make the average drawn. While the sum is a whole number of no more than 2^40 and the latest
// plays are the full kRecentPlays, the averages of two such points are in the order of their
// sums: dividing by the same number keeps the order, and whole sums that differ by at least 1
// give averages at least 1/10 apart, far more than a double's step at that size, so no two
// become equal. The sum is then the point's key, and the reduction finds the same extremes
// without a division at every play; the average is made only for the points kept.
struct RecentAverage
{
    double sum = 0;
    // The number of plays averaged; negative where the sum is no key. Both are doubles, so that
    // a point is written and copied whole: a flag or a count beside the sum, written apart from
    // it, made every copy of the point wait for those writes.
    double plays = 1;

    static RecentAverage of(double sum, int plays, bool whole)
    {
        constexpr double kLargest = double(std::int64_t(1) << 40);
        const bool keyed = whole && plays == kRecentPlays && std::fabs(sum) <= kLargest;
        return {sum, keyed ? double(plays) : -double(plays)};
    }
    double value() const { return sum / std::fabs(plays); }
    double key() const { return sum; }
    static bool keyed(const RecentAverage &y) { return y.plays > 0; }
};

struct LevelReading
{
    LevelReading(double first, double last, int columns)
        : plays(first, last, columns), recent(first, last, recentColumns(columns))
    {
    }
    static int recentColumns(int columns)
    {
        return (columns + kRecentColumnPixels - 1) / kRecentColumnPixels;
    }

    // The sums of the latest plays, which the charts' recent averages take at every play. A
    // sum afresh of up to kRecentPlays numbers (as LevelFigures gives it) at each of a million
    // plays costs more than all the rest of the reading. While every play in the window is a
    // whole number small enough that any sum of them is exact, as recorded plays are, no order
    // of the additions can change the sum, and a running sum, the newest play added and the
    // oldest taken off, is that same number; otherwise the sum is made afresh.
    void addRecent(double score, double coins)
    {
        const auto exact = [](double value) {
            constexpr double kLargest = double(std::int64_t(1) << 49);
            return std::fabs(value) <= kLargest && double(std::int64_t(value)) == value;
        };
        // The sums are taken into locals and stored once, both together: added to in memory one
        // by one, the next play's reading of both at once waited for each of the two writes.
        double scoreSum = m_recentScore;
        double coinSum = m_recentCoins;
        const int slot = m_next;
        if (m_recentCount == kRecentPlays) {
            if (m_exact[slot]) {
                scoreSum -= m_scores[slot];
                coinSum -= m_coins[slot];
            } else {
                --m_inexact;
            }
        } else {
            ++m_recentCount;
        }
        m_scores[slot] = score;
        m_coins[slot] = coins;
        const bool exactPlay = exact(score) && exact(coins);
        m_exact[slot] = exactPlay;
        if (exactPlay) {
            scoreSum += score;
            coinSum += coins;
        } else {
            ++m_inexact;
        }
        m_recentScore = scoreSum;
        m_recentCoins = coinSum;
        m_next = (m_next + 1) % kRecentPlays;
    }
    // The recent averages at the latest play.
    std::array<RecentAverage, 2> recentAverages() const
    {
        const int count = figures.recentPlays();
        if (m_inexact == 0) {
            return {RecentAverage::of(m_recentScore, count, true),
                    RecentAverage::of(m_recentCoins, count, true)};
        }
        return {RecentAverage::of(figures.recentScoreSum(), count, false),
                RecentAverage::of(figures.recentCoinSum(), count, false)};
    }

    LevelFigures figures;
    // The scores and the coins, and their recent averages.
    SeriesColumns<PlainY, 2> plays;
    SeriesColumns<RecentAverage, 2> recent;

private:
    std::array<double, kRecentPlays> m_scores{};
    std::array<double, kRecentPlays> m_coins{};
    std::array<bool, kRecentPlays> m_exact{};
    int m_next = 0;
    int m_recentCount = 0;
    int m_inexact = 0;
    double m_recentScore = 0;
    double m_recentCoins = 0;
};

// Adds a play to its level's figures and series, at x, for charts spanning first to last.
inline void chartPlay(std::optional<LevelReading> &reading, double score, double coins, double x,
                      double first, double last, int columns)
{
    if (!reading)
        reading.emplace(first, last, columns);
    reading->figures.add(score, coins);
    reading->addRecent(score, coins);
    const int column = reading->plays.columnOf(x);
    reading->plays.add(x, column, {PlainY{score}, PlainY{coins}});
    reading->recent.add(x, column / kRecentColumnPixels, reading->recentAverages());
}

} // namespace

Trends::Trends(const platform::LineList &records, int columns)
    : Trends(records, columns, TrendView(), std::vector<PlayMark>())
{
}

Trends::Trends(const platform::LineList &records, int columns, const TrendView &view,
               const std::vector<std::optional<PlayStamp>> &stamps)
{
    const QString decimalPoint = QLocale().decimalPoint();
    m_lineCount = records.count();
    m_byDate = view.byDate;
    static const std::optional<PlayStamp> kNoStamp;
    const auto stampOf = [&](qsizetype i) -> const std::optional<PlayStamp> & {
        return std::size_t(i) < stamps.size() ? stamps[std::size_t(i)] : kNoStamp;
    };
    std::array<std::optional<LevelReading>, kSkillLevels> readings;
    const auto chart = [&](int level, double score, double coins, double x) {
        chartPlay(readings[level - 1], score, coins, x, m_firstX, m_lastX, columns);
    };

    std::array<std::optional<LevelFigures>, kSkillLevels> table;
    LeftOutLines skipped;
    if (!m_byDate) {
        m_lastX = double(std::max<qsizetype>(m_lineCount, 1));
        // Every play counts in the whole period, asked once rather than at each of them.
        const bool everyPlay = view.period.isAll();
        skipped = forEachPlay(
            records, decimalPoint, [&](int level, double score, double coins, qsizetype i) {
                const std::optional<PlayStamp> &stamp = stampOf(i);
                if (!everyPlay && !view.period.counts(stamp))
                    return;
                ++m_counted;
                if (stamp)
                    m_payoff[level - 1].add(coins, PlayMark::ticksOf(stamp->items));
                chart(level, score, coins, double(i + 1));
            });
    } else {
        struct DatedPlay
        {
            double x;
            int level;
            double score;
            double coins;
        };
        std::vector<DatedPlay> dated;
        skipped = forEachPlay(
            records, decimalPoint, [&](int level, double score, double coins, qsizetype i) {
                const std::optional<PlayStamp> &stamp = stampOf(i);
                if (!view.period.counts(stamp))
                    return;
                ++m_counted;
                std::optional<LevelFigures> &figures = table[level - 1];
                if (!figures)
                    figures.emplace();
                figures->add(score, coins);
                if (!stamp) {
                    ++m_undated;
                    return;
                }
                m_payoff[level - 1].add(coins, PlayMark::ticksOf(stamp->items));
                dated.push_back({double(stamp->savedAt.toMSecsSinceEpoch()), level, score, coins});
            });
        std::stable_sort(dated.begin(), dated.end(),
                         [](const DatedPlay &a, const DatedPlay &b) { return a.x < b.x; });
        if (!dated.empty()) {
            m_firstX = dated.front().x;
            m_lastX = dated.back().x;
        }
        for (const DatedPlay &play : dated)
            chart(play.level, play.score, play.coins, play.x);
    }
    finish(readings, table, skipped);
}

Trends::Trends(const platform::LineList &records, int columns, const TrendView &view,
               const std::vector<PlayMark> &marks)
    : Trends(PlaysInParts(records, QLocale().decimalPoint(), partsAtOnce()), columns, view, marks)
{
}

Trends::Trends(const PlaysInParts &plays, int columns, const TrendView &view,
               const std::vector<PlayMark> &marks)
{
    const int threads = partsAtOnce();
    m_lineCount = plays.lineCount();
    m_lastX = double(std::max<qsizetype>(m_lineCount, 1));
    // Each level's plays on a thread of its own, the levels of most plays first; a few plays
    // are charted sooner than a thread starts.
    std::vector<int> levels;
    for (int level = 1; level <= kSkillLevels; ++level) {
        if (plays.plays(level) > 0)
            levels.push_back(level);
    }
    std::stable_sort(levels.begin(), levels.end(),
                     [&](int a, int b) { return plays.plays(a) > plays.plays(b); });
    static const PlayMark kNoMark;
    std::array<std::optional<LevelReading>, kSkillLevels> readings;
    std::array<qsizetype, kSkillLevels> counted{};
    // Every play counts in the whole period, asked once rather than at each of them; otherwise
    // a dated play whose date lies inside, as Period::counts tells of its stamp.
    const bool everyPlay = view.period.isAll();
    const QDate from = view.period.from();
    const QDate to = view.period.to();
    const auto chartLevel = [&](int t) {
        const int level = levels[std::size_t(t)];
        // On this thread's own stack while the plays go in: side by side in one array, the
        // levels' figures shared lines of memory that every play of each wrote to.
        std::optional<LevelReading> reading;
        LevelPayoff payoff;
        qsizetype count = 0;
        plays.forEachPlay(level, [&](double score, double coins, qsizetype i) {
            const PlayMark &mark = std::size_t(i) < marks.size() ? marks[std::size_t(i)] : kNoMark;
            if (!everyPlay && !(mark.stamped() && mark.date >= from && mark.date <= to))
                return;
            ++count;
            if (mark.stamped())
                payoff.add(coins, unsigned(mark.ticks));
            chartPlay(reading, score, coins, double(i + 1), m_firstX, m_lastX, columns);
        });
        readings[std::size_t(level - 1)] = std::move(reading);
        m_payoff[std::size_t(level - 1)] = payoff;
        counted[std::size_t(level - 1)] = count;
    };
    platform::runSideBySide(int(levels.size()), plays.plays() >= kPlaysForThreads ? threads : 1,
                            chartLevel);
    for (const qsizetype count : counted)
        m_counted += count;
    finish(readings, {}, plays.leftOut());
}

template <typename Readings>
void Trends::finish(const Readings &readings,
                    const std::array<std::optional<LevelFigures>, kSkillLevels> &table,
                    const LeftOutLines &skipped)
{
    m_leftOut = skipped.count;
    m_firstLeftOut = skipped.first;

    for (int level = 1; level <= kSkillLevels; ++level) {
        if (m_byDate && table[level - 1])
            m_table.append(table[level - 1]->row(level));
        const std::optional<LevelReading> &reading = readings[level - 1];
        if (!reading)
            continue;
        LevelTrend &trend = m_levels[level - 1];
        trend.plays = reading->figures.plays();
        trend.scores = reading->plays.points(0);
        trend.coins = reading->plays.points(1);
        trend.recentScores = reading->recent.points(0);
        trend.recentCoins = reading->recent.points(1);
        if (!m_byDate)
            m_table.append(reading->figures.row(level));
    }
}

struct TrendsSource
{
    // The view the trends are made for: the default one where nothing of the journal is there
    // to take.
    TrendView view;
    platform::LineList lines;
    // By line, the lines' plays and what their journal entries say; by date, the stamps.
    std::optional<PlaysInParts> plays;
    std::vector<PlayMark> marks;
    std::vector<std::optional<PlayStamp>> stamps;
};

namespace {

std::unique_ptr<TrendsSource> readSource(const QString &recordFile, const TrendView &view,
                                         QStringView decimalPoint)
{
    auto source = std::make_unique<TrendsSource>();
    source->lines.loadFromFile(recordFile);
    source->view = view;
    if (!view.byDate) {
        if (view.needsJournal()) {
            // By line a play needs of its entry only the date of its save, for the period, and
            // its ticks, for the item rows: the quick reading of the journal's bytes gives those
            // by the same rules, without making each entry's texts and moment, nor a text of
            // each line.
            const std::optional<QByteArray> journal = readJournalBytes(journalFileFor(recordFile));
            if (journal)
                source->marks = playMarks(source->lines, *journal);
            else if (view.period.isAll())
                source->view = TrendView();
        } else {
            source->view = TrendView();
        }
        source->plays.emplace(source->lines, decimalPoint, partsAtOnce());
        // The lines go once their plays are read.
        source->lines = platform::LineList();
        return source;
    }
    const JournalRead journal = readJournal(journalFileFor(recordFile));
    source->stamps = stampPlays(recordLinesOf(source->lines), journal.entries);
    return source;
}

Trends trendsOf(const TrendsSource &source, int columns)
{
    if (source.plays)
        return Trends(*source.plays, columns, source.view, source.marks);
    return Trends(source.lines, columns, source.view, source.stamps);
}

} // namespace

Trends readTrends(const QString &recordFile, int columns, const TrendView &view)
{
    return trendsOf(*readSource(recordFile, view, QLocale().decimalPoint()), columns);
}

TrendsReading::TrendsReading(const QString &recordFile, const TrendView &view) : m_view(view)
{
    // The locale is asked here: the default one is set on the program's own thread.
    const auto read = [this, recordFile, decimalPoint = QLocale().decimalPoint()] {
        try {
            m_source = readSource(recordFile, m_view, decimalPoint);
        } catch (...) {
            m_failure = std::current_exception();
        }
    };
    try {
        m_thread = std::thread(read);
    } catch (const std::system_error &) {
        // No thread to be had: read here.
        read();
    }
}

TrendsReading::~TrendsReading()
{
    if (m_thread.joinable())
        m_thread.join();
}

Trends TrendsReading::trends(int columns)
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return trendsOf(*m_source, columns);
}

} // namespace records
