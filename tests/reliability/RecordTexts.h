// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The texts the save helper writes, known to the tests as well, so that a test can tell
// exactly which save a file on disk came from.
namespace RecordTexts {

// Text number k: record lines whose number grows with k (wrapping after a few thousand, so
// files stay small), each line different from the same line of any other k.
inline QString text(qint64 k)
{
    const qint64 lines = 1 + (k * 37) % 2500;
    QString out;
    out.reserve(lines * 24);
    for (qint64 j = 0; j < lines; ++j)
        out += QStringLiteral("%1,%2,%3\r\n")
                   .arg(100000 + k * 1000 + j)
                   .arg(k - j)
                   .arg(1 + (k + j) % 6);
    return out;
}

// What a single save writes over the old content: long enough to need several writes, and
// with a character outside code page 932, so it also takes the UTF-8 way.
inline QString replacement()
{
    QString out;
    for (int j = 0; j < 4000; ++j)
        out += QStringLiteral("新しい行 %1,%2,3 😀\r\n").arg(j).arg(j * 7);
    return out;
}

} // namespace RecordTexts
