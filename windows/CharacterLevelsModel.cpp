// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CharacterLevelsModel.h"

#include "platform/NameOrder.h"

#include <QColor>
#include <QFont>

#include <cmath>
#include <utility>

namespace {

using records::CharacterFigures;

QString leftOutText(const CharacterFigures &character)
{
    return QStringLiteral("読み込めなかった行: %1").arg(character.leftOut);
}

// Why a character's row has no figures, as the all-characters table says it; empty when it has.
QString noteOf(const CharacterFigures &character)
{
    if (character.failure)
        return *character.failure;
    if (character.hasPlays())
        return {};
    return character.leftOut > 0 ? leftOutText(character) : QStringLiteral("記録がありません");
}

// A light amber behind the best cells; they are bold as well, which says the same without it.
const QColor kBestBackground(0xFF, 0xE2, 0x99);

int levelOf(int column)
{
    return column - CharacterLevelsModel::FirstLevel + 1;
}

} // namespace

std::vector<CharacterLevelsModel::Row>
CharacterLevelsModel::rowsOf(std::vector<CharacterFigures> characters,
                             const QHash<QString, int> &nameRanks)
{
    std::vector<Row> rows;
    rows.reserve(characters.size());
    for (CharacterFigures &character : characters) {
        Row row;
        row.foldedName = platform::NameOrder::folded(character.name);
        row.nameRank = nameRanks.value(character.name);
        row.note = noteOf(character);
        row.figures = std::move(character);
        rows.push_back(std::move(row));
    }
    return rows;
}

void CharacterLevelsModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_best.reset();
    endResetModel();
}

void CharacterLevelsModel::setFigure(std::size_t figure)
{
    if (figure == m_figure || figure >= records::kPivotFigures.size())
        return;
    m_figure = figure;
    m_best.reset();
    if (!m_rows.empty())
        emit dataChanged(index(0, FirstLevel), index(rowCount() - 1, ColumnCount - 1));
}

void CharacterLevelsModel::markBest(const std::vector<int> &shown)
{
    records::LevelBest best(records::kPivotFigures[m_figure]);
    for (const int r : shown)
        best.add(m_rows[std::size_t(r)].figures);
    if (m_best) {
        bool same = true;
        for (int level = 1; level <= records::kSkillLevels; ++level)
            same = same && m_best->best(level) == best.best(level);
        if (same)
            return;
    }
    m_best = best;
    // Only the marks change: a view sorted by the figures keeps its order.
    if (!m_rows.empty())
        emit dataChanged(
            index(0, FirstLevel), index(rowCount() - 1, ColumnCount - 1),
            {Qt::FontRole, Qt::BackgroundRole, Qt::AccessibleDescriptionRole, Qt::ToolTipRole});
}

bool CharacterLevelsModel::isBest(int r, int level) const
{
    return m_best && m_best->isBest(m_rows[std::size_t(r)].figures, level);
}

QString CharacterLevelsModel::header(int column)
{
    if (column == Name)
        return QStringLiteral("キャラクター");
    return records::pivotLevelHeader(levelOf(column));
}

QString CharacterLevelsModel::text(int r, int column) const
{
    const Row &entry = m_rows[std::size_t(r)];
    if (column == Name)
        return entry.figures.name;
    if (entry.isNote())
        return column == FirstLevel ? entry.note : QString();
    return records::pivotCellText(entry.figures, levelOf(column), records::kPivotFigures[m_figure]);
}

std::optional<double> CharacterLevelsModel::value(int r, int level) const
{
    const Row &entry = m_rows[std::size_t(r)];
    const records::LevelFigures &figures = entry.figures.levels[std::size_t(level - 1)];
    if (entry.isNote() || figures.plays() == 0)
        return std::nullopt;
    return records::kFigureColumns[records::kPivotFigures[m_figure]].value(figures);
}

int CharacterLevelsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CharacterLevelsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CharacterLevelsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &entry = m_rows[std::size_t(index.row())];
    const int column = index.column();
    const bool best = column != Name && isBest(index.row(), levelOf(column));
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), column);
    case Qt::TextAlignmentRole:
        if (column == Name || entry.isNote())
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (best) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::BackgroundRole:
        return best ? QVariant(kBestBackground) : QVariant();
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        if (best)
            return QStringLiteral("%1で最高の%2")
                .arg(header(column),
                     records::kFigureColumns[records::kPivotFigures[m_figure]].headerText());
        if (role == Qt::ToolTipRole && entry.isNote() && column == FirstLevel)
            return entry.note;
        // Lines left out of figures that are shown are said beside the name.
        if (role == Qt::ToolTipRole && column == Name && entry.figures.leftOut > 0 &&
            !entry.isNote())
            return leftOutText(entry.figures);
        return {};
    default:
        return {};
    }
}

QVariant CharacterLevelsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return header(section);
    // A first click on a level puts the best first: the question asked here is which character
    // brings the most at that level.
    if (role == Qt::InitialSortOrderRole)
        return section == Name ? Qt::AscendingOrder : Qt::DescendingOrder;
    return {};
}

const CharacterLevelsModel *CharacterLevelsFilter::levels() const
{
    return static_cast<const CharacterLevelsModel *>(sourceModel());
}

bool CharacterLevelsFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Qt sorts in descending order by asking lessThan(right, left); the rules that hold
    // whichever way the column is sorted are turned round for it here.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const int a = left.row();
    const int b = right.row();
    const int rankA = levels()->row(a).nameRank;
    const int rankB = levels()->row(b).nameRank;
    if (left.column() == CharacterLevelsModel::Name)
        return rankA < rankB;

    const int level = levelOf(left.column());
    // Sums beyond the double range make infinities and, from them, NaN: no figure to rank.
    const std::optional<double> x = levels()->value(a, level);
    const std::optional<double> y = levels()->value(b, level);
    const bool hasX = x && !std::isnan(*x);
    const bool hasY = y && !std::isnan(*y);
    if (hasX != hasY) // the empty cell below
        return ascending ? !hasY : !hasX;
    if (hasX && x.value() != y.value())
        return x.value() < y.value();
    // Equal figures in name order either way.
    return ascending ? rankA < rankB : rankB < rankA;
}

bool CharacterLevelsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return holdsNamePart(levels()->row(sourceRow).foldedName);
}
