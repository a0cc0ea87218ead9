// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace records {

// Which record line a journal entry belongs to, as the journal's reader (stampPlays) and the
// quick reading of dates and ticks (playMarks) both find it, so that the two never disagree:
// the first line from `next` on (the line after the one the last entry took) whose text is the
// entry's record line. Entries mostly follow their lines one by one, so the next few lines are
// looked at first; only an entry that is not among them needs the index of where each text
// stands.
constexpr qsizetype kNearbyLines = 32;

// Where each text stands among the lines: made whole once an entry has to be looked for far
// away.
template <typename View> class LinePlaces
{
public:
    bool isEmpty() const { return m_where.isEmpty(); }
    // The lines are added in their order.
    void add(View text, qsizetype line) { m_where[text].push_back(line); }
    // The first line from `from` on whose text it is; -1 when there is none.
    qsizetype firstFrom(View text, qsizetype from) const
    {
        const auto at = m_where.constFind(text);
        if (at == m_where.constEnd())
            return -1;
        const auto found = std::lower_bound(at->begin(), at->end(), from);
        return found == at->end() ? -1 : *found;
    }

private:
    QHash<View, std::vector<qsizetype>> m_where;
};

// The line of count lines an entry belongs to, -1 when there is none. isAt(i) tells whether
// line i is the entry's, asked of next, next + 1, ... in turn over the nearby lines; farFrom(i)
// gives the first line from i on that is it, or -1 (LinePlaces::firstFrom), asked only when
// none of the nearby lines is and more lines follow them.
template <typename IsAt, typename FarFrom>
qsizetype entryLine(qsizetype next, qsizetype count, IsAt &&isAt, FarFrom &&farFrom)
{
    const qsizetype nearbyEnd = std::min(count, next + kNearbyLines);
    for (qsizetype i = next; i < nearbyEnd; ++i) {
        if (isAt(i))
            return i;
    }
    return nearbyEnd < count ? farFrom(nearbyEnd) : -1;
}

} // namespace records
