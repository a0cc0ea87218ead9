// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/JournalLine.h"

#include <QDate>
#include <QTime>

namespace records::journalline {

int digitsAt(QByteArrayView text, qsizetype at, qsizetype count)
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

std::optional<Shape> shapeOf(QByteArrayView line)
{
    if (line.size() < kRecordLineAt || line[kDateTimeSize] != '\t' ||
        line[kRecordLineAt - 1] != '\t')
        return std::nullopt;
    if (line[4] != '-' || line[7] != '-' || line[10] != 'T' || line[13] != ':' || line[16] != ':' ||
        (line[19] != '+' && line[19] != '-') || line[22] != ':')
        return std::nullopt;
    Shape shape;
    shape.hour = digitsAt(line, 11, 2);
    shape.minute = digitsAt(line, 14, 2);
    shape.second = digitsAt(line, 17, 2);
    const int offsetHours = digitsAt(line, 20, 2);
    const int offsetMinutes = digitsAt(line, 23, 2);
    if (shape.hour < 0 || shape.minute < 0 || shape.second < 0 || offsetHours < 0 ||
        offsetMinutes < 0 || offsetHours > 18 || offsetMinutes > 59 ||
        !QTime::isValid(shape.hour, shape.minute, shape.second))
        return std::nullopt;
    shape.offsetSeconds = (line[19] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    for (qsizetype i = 0; i < kItemsSize; ++i) {
        const char c = line[kItemsAt + i];
        if (c != '0' && c != '1')
            return std::nullopt;
        shape.items[std::size_t(i)] = c == '1';
    }
    return shape;
}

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
