#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace records {

// The paid items of a play, in the order of the item form's check boxes, and their fixed
// costs in coins.
inline constexpr std::array<int, 7> kItemCosts{500, 500, 500, 1000, 1500, 1800, 1200};
using UsedItems = std::array<bool, 7>;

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
