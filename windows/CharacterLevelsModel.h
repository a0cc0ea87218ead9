// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/AllCharacters.h"
#include "records/Pivot.h"
#include "windows/NamePartFilter.h"

#include <QAbstractTableModel>
#include <QHash>

#include <optional>
#include <vector>

// The characters × levels view of the all-characters window: one row per character, one column
// per skill level, each cell one figure of the character at that level (records::kPivotFigures:
// average net coins at first, average score or plays), empty where it has no plays. In each
// level's column the best cells among the rows shown are marked: bold, on a background of their
// own, and said as the best. A character without figures (its record file missing or
// unreadable, or no play in the period) shows why across the level columns.
class CharacterLevelsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Name,
        FirstLevel,
        ColumnCount = FirstLevel + records::kSkillLevels
    };

    struct Row
    {
        records::CharacterFigures figures;
        QString foldedName; // as a typed part of a name is looked for in it
        int nameRank = 0;   // the name's place in the character list's order
        QString note;       // why there are no figures; empty when there are

        bool isNote() const { return !note.isEmpty(); }
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The rows of the characters' figures in the order given, on any thread; nameRanks as
    // AllCharactersModel::nameRanks gives them.
    static std::vector<Row> rowsOf(std::vector<records::CharacterFigures> characters,
                                   const QHash<QString, int> &nameRanks);
    void setRows(std::vector<Row> rows);
    const Row &row(int r) const { return m_rows[std::size_t(r)]; }

    // The figure the cells show: a place in records::kPivotFigures.
    void setFigure(std::size_t figure);
    std::size_t figure() const { return m_figure; }

    // Marks the best cells among these rows (the rows shown, by their place here).
    void markBest(const std::vector<int> &shown);
    bool isBest(int r, int level) const;

    // The header of a column, as the view and the copied text show it.
    static QString header(int column);
    // The text of a cell, as the view shows it: a note row's note in the first level column.
    QString text(int r, int column) const;
    // The figure a level's cell stands for, which the view sorts by; nothing where it is empty.
    std::optional<double> value(int r, int level) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> m_rows;
    std::size_t m_figure = 0;
    std::optional<records::LevelBest> m_best;
};

// Sorts the rows by a column, a level's figures by their value with the empty cells and the
// note rows last whichever way it is sorted, names in the character list's order; equal
// figures stand in name order either way. Narrows them to the names holding a typed part.
class CharacterLevelsFilter : public NamePartFilter
{
    Q_OBJECT

public:
    using NamePartFilter::NamePartFilter;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const CharacterLevelsModel *levels() const;
};
