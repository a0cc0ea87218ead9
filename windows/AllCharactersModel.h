// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/AllCharacters.h"
#include "records/LevelFigures.h"
#include "windows/NamePartFilter.h"

#include <QAbstractTableModel>
#include <QHash>

#include <array>
#include <vector>

// The rows of the all-characters table: per character one row for each skill level with plays,
// in level order, and a note row where its record file is missing or unreadable, holds lines
// that cannot be read, or holds no plays. A note row shows its text in the skill column.
class AllCharactersModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The name and the skill level, then the columns of records::kFigureColumns in its order.
    enum Column
    {
        Name,
        Level,
        FirstFigure,
        ColumnCount = FirstFigure + int(records::kFigureColumns.size())
    };

    struct Row
    {
        QString name;
        QString foldedName; // as a typed part of a name is looked for in it
        int nameRank = 0;   // the name's place in the character list's order
        int level = 0;      // 0 in a note row
        QString note;
        // The figure columns: the texts shown and the numbers they stand for.
        std::array<QString, records::kFigureColumns.size()> texts;
        std::array<double, records::kFigureColumns.size()> values{};

        bool isNote() const { return level == 0; }
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows by those of the characters' figures, characters in the order given.
    void setCharacters(const std::vector<records::CharacterFigures> &characters);
    // The rows of the characters' figures as setCharacters makes them, on any thread, and the
    // rows so made of that many characters put in place.
    static std::vector<Row> rowsOf(const std::vector<records::CharacterFigures> &characters);
    static std::vector<Row> rowsOf(const std::vector<records::CharacterFigures> &characters,
                                   const QHash<QString, int> &nameRanks);
    // Each character's place in the character list's order, by name: worked out once, so that
    // sorting compares numbers.
    static QHash<QString, int> nameRanks(const std::vector<records::CharacterFigures> &characters);
    void setRows(std::vector<Row> rows, int characters);
    const Row &row(int r) const { return m_rows[std::size_t(r)]; }
    int characterCount() const { return m_characters; }

    // The header of a column, as the table and the copied text show it.
    static QString header(int column);
    // The text of a cell, as the table shows it.
    QString text(int r, int column) const { return text(m_rows[std::size_t(r)], column); }
    static QString text(const Row &entry, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> m_rows;
    int m_characters = 0;
};

// Sorts the rows by a column, numbers by their value and names in the character list's order,
// and narrows them to the names holding a typed part and to one skill level. Rows that are
// equal in the sorted column stand in name and then level order; note rows stand below the
// figures in a number column, whichever way it is sorted, and show at every skill level.
class AllCharactersFilter : public NamePartFilter
{
    Q_OBJECT

public:
    using NamePartFilter::NamePartFilter;

    // The skill level 1 to 6 to show, 0 for every level.
    void setLevel(int level);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const AllCharactersModel::Row &sourceRow(const QModelIndex &index) const;

    int m_level = 0;
};
