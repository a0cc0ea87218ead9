// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Pivot.h"

namespace records {

// Gives the level columns' headers and cell texts, and keeps each level's highest value of one
// figure; add has to see every character before isBest is asked, as a later one can raise the
// best.
QString pivotLevelHeader(int level)
{
    return QStringLiteral("スキル") + QString::number(level);
}

QString pivotCellText(const CharacterFigures &character, int level, std::size_t figure)
{
    // Levels count from 1: level 1 reads levels[0], and level 0 would wrap to a huge index.
    const LevelFigures &figures = character.levels[std::size_t(level - 1)];
    if (character.failure || figures.plays() == 0)
        return {};
    return kFigureColumns[figure].text(figures);
}

void LevelBest::add(const CharacterFigures &character)
{
    if (character.failure)
        return;
    for (int level = 1; level <= kSkillLevels; ++level) {
        const LevelFigures &figures = character.levels[std::size_t(level - 1)];
        if (figures.plays() == 0)
            continue;
        const double value = kFigureColumns[m_figure].value(figures);
        std::optional<double> &best = m_best[std::size_t(level - 1)];
        if (!best || value > *best)
            best = value;
    }
}

bool LevelBest::isBest(const CharacterFigures &character, int level) const
{
    const LevelFigures &figures = character.levels[std::size_t(level - 1)];
    const std::optional<double> &best = m_best[std::size_t(level - 1)];
    // Exact equality works here, as both sides come from the same value function.
    return !character.failure && figures.plays() > 0 && best &&
           kFigureColumns[m_figure].value(figures) == *best;
}

} // namespace records
