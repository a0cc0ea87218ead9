// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/AllCharactersModel.h"

#include "platform/NameOrder.h"

#include <cmath>
#include <utility>

namespace {

using records::CharacterFigures;

// Turns per-character figures into flat table rows, then sorts and narrows them. nameRanks and
// rowsOf are static and touch no model state, so rows can be built apart from the model; setRows
// then puts them in place in one reset. Each row carries display texts and matching numbers:
// data() serves the texts, while the filter reads the rows directly through sourceRow and compares
// ranks and numbers. A level of 0 marks a note row, and text, sorting and filtering all branch on
// it.
QString noteOf(const CharacterFigures &character)
{
    // The first reason that holds wins: a character with unreadable lines and no plays gets only
    // the count of those lines.
    if (character.failure)
        return *character.failure;
    if (character.leftOut > 0)
        return QStringLiteral("読み込めなかった行: %1").arg(character.leftOut);
    if (!character.hasPlays())
        return QStringLiteral("記録がありません");
    return {};
}

} // namespace

void AllCharactersModel::setCharacters(const std::vector<CharacterFigures> &characters)
{
    setRows(rowsOf(characters), int(characters.size()));
}

// Sorts a copy of the names and takes each position as the rank. A repeated name keeps its last
// position, since insert replaces the value: A, B, B, C gives A 0, B 2, C 3.
QHash<QString, int> AllCharactersModel::nameRanks(const std::vector<CharacterFigures> &characters)
{
    QStringList names;
    names.reserve(qsizetype(characters.size()));
    for (const CharacterFigures &character : characters)
        names.append(character.name);
    platform::NameOrder().sort(names);
    QHash<QString, int> ranks;
    for (int i = 0; i < names.size(); ++i)
        ranks.insert(names[i], i);
    return ranks;
}

std::vector<AllCharactersModel::Row>
AllCharactersModel::rowsOf(const std::vector<CharacterFigures> &characters)
{
    return rowsOf(characters, nameRanks(characters));
}

std::vector<AllCharactersModel::Row>
AllCharactersModel::rowsOf(const std::vector<CharacterFigures> &characters,
                           const QHash<QString, int> &ranks)
{
    std::vector<Row> rows;
    for (const CharacterFigures &character : characters) {
        Row base;
        base.name = character.name;
        base.foldedName = platform::NameOrder::folded(character.name);
        // A name absent from the ranks would get 0 and tie with the first character, so the ranks
        // must cover every character passed in.
        base.nameRank = ranks.value(character.name);
        for (int level = 1; level <= records::kSkillLevels; ++level) {
            const records::LevelFigures &figures = character.levels[level - 1];
            // A failed character gets no level rows, whatever its figures hold, only the note
            // below.
            if (character.failure || figures.plays() == 0)
                continue;
            Row levelRow = base;
            levelRow.level = level;
            levelRow.texts = figures.row(level).texts;
            for (std::size_t c = 0; c < records::kFigureColumns.size(); ++c)
                levelRow.values[c] = records::kFigureColumns[c].value(figures);
            rows.push_back(std::move(levelRow));
        }
        // A note can join level rows: plays at levels 2 and 5 plus three unreadable lines make
        // three rows, the note last.
        const QString note = noteOf(character);
        if (!note.isEmpty()) {
            Row noteRow = base;
            noteRow.note = note;
            rows.push_back(std::move(noteRow));
        }
    }
    return rows;
}

void AllCharactersModel::setRows(std::vector<Row> rows, int characters)
{
    // Rows and count both change inside the reset, so slots run by modelReset read a count that
    // matches the rows. References from row() end here.
    beginResetModel();
    m_rows = std::move(rows);
    m_characters = characters;
    endResetModel();
}

QString AllCharactersModel::header(int column)
{
    if (column == Name)
        return QStringLiteral("キャラクター");
    if (column == Level)
        return QStringLiteral("スキル");
    // The column must lie below ColumnCount; with FirstFigure at 2, column 4 reads entry 2.
    return records::kFigureColumns[std::size_t(column - FirstFigure)].headerText();
}

