// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/PlayRecord.h"
#include "records/SkillSummary.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace records {

// What the paid items earn: for each skill level and each item of kPaidItems, the plays with
// the item ticked and those without it, and their net coins. Only plays that have a journal
// entry count (only those say which items were ticked), and of those only the ones the period
// counts. The plays are added in record order, as the summary adds them, so equal plays give
// equal sums.

// Below this many plays on either side a row says its figures are too few to judge.
constexpr qsizetype kTooFewPlays = 5;

// One side of an item's row: the plays with it, or those without it.
struct PayoffSide
{
    qsizetype plays = 0;
    double coinSum = 0;
};

class ItemFigures
{
public:
    // Inline and without a branch on the tick, which is as likely one way as the other.
    void add(double coins, bool used)
    {
        PayoffSide &side = m_sides[std::size_t(used)];
        ++side.plays;
        side.coinSum += coins;
    }

    const PayoffSide &with() const { return m_sides[1]; }
    const PayoffSide &without() const { return m_sides[0]; }

    // The average net coins of a side rounded as the summary rounds (halves to even); nothing
    // for a side without a play.
    std::optional<double> averageWith() const;
    std::optional<double> averageWithout() const;
    // The difference of the two averages before rounding, with less without, rounded the same
    // way; nothing when a side has no play.
    std::optional<double> difference() const;
    // Either side has fewer than kTooFewPlays plays: the figures are shown all the same.
    bool tooFew() const { return with().plays < kTooFewPlays || without().plays < kTooFewPlays; }

private:
    std::array<PayoffSide, 2> m_sides; // without the item, with it
};

// The items of one skill level.
struct LevelPayoff
{
    qsizetype stamped = 0; // the level's plays counted here: with a journal entry, in the period
    std::array<ItemFigures, kPaidItems.size()> items; // in kPaidItems order

    // A play with the items ticked as bits in kPaidItems' order, bit 0 the first
    // (PlayMark::ticks). Inline: it runs once for each of millions of plays.
    void add(double coins, unsigned ticks)
    {
        ++stamped;
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].add(coins, (ticks >> i) & 1U);
    }
    // A level the journal says nothing of has no rows.
    bool hasRows() const { return stamped > 0; }
};

// By level 1 to 6.
using ItemPayoff = std::array<LevelPayoff, kSkillLevels>;

// One column of an item's row (the item tables and the text made of them): its header, the
// figure as the tables show it (empty where there is none), and the number it stands for.
struct PayoffColumn
{
    std::u16string_view header;
    QString (*text)(const ItemFigures &);
    std::optional<double> (*value)(const ItemFigures &);

    QString headerText() const
    {
        return QString::fromUtf16(header.data(), qsizetype(header.size()));
    }
};

// The figures of one side or of the difference as the tables show them: the rounded number in
// plain decimal digits, never "-0"; empty for nothing.
QString payoffText(std::optional<double> value);

// The columns of an item's row after the item's name, in the order the tables show them.
inline constexpr std::array kPayoffColumns{
    PayoffColumn{
        u"使用回数",
        [](const ItemFigures &f) { return QString::number(f.with().plays); },
        [](const ItemFigures &f) { return std::optional<double>(double(f.with().plays)); },
    },
    PayoffColumn{
        u"不使用回数",
        [](const ItemFigures &f) { return QString::number(f.without().plays); },
        [](const ItemFigures &f) { return std::optional<double>(double(f.without().plays)); },
    },
    PayoffColumn{
        u"使用時の平均コイン",
        [](const ItemFigures &f) { return payoffText(f.averageWith()); },
        [](const ItemFigures &f) { return f.averageWith(); },
    },
    PayoffColumn{
        u"不使用時の平均コイン",
        [](const ItemFigures &f) { return payoffText(f.averageWithout()); },
        [](const ItemFigures &f) { return f.averageWithout(); },
    },
    PayoffColumn{
        u"差",
        [](const ItemFigures &f) { return payoffText(f.difference()); },
        [](const ItemFigures &f) { return f.difference(); },
    },
};

// The header of the item's name column, and an item's name as the rows show it.
inline constexpr std::u16string_view kItemHeader = u"アイテム";
QString itemName(std::size_t item);

} // namespace records
