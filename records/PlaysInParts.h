// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "records/LevelFigures.h"

#include <QStringView>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace records {

// The plays of a record file read as forEachPlay reads them, in parts of the text side by side:
// each part a run of whole lines, its plays kept per level in the order of the lines. The plays
// of a million lines are read in a sixth of the time so, where the computer runs many threads
// at once; what is made of each level's plays then stays in line order, so that every
// sum is added in the summary's order.
class PlaysInParts
{
public:
    // The lines in parts of at least minPartChars characters, at most `parts` of them.
    PlaysInParts(const platform::LineList &records, QStringView decimalPoint, int parts,
                 qsizetype minPartChars = kMinPartChars);

    // The lines read, which is records.count(), and the ones left out as forEachPlay tells them.
    qsizetype lineCount() const { return m_lineCount; }
    const LeftOutLines &leftOut() const { return m_leftOut; }
    // The plays of a level (1 to 6), and of all levels.
    qsizetype plays(int level) const { return m_plays[std::size_t(level - 1)]; }
    qsizetype plays() const;

    // Calls play(score, coins, i) for the plays of the level, in the order of their lines i.
    // Safe to call for several levels at once.
    template <typename Play> void forEachPlay(int level, Play play) const
    {
        for (const Part &part : m_parts) {
            const LevelPlays &plays = part.levels[std::size_t(level - 1)];
            auto other = plays.others.cbegin();
            for (const Play32 &each : plays.plays) {
                if (each.line & kOther) [[unlikely]] {
                    play(other->first, other->second, part.firstLine + (each.line & ~kOther));
                    ++other;
                } else {
                    play(double(each.score), double(each.coins), part.firstLine + each.line);
                }
            }
        }
    }

    // Parts smaller than this read faster on one thread than the start of another takes.
    static constexpr qsizetype kMinPartChars = 1 << 20;

private:
    // A play as it is held: most plays are whole numbers that fit 32 bits, which keeps them in
    // half the memory, and new memory arrives page by page at a cost that showed. The other
    // plays (fractions, large numbers, -0) have their line marked, their values beside.
    struct Play32
    {
        std::int32_t score;
        std::int32_t coins;
        std::uint32_t line; // in its part; kOther set where the values are held beside
    };
    static constexpr std::uint32_t kOther = 0x80000000U;
    struct LevelPlays
    {
        std::vector<Play32> plays;
        std::vector<std::pair<double, double>> others;

        void add(double score, double coins, std::uint32_t line)
        {
            if (fits(score) && fits(coins)) [[likely]] {
                plays.push_back({std::int32_t(score), std::int32_t(coins), line});
            } else {
                plays.push_back({0, 0, line | kOther});
                others.emplace_back(score, coins);
            }
        }
        static bool fits(double value)
        {
            return value >= -2147483648.0 && value <= 2147483647.0 &&
                   double(std::int32_t(value)) == value && !(value == 0 && std::signbit(value));
        }
    };
    struct Part
    {
        std::array<LevelPlays, kSkillLevels> levels;
        qsizetype firstLine = 0;
        qsizetype lines = 0;
        LeftOutLines leftOut; // first: within the part, from 1
    };
    template <typename Char>
    void read(const Char *text, qsizetype size, QStringView decimalPoint, int parts,
              qsizetype minPartChars);

    std::vector<Part> m_parts;
    std::array<qsizetype, kSkillLevels> m_plays{};
    qsizetype m_lineCount = 0;
    LeftOutLines m_leftOut;
};

} // namespace records
