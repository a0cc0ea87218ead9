// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace records {

// A paid item of a play: its name on the item form, its fixed cost in coins, and the name of
// the item form's check box for it.
struct PaidItem
{
    QStringView name;
    int cost;
    const char *checkBox;
};

// The paid items, in the order of the item form's check boxes. A new item is a row here and
// a check box of that name in the form's layout.
inline constexpr std::array kPaidItems{
    PaidItem{u"スコア", 500, "CheckBox1"},  PaidItem{u"コイン", 500, "CheckBox2"},
    PaidItem{u"経験値", 500, "CheckBox3"},  PaidItem{u"タイム", 1000, "CheckBox4"},
    PaidItem{u"ボム", 1500, "CheckBox5"},   PaidItem{u"5→4", 1800, "CheckBox6"},
    PaidItem{u"コンボ", 1200, "CheckBox7"},
};

// Which of kPaidItems a play used, in the table's order.
using UsedItems = std::array<bool, kPaidItems.size()>;

// The coins earned less the cost of every item used. Computed in 64 bits, so coins near the
// 32-bit limit with items used still give the exact difference.
std::int64_t netCoins(std::int32_t coinsEarned, const UsedItems &used);

// A score is stored as typed, but it has to be a number the summary can read and must not
// hold a comma, which would shift the fields of its record line. Throws
// platform::ConversionFailure naming the text.
void checkScore(const QString &score);

// What recording would refuse in the score and coin boxes, found before anything is listed,
// asked or written: a score checkScore refuses, coins that are not a 32-bit integer. An empty
// box passes, as the item form asks for it. Throws platform::ConversionFailure naming the text.
void checkTypedNumbers(const QString &score, const QString &coins);

// One record line: score as typed, net coins, skill level, joined by commas.
QString recordLine(const QString &score, std::int64_t netCoins, const QString &level);

} // namespace records
