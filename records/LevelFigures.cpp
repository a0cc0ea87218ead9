// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/LevelFigures.h"

#include <QLocale>

#include <cmath>

namespace records {

// Turns one level's figures into table text: each column's text function fills the slot of its own
// index, keeping texts aligned with kFigureColumns.
LevelRow LevelFigures::row(int level) const
{
    LevelRow figures;
    figures.level = level;
    for (std::size_t c = 0; c < kFigureColumns.size(); ++c)
        figures.texts[c] = kFigureColumns[c].text(*this);
    return figures;
}

QString plainNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // never "-0"
    // The bound keeps the cast within std::int64_t, which ends near 9.22e18.
    if (std::nearbyint(value) == value && std::fabs(value) < 9.2e18)
        return QString::number(static_cast<std::int64_t>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace records
