// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/AllCharacters.h"
#include "records/LevelFigures.h"

#include <QString>

#include <array>
#include <optional>

namespace records {

// The characters × levels view: a row per character, a column per skill level, each cell one
// figure of the character's LevelFigures at that level (kFigureColumns' text and value).

// The figures it can show, the first at the start: places in kFigureColumns.
inline constexpr std::array kPivotFigures{
    figureColumn(u"平均コイン"),
    figureColumn(u"平均スコア"),
    figureColumn(u"プレイ回数"),
};

// The header of a level's column: スキル1 to スキル6.
QString pivotLevelHeader(int level);

// A cell's text: the figure as the tables show it; empty for a level without plays.
QString pivotCellText(const CharacterFigures &character, int level, std::size_t figure);

// The best value of one figure in each level's column among the characters added: the highest,
// for every figure offered (most coins, best score, most plays). Values are the figures as
// shown (rounded), so cells that show the same number are equally good: every cell whose value
// equals the best is marked, however the rows are sorted.
class LevelBest
{
public:
    explicit LevelBest(std::size_t figure) : m_figure(figure) {}

    // A character without figures (a failure) or a level without plays adds nothing.
    void add(const CharacterFigures &character);
    std::optional<double> best(int level) const { return m_best[std::size_t(level - 1)]; }
    bool isBest(const CharacterFigures &character, int level) const;

private:
    std::size_t m_figure;
    std::array<std::optional<double>, kSkillLevels> m_best;
};

} // namespace records
