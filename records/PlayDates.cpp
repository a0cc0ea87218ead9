// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/PlayDates.h"

#include "platform/RawBytes.h"
#include "records/JournalLine.h"

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

namespace records {

namespace {

using journalline::kRecordLineAt;

// The date and ticks of a journal line, when it is one: the line as the journal's reader takes
// it; nothing for a line it skips. Entries come in runs of one day, so the last day made is kept
// for the next line that writes it alike.
class LineDates
{
public:
    std::optional<PlayMark> markOf(QByteArrayView line)
    {
        const std::optional<journalline::Shape> shape = journalline::shapeOf(line);
        if (!shape)
            return std::nullopt;
        const QByteArrayView day = line.first(10);
        if (day != m_dayText) {
            m_day = journalline::dayOf(line);
            std::copy(day.begin(), day.end(), m_dayBytes.begin());
            m_dayText = QByteArrayView(m_dayBytes.data(), 10);
        }
        if (!m_day)
            return std::nullopt;
        return PlayMark{*m_day, shape->items};
    }

private:
    std::array<char, 10> m_dayBytes{};
    QByteArrayView m_dayText;
    std::optional<QDate> m_day;
};

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::vector<PlayMark> playMarks(const platform::LineList &records, QByteArrayView journal)
{
    std::vector<QStringView> lines;
    lines.reserve(std::size_t(records.count()));
    records.forEachLine([&lines](QStringView line, qsizetype) {
        lines.push_back(line);
        return true;
    });
    const auto count = qsizetype(lines.size());
    std::vector<PlayMark> marks(lines.size());

    // As stampPlays: the next few lines first, the index of where each text stands only for an
    // entry that is not among them.
    constexpr qsizetype kNearby = 32;
    QHash<QStringView, std::vector<qsizetype>> where;
    QString decoded;
    LineDates lineDates;
    qsizetype next = 0;
    journalline::forEachLine(journal, [&](QByteArrayView line) {
        const std::optional<PlayMark> mark = lineDates.markOf(line);
        if (!mark)
            return;
        const QByteArrayView recordLine = line.sliced(kRecordLineAt);
        // Record lines are mostly digits and commas: those compare as they are.
        const bool ascii = isAscii(recordLine);
        if (!ascii)
            decoded = platform::decodeUtf8Raw(recordLine);
        const auto equals = [&](QStringView text) {
            return ascii ? text == QLatin1StringView(recordLine.data(), recordLine.size())
                         : text == decoded;
        };
        qsizetype found = -1;
        const qsizetype nearbyEnd = std::min(count, next + kNearby);
        for (qsizetype i = next; i < nearbyEnd; ++i) {
            if (equals(lines[std::size_t(i)])) {
                found = i;
                break;
            }
        }
        if (found < 0 && nearbyEnd < count) {
            if (where.isEmpty()) {
                for (qsizetype i = 0; i < count; ++i)
                    where[lines[std::size_t(i)]].push_back(i);
            }
            if (ascii)
                decoded = QString::fromLatin1(recordLine);
            const auto at = where.constFind(QStringView(decoded));
            if (at != where.constEnd()) {
                const auto after = std::lower_bound(at->begin(), at->end(), nearbyEnd);
                if (after != at->end())
                    found = *after;
            }
        }
        if (found < 0)
            return;
        marks[std::size_t(found)] = *mark;
        next = found + 1;
    });
    return marks;
}

std::vector<QDate> playDates(const platform::LineList &records, QByteArrayView journal)
{
    const std::vector<PlayMark> marks = playMarks(records, journal);
    std::vector<QDate> dates;
    dates.reserve(marks.size());
    for (const PlayMark &mark : marks)
        dates.push_back(mark.date);
    return dates;
}

} // namespace records
