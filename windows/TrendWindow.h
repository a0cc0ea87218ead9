// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/Trends.h"

#include <QWidget>

#include <memory>

class ItemPayoffModel;
class PeriodChooser;
class QComboBox;
class QLabel;

namespace Ui {
class TrendWindow;
}

class QScreen;

// A character's trends: the score and the net coins of every play with the recent average of
// each skill level, charted, and a table of figures per level. A window of its own beside the
// main window, which stays usable while it is open; it only shows what it is given, and the
// caller reads the record file, into trends reduced to chartColumns().
class TrendWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TrendWindow(const QString &name, QWidget *parent = nullptr);
    ~TrendWindow() override;

    // Shows these figures in place of the ones shown before: with the item rows of
    // trends.payoff(), or where the journal could not be read for them (itemFailure, the
    // reason), saying so in their place.
    void showTrends(const records::Trends &trends, const QString &itemFailure = {});

    // The pixel columns the charts' series are reduced to, for a window shown over this widget.
    static int chartColumns(const QWidget *over);

    // The period and the x axis chosen in the window, 全期間 by line at first, and the item
    // rows, which the window always shows.
    records::TrendView view() const;
    // The view a new window shows first.
    static records::TrendView firstView() { return {records::Period::all(), false, true}; }

signals:
    // The user chose another period or x axis: the caller reads the trends for it.
    void viewChanged(const records::TrendView &view);

private:
    void fillTable(const records::Trends &trends);
    void fillItems(const records::Trends &trends, const QString &failure);

    const std::unique_ptr<Ui::TrendWindow> m_ui;
    PeriodChooser *m_periodChooser;
    QComboBox *m_xAxisChoice;
    QLabel *m_viewLabel;
    ItemPayoffModel *m_items;
};
