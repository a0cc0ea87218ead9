// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/PlayRecord.h"

#include "platform/Convert.h"
#include "platform/Failure.h"

namespace records {

// Works out net coins, checks typed numbers by trying to convert them, and joins record lines
// unchecked, so the checks have to come first.
std::int64_t netCoins(std::int32_t coinsEarned, const UsedItems &used)
{
    std::int64_t coin = coinsEarned;
    for (std::size_t i = 0; i < used.size(); ++i) {
        // With 1000 earned and items 0 and 3 used, 1000 - 500 - 1000 gives -500: the result can be
        // negative.
        if (used[i])
            coin -= kPaidItems[i].cost;
    }
    return coin;
}

void checkScore(const QString &score)
{
    if (score.contains(u','))
        throw platform::notADecimalNumber(score);
    // Called for its throw alone; the number is dropped.
    platform::strToFloat(score);
}

void checkTypedNumbers(const QString &score, const QString &coins)
{
    if (!score.isEmpty())
        checkScore(score);
    if (!coins.isEmpty())
        platform::strToInt(coins);
}

QString recordLine(const QString &score, std::int64_t netCoins, const QString &level)
{
    return score + u',' + platform::intToStr(netCoins) + u',' + level;
}

} // namespace records
