// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/JournalLine.h"

#include <QDate>

namespace records::journalline {

// Takes the day from fixed columns, so the line must already have passed readShape: digitsAt
// checks no length. Impossible dates such as 2027-02-30 give nullopt.
std::optional<QDate> dayOf(QByteArrayView line)
{
    const int year = digitsAt(line, 0, 4);
    const int month = digitsAt(line, 5, 2);
    const int day = digitsAt(line, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace records::journalline