QString AllCharactersModel::text(const Row &entry, int column)
{
    if (column == Name)
        return entry.name;
    // Tested before the level and figures, so a note row never shows its level 0.
    if (entry.isNote())
        return column == Level ? entry.note : QString();
    if (column == Level)
        return QString::number(entry.level);
    return entry.texts[std::size_t(column - FirstFigure)];
}

int AllCharactersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AllCharactersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AllCharactersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &entry = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole:
        return entry.isNote() && index.column() == Level ? QVariant(entry.note) : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == Name || entry.isNote())
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant AllCharactersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Also keeps header() from indexing outside the figure columns.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return header(section);
    // A first click on a figure's header puts the highest first: the question asked here is
    // which character brings the most.
    if (role == Qt::InitialSortOrderRole)
        return section == Name || section == Level ? Qt::AscendingOrder : Qt::DescendingOrder;
    return {};
}

void AllCharactersFilter::setLevel(int level)
{
    if (level == m_level)
        return;
    m_level = level;
    // Only the row filter runs again; the sort column and order stay.
    invalidateRowsFilter();
}

// Takes an index of the source model, not of this filter. The cast relies on the source being an
// AllCharactersModel.
const AllCharactersModel::Row &AllCharactersFilter::sourceRow(const QModelIndex &index) const
{
    return static_cast<const AllCharactersModel *>(sourceModel())->row(index.row());
}

bool AllCharactersFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Qt sorts in descending order by asking lessThan(right, left); the rules that hold
    // whichever way the column is sorted are turned round for it here.
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    const AllCharactersModel::Row &a = sourceRow(left);
    const AllCharactersModel::Row &b = sourceRow(right);
    const auto byNameAndLevel = [ascending](const AllCharactersModel::Row &x,
                                            const AllCharactersModel::Row &y) {
        const auto keyOf = [](const AllCharactersModel::Row &row) {
            // A note row after its character's levels.
            return std::pair(row.nameRank, row.isNote() ? records::kSkillLevels + 1 : row.level);
        };
        // Swapping the keys cancels Qt's swapped call. Sorting descending, Qt asks lessThan(level
        // 5, level 2) for one character; the swapped keys answer true, so level 2 still stands
        // first.
        return ascending ? keyOf(x) < keyOf(y) : keyOf(y) < keyOf(x);
    };

    const int column = left.column();
    if (column == AllCharactersModel::Name) {
        if (a.nameRank != b.nameRank)
            return a.nameRank < b.nameRank;
        return byNameAndLevel(a, b);
    }
    // Descending, lessThan(note, figure) must be true for the figure to come first.
    if (a.isNote() != b.isNote()) // the note below
        return ascending ? b.isNote() : a.isNote();
    if (a.isNote())
        return byNameAndLevel(a, b);
    const double x = column == AllCharactersModel::Level
                         ? a.level
                         : a.values[std::size_t(column - AllCharactersModel::FirstFigure)];
    const double y = column == AllCharactersModel::Level
                         ? b.level
                         : b.values[std::size_t(column - AllCharactersModel::FirstFigure)];
    // Sums beyond the double range make infinities and, from them, NaN, which sorts lowest.
    const bool xNaN = std::isnan(x);
    const bool yNaN = std::isnan(y);
    // NaN compares false with every number, so it would seem equal to values that differ among
    // themselves and leave the sort without a consistent order. Two NaNs fall through to name and
    // level.
    if (xNaN != yNaN)
        return xNaN;
    if (!xNaN && x != y)
        return x < y;
    return byNameAndLevel(a, b);
}

bool AllCharactersFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // The parameter hides the sourceRow method, hence the cast here.
    const AllCharactersModel::Row &row =
        static_cast<const AllCharactersModel *>(sourceModel())->row(sourceRow);
    if (m_level != 0 && !row.isNote() && row.level != m_level)
        return false;
    // Note rows pass the level test but must still match the name part.
    return holdsNamePart(row.foldedName);
}
