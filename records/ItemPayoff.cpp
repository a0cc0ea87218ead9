// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ItemPayoff.h"

#include <cmath>

namespace records {

namespace {

std::optional<double> averageOf(const PayoffSide &side)
{
    if (side.plays == 0)
        return std::nullopt;
    return roundedAverage(side.coinSum, side.plays);
}

} // namespace

std::optional<double> ItemFigures::averageWith() const
{
    return averageOf(with());
}

std::optional<double> ItemFigures::averageWithout() const
{
    return averageOf(without());
}

std::optional<double> ItemFigures::difference() const
{
    const PayoffSide &used = with();
    const PayoffSide &unused = without();
    if (used.plays == 0 || unused.plays == 0)
        return std::nullopt;
    // The summary's rounding of the unrounded difference: an average over one is the value.
    return roundedAverage(used.coinSum / double(used.plays) - unused.coinSum / double(unused.plays),
                          1);
}

QString payoffText(std::optional<double> value)
{
    // The rounded value over one rounds to itself, and its text is the summary's.
    return value ? roundedAverageText(*value, 1) : QString();
}

QString itemName(std::size_t item)
{
    return kPaidItems[item].name.toString();
}

} // namespace records
