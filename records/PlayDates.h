// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "records/PlayRecord.h"

#include <QByteArrayView>
#include <QDate>

#include <vector>

namespace records {

// The date written with each record line's save in the journal's bytes: what a period needs of
// stampPlays(recordLinesOf(records), parseJournal(journal).entries), by the same rules (the
// same lines read and skipped, the same matching), without making each entry's strings and
// moment. A period over all characters reads millions of entries, and only their dates count.
// dates[i] is record line i's date; invalid for a play without a date.
std::vector<QDate> playDates(const platform::LineList &records, QByteArrayView journal);

// What the journal says of one record line: the date of its save and the items ticked. An
// invalid date: the line has no entry (its items are then all unticked).
struct PlayMark
{
    QDate date;
    UsedItems items{};

    bool stamped() const { return date.isValid(); }
    friend bool operator==(const PlayMark &, const PlayMark &) = default;
};

// As playDates, with each play's ticks: the same lines read and skipped, the same matching.
std::vector<PlayMark> playMarks(const platform::LineList &records, QByteArrayView journal);

} // namespace records
