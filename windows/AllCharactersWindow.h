// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/AllCharacters.h"
#include "windows/AllCharactersModel.h"

#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class AllCharactersFilter;
class CharacterLevelsFilter;
class CharacterLevelsModel;
class ItemPayoffFilter;
class ItemPayoffModel;
class PeriodChooser;
class QAction;
class QTableView;

namespace Ui {
class AllCharactersWindow;
}

// Every character's figures per skill level in one table, to find the character that brings
// the most score or coins at a level. The record files are read in a worker thread while the
// window shows how far it got and stays usable; the table fills when all are read. A window of
// its own beside the main window: it changes no file, and the program ends with the main window
// whether or not this one is open.
class AllCharactersWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AllCharactersWindow(QWidget *parent = nullptr);
    // Gives a reading under way up, without waiting for the file at hand.
    ~AllCharactersWindow() override;

    // Reads the record files of the named characters afresh, from the program's data folder as
    // it is now; the table empties until all are read. A reading still under way is given up.
    // In a period other than 全期間 their journals are read in the same pass.
    void readCharacters(const QStringList &names);
    // The period the figures count; choosing another reads the same characters afresh.
    records::Period period() const;
    bool isReading() const { return m_reading != nullptr; }

    // Waits, until the deadline at most, for the threads of every reading, also those given up,
    // to end; whether they all did. For the end of the program, which must not wait for a file
    // on a share that stopped answering.
    static bool waitForReadings(QDeadlineTimer deadline);

    // Shows the window in front, fitted to the available area of the screen `over` is on.
    void showOver(const QWidget *over);

    // The selected rows of the view shown (the table, characters × levels or the item rows) as
    // tab-separated lines with the column headers first, each line ending in a line break; empty
    // when no row is selected.
    QString selectedText() const;

signals:
    // The user chose a character's row (a double-click, or Enter).
    void characterActivated(const QString &name);
    // Every record file has been read and the table shows the figures.
    void readingFinished();

private:
    struct Reading;

    void stopReading();
    void showProgress();
    void finishReading(int generation);
    void fitSlice();
    void copySelection();
    void showContextMenu(const QPoint &position);
    void rowsChanged();
    void pivotRowsChanged();
    void markBest();
    QTableView *currentView() const;
    void viewChanged();
    void fillItems();
    void itemRowsChanged();
    std::array<int, AllCharactersModel::ColumnCount> startingWidths();
    void widenFor(const AllCharactersModel::Row &row);
    void applyWidths();
    void showStatus();

    const std::unique_ptr<Ui::AllCharactersWindow> m_ui;
    AllCharactersModel *m_model;
    AllCharactersFilter *m_filter;
    CharacterLevelsModel *m_pivotModel;
    CharacterLevelsFilter *m_pivotFilter;
    ItemPayoffModel *m_items;
    ItemPayoffFilter *m_itemsFilter;
    // Whether the readings read every journal for the item rows: from the first time they are
    // shown on.
    bool m_readsPayoff = false;
    QAction *m_copy;
    QAction *m_selectAll;
    PeriodChooser *m_periodChooser;
    QStringList m_names;
    std::shared_ptr<Reading> m_reading;
    int m_generation = 0;
    QTimer m_progressTimer;
    QTimer m_fitTimer;
    QFontMetrics m_cells; // of the table's cells, as the widths are worked out
    int m_padding = 0;
    std::array<int, AllCharactersModel::ColumnCount> m_widths{};
    std::size_t m_fitted = 0; // the rows of the reading the widths take in so far
};
