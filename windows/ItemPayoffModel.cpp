// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ItemPayoffModel.h"

#include "platform/NameOrder.h"

#include <utility>

namespace {

// Lays item figures out as a flat table, one row per item under a key that is a skill level or a
// character's name. levelRows and characterRows only build rows; setRows puts them into the model,
// where text, data and the filter read them by row number. A row can carry a failure in place of
// figures, and text and data test for that before they use the figures. The columns from
// FirstFigure up to Note take their headers and texts from records::kPayoffColumns.
const QString kTooFew = QStringLiteral("判断するには少なすぎます");

} // namespace

ItemPayoffModel::ItemPayoffModel(QString keyHeader, QObject *parent)
    : QAbstractTableModel(parent), m_keyHeader(std::move(keyHeader))
{
}

std::vector<ItemPayoffModel::Row> ItemPayoffModel::levelRows(const records::ItemPayoff &payoff)
{
    std::vector<Row> rows;
    for (int level = 1; level <= records::kSkillLevels; ++level) {
        const records::LevelPayoff &items = payoff[std::size_t(level - 1)];
        // A level without rows is left out altogether, not shown as empty item rows.
        if (!items.hasRows())
            continue;
        // Level 3 reads payoff[2] and gives each item a row keyed "3"; digits need no folding, so
        // the key doubles as its folded form.
        const QString key = QString::number(level);
        for (std::size_t item = 0; item < items.items.size(); ++item)
            rows.push_back({key, key, item, items.items[item], {}});
    }
    return rows;
}

std::vector<ItemPayoffModel::Row>
ItemPayoffModel::characterRows(const std::vector<const records::CharacterFigures *> &characters,
                               int level)
{
    std::vector<Row> rows;
    for (const records::CharacterFigures *character : characters) {
        const QString folded = platform::NameOrder::folded(character->name);
        // The record file, or the journal, could not be read: why, as in the other views.
        if (const std::optional<QString> &failure =
                character->failure ? character->failure : character->payoffFailure) {
            // One row stands for the whole character, and the record file's failure wins over the
            // journal's. Item 0 and the empty figures only fill the places; text returns before
            // reading them.
            rows.push_back({character->name, folded, 0, {}, *failure});
            continue;
        }
        // With neither figures nor a failure there is nothing to show, so the character gets no
        // row.
        if (!character->payoff)
            continue;
        // Levels count from 1; a level of 0 would wrap round to a huge index.
        const records::LevelPayoff &items = (*character->payoff)[std::size_t(level - 1)];
        if (!items.hasRows())
            continue;
        for (std::size_t item = 0; item < items.items.size(); ++item)
            rows.push_back({character->name, folded, item, items.items[item], {}});
    }
    return rows;
}

void ItemPayoffModel::setRows(std::vector<Row> rows)
{
    // The reset makes views drop their selection and indexes, since the old row numbers no longer
    // hold.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString ItemPayoffModel::header(int column) const
{
    if (column == Key)
        return m_keyHeader;
    if (column == Item)
        return QString::fromUtf16(records::kItemHeader.data(),
                                  qsizetype(records::kItemHeader.size()));
    if (column == Note)
        return QStringLiteral("判断");
    // Key, Item and Note have returned by now, so the offset counts figure columns only:
    // FirstFigure gives 0, the next column 1.
    return records::kPayoffColumns[std::size_t(column - FirstFigure)].headerText();
}

QString ItemPayoffModel::text(int r, int column) const
{
    const Row &entry = m_rows[std::size_t(r)];
    if (column == Key)
        return entry.key;
    if (entry.isNote())
        return column == Item ? entry.failure : QString();
    if (column == Item)
        return records::itemName(entry.item);
    if (column == Note)
        return entry.figures.tooFew() ? kTooFew : QString();
    return records::kPayoffColumns[std::size_t(column - FirstFigure)].text(entry.figures);
}

int ItemPayoffModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ItemPayoffModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ItemPayoffModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &entry = m_rows[std::size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), column);
    case Qt::TextAlignmentRole:
        if (column >= FirstFigure && column < Note && !entry.isNote())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (entry.isNote() && column == Item)
            return entry.failure;
        return {};
    case Qt::AccessibleDescriptionRole:
        // Whatever cell of a row a screen reader is on, it hears that its figures are few.
        if (!entry.isNote() && entry.figures.tooFew())
            return kTooFew;
        return {};
    default:
        return {};
    }
}

QVariant ItemPayoffModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return header(section);
    // Row headers and the other roles keep Qt's defaults, which number the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ItemPayoffFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // A character's rows share one folded key, so they stay or go together, a failure row
    // included. The cast needs the source model to be an ItemPayoffModel.
    return holdsNamePart(
        static_cast<const ItemPayoffModel *>(sourceModel())->row(sourceRow).foldedKey);
}
