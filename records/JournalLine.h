// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QDate>

#include <array>
#include <cstring>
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
inline int digitsAt(QByteArrayView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whether the line is a journal line but for its day, and then its shape. Inline: a period or
// the item payoff over all characters reads millions of lines.
inline bool readShape(QByteArrayView line, Shape &shape)
{
    if (line.size() < kRecordLineAt || line[kDateTimeSize] != '\t' ||
        line[kRecordLineAt - 1] != '\t')
        return false;
    if (line[4] != '-' || line[7] != '-' || line[10] != 'T' || line[13] != ':' || line[16] != ':' ||
        (line[19] != '+' && line[19] != '-') || line[22] != ':')
        return false;
    shape.hour = digitsAt(line, 11, 2);
    shape.minute = digitsAt(line, 14, 2);
    shape.second = digitsAt(line, 17, 2);
    const int offsetHours = digitsAt(line, 20, 2);
    const int offsetMinutes = digitsAt(line, 23, 2);
    // Each is -1 when it is no number; a time of day is QTime::isValid's.
    if (shape.hour < 0 || shape.hour > 23 || shape.minute < 0 || shape.minute > 59 ||
        shape.second < 0 || shape.second > 59 || offsetHours < 0 || offsetMinutes < 0 ||
        offsetHours > 18 || offsetMinutes > 59)
        return false;
    shape.offsetSeconds = (line[19] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    for (qsizetype i = 0; i < kItemsSize; ++i) {
        const char c = line[kItemsAt + i];
        if (c != '0' && c != '1')
            return false;
        shape.items[std::size_t(i)] = c == '1';
    }
    return true;
}

// The line's shape when it is a journal line but for its day, nothing when it is none.
inline std::optional<Shape> shapeOf(QByteArrayView line)
{
    Shape shape;
    if (!readShape(line, shape))
        return std::nullopt;
    return shape;
}

// The day written at the start of a line of that shape, when it is a real one.
std::optional<QDate> dayOf(QByteArrayView line);

// The lines of a journal's bytes one after the other, without the mark and without their line
// breaks.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes)
        : m_bytes(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes)
    {
    }

    // The next line; false after the last.
    bool next(QByteArrayView &line)
    {
        if (m_bytes.isEmpty())
            return false;
        const auto *end = static_cast<const char *>(
            std::memchr(m_bytes.data(), '\n', std::size_t(m_bytes.size())));
        if (end) {
            line = m_bytes.first(end - m_bytes.data());
            m_bytes = m_bytes.sliced(line.size() + 1);
        } else {
            line = m_bytes;
            m_bytes = QByteArrayView();
        }
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    }

    // The bytes not read yet, and taking the first n of them as read: for a reader that found
    // where a line ends itself, past its LF.
    QByteArrayView rest() const { return m_bytes; }
    void skip(qsizetype n) { m_bytes = m_bytes.sliced(n); }

private:
    QByteArrayView m_bytes;
};

// Hands each line of a journal's bytes to take, as LineReader reads them.
template <typename Take> void forEachLine(QByteArrayView bytes, Take take)
{
    LineReader reader(bytes);
    QByteArrayView line;
    while (reader.next(line))
        take(line);
}

} // namespace records::journalline
