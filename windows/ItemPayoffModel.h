// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/AllCharacters.h"
#include "records/ItemPayoff.h"
#include "windows/NamePartFilter.h"

#include <QAbstractTableModel>

#include <vector>

// What the paid items earn, one row per item: after the row's key (the skill level in the
// trends window, the character in the all-characters window) the item, its plays with and
// without it, their average net coins and the difference (records::kPayoffColumns), and a note
// where either side has too few plays to judge by; the figures still show then. A side without
// plays leaves its cells empty. A character whose journal cannot be read has one row giving
// the reason in the item's column.
class ItemPayoffModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Key,
        Item,
        FirstFigure,
        Note = FirstFigure + int(records::kPayoffColumns.size()),
        ColumnCount
    };

    struct Row
    {
        QString key;
        QString foldedKey; // as a typed part of a name is looked for in it
        std::size_t item = 0;
        records::ItemFigures figures;
        QString failure; // why there are no figures; empty when there are

        bool isNote() const { return !failure.isEmpty(); }
    };

    // keyHeader heads the first column: スキル or キャラクター.
    explicit ItemPayoffModel(QString keyHeader, QObject *parent = nullptr);

    // A character's rows, each level with plays the journal tells of, in level order, each
    // level's items in the item form's order; the key is the level.
    static std::vector<Row> levelRows(const records::ItemPayoff &payoff);
    // The rows of the characters at one level, characters in the order given, each one's items
    // in the item form's order; the key is the character's name. A character the journal tells
    // nothing of at that level has none; one whose record file or journal cannot be read, one
    // giving why.
    static std::vector<Row> characterRows(const std::vector<const records::CharacterFigures *> &,
                                          int level);

    void setRows(std::vector<Row> rows);
    const Row &row(int r) const { return m_rows[std::size_t(r)]; }

    QString header(int column) const;
    QString text(int r, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString m_keyHeader;
    std::vector<Row> m_rows;
};

// Narrows the rows to the keys holding a typed part of a name, in the model's order.
class ItemPayoffFilter : public NamePartFilter
{
    Q_OBJECT

public:
    using NamePartFilter::NamePartFilter;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
