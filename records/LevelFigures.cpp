/*
 * Turns one skill level's running sums into the texts of a table row.
 */
#include "records/LevelFigures.h"

#include <QLocale>

#include <cmath>

namespace records {

LevelRow LevelFigures::row(int level) const
{
    LevelRow row;
    row.level = level;
    row.plays = QString::number(m_plays);
    row.averageScore = roundedAverageText(m_scoreSum, m_plays);
    row.bestScore = plainNumberText(m_best);
    // Divides by the plays held, at most kRecentPlays: after 3 plays, by 3.
    row.recentAverage = roundedAverageText(recentScoreSum(), m_recent);
    row.averageCoins = roundedAverageText(m_coinSum, m_plays);
    row.coinTotal = plainNumberText(m_coinSum);
    return row;
}

QString plainNumberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // never "-0"
    // The bound keeps the cast within int64 range; 1250.0 gives "1250", while 12.5 and larger
    // magnitudes fall through.
    if (std::nearbyint(value) == value && std::fabs(value) < 9.2e18)
        return QString::number(static_cast<std::int64_t>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace records
