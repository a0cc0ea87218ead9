// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Period.h"

#include <algorithm>
#include <utility>

namespace records {

// Builds periods as a kind with two inclusive end dates, against which plays are then tested and
// from which a range's label is spelt.
Period Period::all()
{
    return Period(Kind::All, {}, {});
}

Period Period::today(QDate today)
{
    return Period(Kind::Today, today, today);
}

Period Period::lastDays(int days, QDate today)
{
    // One day gives Kind::Range, so lastDays(1, d) and today(d) count the same plays yet compare
    // unequal.
    const Kind kind = days == 7 ? Kind::Last7Days : days == 30 ? Kind::Last30Days : Kind::Range;
    // Today itself counts: 7 days up to 2027-01-07 go back 6, to 2027-01-01. Counts below 1 become
    // 1.
    return Period(kind, today.addDays(1 - std::max(days, 1)), today);
}

Period Period::range(QDate from, QDate to)
{
    if (to < from)
        std::swap(from, to);
    return Period(Kind::Range, from, to);
}

bool Period::counts(const std::optional<PlayStamp> &stamp) const
{
    // Answered before the dates are compared, since this kind leaves both ends null.
    if (m_kind == Kind::All)
        return true;
    if (!stamp)
        return false;
    const QDate date = stamp->savedAt.date();
    return date >= m_from && date <= m_to;
}

QString Period::label() const
{
    switch (m_kind) {
    case Kind::All:
        return QStringLiteral("全期間");
    case Kind::Today:
        return QStringLiteral("今日");
    case Kind::Last7Days:
        return QStringLiteral("直近7日");
    case Kind::Last30Days:
        return QStringLiteral("直近30日");
    case Kind::Range:
        break;
    }
    QString text = m_from.toString(Qt::ISODate);
    if (m_from != m_to)
        text += u'〜' + m_to.toString(Qt::ISODate);
    return text;
}

} // namespace records
