// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/Journal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace records {

// Which plays a view counts: 全期間 (every play, dated or not: exactly today's figures), 今日,
// 直近7日 (today and the 6 days before), 直近30日, or an inclusive range of local dates.
class Period
{
public:
    enum class Kind
    {
        All,
        Today,
        Last7Days,
        Last30Days,
        Range
    };

    static Period all();
    static Period today(QDate today); // 'today' passed in, for tests
    // The last `days` days up to today: 7 and 30 are 直近7日 and 直近30日, other counts a range.
    static Period lastDays(int days, QDate today);
    // The two days in either order, both counted.
    static Period range(QDate from, QDate to);

    Kind kind() const { return m_kind; }
    bool isAll() const { return m_kind == Kind::All; }
    // The first and the last day counted; invalid for 全期間.
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    // Whether a play counts: in 全期間 every play; otherwise only a dated play whose save's
    // local date (the date written in the journal: where and when it was saved, savedAt.date()
    // with the offset it was written with) lies inside.
    bool counts(const std::optional<PlayStamp> &stamp) const;
    // What the window says it shows: 全期間, 今日, 直近7日, 直近30日, 2027-01-01〜2027-01-07, or
    // the one date of a range of one day.
    QString label() const;

    friend bool operator==(const Period &, const Period &) = default;

private:
    Period(Kind kind, QDate from, QDate to) : m_kind(kind), m_from(from), m_to(to) {}

    Kind m_kind = Kind::All;
    QDate m_from;
    QDate m_to;
};

} // namespace records
