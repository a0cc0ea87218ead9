// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Convert.h"
#include "platform/LineList.h"
#include "records/ReadRecords.h"
#include "records/SkillSummary.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace records {

// How many of a level's latest plays the recent average takes.
constexpr int kRecentPlays = 10;

// Calls play(level, score, coins, i) for each record line, in order, read by the summary's
// rules: the same fields and the same conversions. Where the summary stops at a line it cannot
// read, this leaves the line out and counts it: a line whose score, coins or level is not a
// number, or whose level is not 1 to 6. Returns what was left out.
struct LeftOutLines
{
    qsizetype count = 0;
    qsizetype first = 0; // the line number (from 1) of the first; 0 when none was
};

template <typename Play>
LeftOutLines forEachPlay(const platform::LineList &records, QStringView decimalPoint, Play play)
{
    LeftOutLines leftOut;
    forEachRecord(records, decimalPoint, [&](const RecordRead &read, qsizetype i) {
        if (read.outcome != RecordRead::Play) {
            if (leftOut.count++ == 0)
                leftOut.first = i + 1;
            return true;
        }
        play(read.level, read.score, read.coins, i);
        return true;
    });
    return leftOut;
}

struct LevelRow;

// The figures of one skill level, its plays added one by one in record order, which is the
// order the summary adds them in: the same sums, so the averages round to the summary's.
class LevelFigures
{
public:
    // Inline: it runs once for each of millions of plays.
    void add(double score, double coins)
    {
        m_scoreSum += score;
        m_coinSum += coins;
        m_best = m_plays == 0 ? score : std::max(m_best, score);
        ++m_plays;
        m_recentScores[m_next] = score;
        m_recentCoins[m_next] = coins;
        m_next = (m_next + 1) % kRecentPlays;
        m_recent = std::min(m_recent + 1, kRecentPlays);
    }

    qsizetype plays() const { return m_plays; }
    double scoreSum() const { return m_scoreSum; }
    double coinSum() const { return m_coinSum; }
    double best() const { return m_best; }
    // The latest plays, kRecentPlays at most, summed afresh oldest first, so that a chart's
    // recent average at the last play and the table's are the same number.
    int recentPlays() const { return m_recent; }
    double recentScoreSum() const { return recentSum(m_recentScores); }
    double recentCoinSum() const { return recentSum(m_recentCoins); }

    // The averages as the tables show them, rounded as the summary rounds them.
    double averageScore() const { return roundedAverage(m_scoreSum, m_plays); }
    double recentAverage() const { return roundedAverage(recentScoreSum(), m_recent); }
    double averageCoins() const { return roundedAverage(m_coinSum, m_plays); }

    // The figures as the tables show them; only for a level with plays.
    LevelRow row(int level) const;

private:
    double recentSum(const std::array<double, kRecentPlays> &values) const
    {
        double total = 0;
        for (int i = 0; i < m_recent; ++i)
            total += values[(m_next - m_recent + i + kRecentPlays) % kRecentPlays];
        return total;
    }

    qsizetype m_plays = 0;
    double m_scoreSum = 0;
    double m_coinSum = 0;
    double m_best = 0;
    std::array<double, kRecentPlays> m_recentScores{};
    std::array<double, kRecentPlays> m_recentCoins{};
    int m_next = 0;
    int m_recent = 0;
};

// A number in plain decimal digits: an integer without a fraction, otherwise the shortest
// digits that read back as the same value; never "-0".
QString plainNumberText(double value);

// One column of the tables of figures per skill level (the all-characters table, the trends
// table and the text copied from them): its header, the figure as the tables show it, and the
// number it stands for, which a table sorts by.
struct FigureColumn
{
    std::u16string_view header;
    QString (*text)(const LevelFigures &);
    double (*value)(const LevelFigures &);

    QString headerText() const
    {
        return QString::fromUtf16(header.data(), qsizetype(header.size()));
    }
};

// The figure columns in the order the tables show them. A new figure is a row here.
inline constexpr std::array kFigureColumns{
    FigureColumn{
        u"プレイ回数",
        [](const LevelFigures &f) { return QString::number(f.plays()); },
        [](const LevelFigures &f) { return double(f.plays()); },
    },
    FigureColumn{
        u"平均スコア",
        [](const LevelFigures &f) { return roundedAverageText(f.scoreSum(), f.plays()); },
        [](const LevelFigures &f) { return f.averageScore(); },
    },
    FigureColumn{
        u"最高スコア",
        [](const LevelFigures &f) { return plainNumberText(f.best()); },
        [](const LevelFigures &f) { return f.best(); },
    },
    FigureColumn{
        u"直近10回の平均",
        [](const LevelFigures &f) {
            return roundedAverageText(f.recentScoreSum(), f.recentPlays());
        },
        [](const LevelFigures &f) { return f.recentAverage(); },
    },
    FigureColumn{
        u"平均コイン",
        [](const LevelFigures &f) { return roundedAverageText(f.coinSum(), f.plays()); },
        [](const LevelFigures &f) { return f.averageCoins(); },
    },
    FigureColumn{
        u"コイン合計",
        [](const LevelFigures &f) { return plainNumberText(f.coinSum()); },
        [](const LevelFigures &f) { return f.coinSum(); },
    },
};

// The place in kFigureColumns of the column with this header; a header that is not there does
// not compile.
consteval std::size_t figureColumn(std::u16string_view header)
{
    for (std::size_t c = 0; c < kFigureColumns.size(); ++c) {
        if (kFigureColumns[c].header == header)
            return c;
    }
    throw "no figure column has this header";
}

// One row of a table of figures per skill level: the texts of kFigureColumns, in its order.
struct LevelRow
{
    int level = 0;
    std::array<QString, kFigureColumns.size()> texts;
};

} // namespace records
