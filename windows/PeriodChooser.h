// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/Period.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

// The period a window's figures count: 全期間, 今日, 直近7日, 直近30日, or a range typed as two
// dates YYYY-MM-DD (plain line edits: the Windows build's Qt has no date edit). 今日 and the
// last days are counted up to the day the choice is made, by the journal's clock. A range
// takes effect when both dates are valid and the user presses Enter in either box or 表示.
class PeriodChooser : public QWidget
{
    Q_OBJECT

public:
    explicit PeriodChooser(QWidget *parent = nullptr);

    records::Period period() const { return m_period; }

signals:
    void periodChanged(const records::Period &period);

private:
    void choiceChanged(int index);
    void applyRange();
    void updateRangeButton();
    std::optional<records::Period> typedRange() const;

    QComboBox *m_choice;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QPushButton *m_show;
    records::Period m_period = records::Period::all();
};
