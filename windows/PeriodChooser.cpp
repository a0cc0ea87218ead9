// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/PeriodChooser.h"

#include "records/Journal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// The values are the row numbers of the choice box, so their order must stay that of the texts the
// constructor adds: Last7Days is 2, the third text.
enum Choice
{
    All,
    Today,
    Last7Days,
    Last30Days,
    Range
};

// A date as typed: exactly YYYY-MM-DD and a day the calendar has.
std::optional<QDate> typedDate(const QString &text)
{
    // The parse turns down days the calendar lacks, such as 2023-02-30; the length check holds the
    // text to ten characters, so 2023-2-3 never passes.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || text.size() != 10)
        return std::nullopt;
    return date;
}

} // namespace

PeriodChooser::PeriodChooser(QWidget *parent)
    : QWidget(parent), m_choice(new QComboBox(this)), m_from(new QLineEdit(this)),
      m_to(new QLineEdit(this)), m_show(new QPushButton(QStringLiteral("表示"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("期間(&P):"), this);
    label->setBuddy(m_choice);
    layout->addWidget(label);
    m_choice->setObjectName(QStringLiteral("periodChoice"));
    m_choice->setAccessibleName(QStringLiteral("期間"));
    m_choice->addItems({QStringLiteral("全期間"), QStringLiteral("今日"), QStringLiteral("直近7日"),
                        QStringLiteral("直近30日"), QStringLiteral("期間指定")});
    layout->addWidget(m_choice);

    // Limits only the characters and the length, so a half-typed date can stand in the box and
    // Enter is still signalled; typedDate decides whether it is a day.
    const auto *pattern =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]{0,10}")), this);
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16;
    for (QLineEdit *edit : {m_from, m_to}) {
        edit->setValidator(pattern);
        edit->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
        edit->setMinimumWidth(width);
        edit->setMaximumWidth(width + 8);
        connect(edit, &QLineEdit::textChanged, this, &PeriodChooser::updateRangeButton);
        connect(edit, &QLineEdit::returnPressed, this, &PeriodChooser::applyRange);
    }
    m_from->setObjectName(QStringLiteral("periodFrom"));
    m_from->setAccessibleName(QStringLiteral("期間の最初の日"));
    m_to->setObjectName(QStringLiteral("periodTo"));
    m_to->setAccessibleName(QStringLiteral("期間の最後の日"));
    m_show->setObjectName(QStringLiteral("periodShow"));
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(QStringLiteral("〜"), this));
    layout->addWidget(m_to);
    layout->addWidget(m_show);
    connect(m_show, &QPushButton::clicked, this, &PeriodChooser::applyRange);
    connect(m_choice, &QComboBox::currentIndexChanged, this, &PeriodChooser::choiceChanged);
    // The box already stood at its first entry before the signal was connected, so the range
    // controls are disabled by this direct call.
    choiceChanged(All);
}

std::optional<records::Period> PeriodChooser::typedRange() const
{
    const std::optional<QDate> from = typedDate(m_from->text());
    const std::optional<QDate> to = typedDate(m_to->text());
    if (!from || !to)
        return std::nullopt;
    return records::Period::range(*from, *to);
}

void PeriodChooser::updateRangeButton()
{
    // Runs on each change of a date or of the choice, so the button is enabled only while a press
    // would take effect.
    m_show->setEnabled(m_choice->currentIndex() == Range && typedRange().has_value());
}

void PeriodChooser::choiceChanged(int index)
{
    const bool range = index == Range;
    m_from->setEnabled(range);
    m_to->setEnabled(range);
    updateRangeButton();
    const QDate today = records::journalNow().date();
    switch (index) {
    case All:
        m_period = records::Period::all();
        break;
    case Today:
        m_period = records::Period::today(today);
        break;
    case Last7Days:
        m_period = records::Period::lastDays(7, today);
        break;
    case Last30Days:
        m_period = records::Period::lastDays(30, today);
        break;
    // Only two empty boxes are filled, so dates typed earlier survive a turn to another choice and
    // back. Setting the second text makes the range valid, which enables the button.
    default:
        // The range counts once its dates are typed and shown; until then the figures stay.
        if (m_from->text().isEmpty() && m_to->text().isEmpty()) {
            const QString shown = today.toString(QStringLiteral("yyyy-MM-dd"));
            m_from->setText(shown);
            m_to->setText(shown);
        }
        m_from->setFocus();
        m_from->selectAll();
        // Leaves without the signal: after 直近7日, period() still gives those seven days until
        // applyRange takes the range.
        return;
    }
    emit periodChanged(m_period);
}

void PeriodChooser::applyRange()
{
    if (m_choice->currentIndex() != Range)
        return;
    // Enter in a date box comes here even while the button is disabled, so the dates are checked
    // again.
    const std::optional<records::Period> range = typedRange();
    if (!range)
        return;
    // Stored before the signal, so a receiver that calls period() gets the new range.
    m_period = *range;
    emit periodChanged(m_period);
}
