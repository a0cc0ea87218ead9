// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QDate>

#include <array>
#include <optional>

namespace records::journalline {

// The layout of a journal line: YYYY-MM-DDTHH:MM:SS±HH:MM, a tab, the seven item ticks, a tab
// and the record line. The journal's reader and the quick reader of play dates both go by it,
// so that they skip exactly the same lines.
constexpr qsizetype kDateTimeSize = 25;
constexpr qsizetype kItemsSize = 7;
constexpr qsizetype kItemsAt = kDateTimeSize + 1;
constexpr qsizetype kRecordLineAt = kItemsAt + kItemsSize + 1;

// What a journal line says apart from its day and its record line. The day is left to the
// caller: the quick reader keeps the last day it made for the next line that writes it alike.
struct Shape
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int offsetSeconds = 0; // east of UTC
    std::array<bool, kItemsSize> items{};
};

// The number of the digits at text[at, at + count); -1 when one is no digit.
int digitsAt(QByteArrayView text, qsizetype at, qsizetype count);

// The line's shape when it is a journal line but for its day, nothing when it is none.
std::optional<Shape> shapeOf(QByteArrayView line);

// The day written at the start of a line of that shape, when it is a real one.
std::optional<QDate> dayOf(QByteArrayView line);

// Hands each line of a journal's bytes to take, without the mark and without its line break.
template <typename Take> void forEachLine(QByteArrayView bytes, Take take)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        take(line);
    }
}

} // namespace records::journalline
