// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

// The system's legacy ANSI code page. Files written by the program on a Japanese Windows
// system are in code page 932, so outside Windows that is the code page used for files without
// a byte-order mark. On Windows it is the system's own (GetACP()), converted by the system with
// the same rules: a byte, or both bytes of a pair, that stand for no character are kept as raw
// bytes (RawBytes.h), and a text is only encoded when every character has an exact place.

// The number of that code page: 932 outside Windows.
unsigned ansiCodePage();

// Decodes bytes in the ANSI code page; bytes that do not form a character are kept raw.
QString decodeAnsi(QByteArrayView bytes);

// Decodes a text in the ANSI code page piece by piece, as it is read, so a large file never
// has to be held as bytes and as text at once.
class AnsiDecoder
{
public:
    // At most this many bytes of one piece wait for the next.
    static constexpr qsizetype kMostWaiting = 3;

    // Decodes the next piece, writing at most bytes.size() + kMostWaiting characters at out
    // (and never more than all pieces so far have bytes); returns the position behind the last
    // character written. A lead byte at the end of a piece waits for the next one.
    char16_t *decode(QByteArrayView bytes, char16_t *out);
    // Ends the text: a lead byte still waiting is kept raw.
    char16_t *finish(char16_t *out);

private:
    // A lead byte cut off at the end of the last piece; on Windows with UTF-8 as the ANSI code
    // page, the up to three bytes of a cut sequence, packed with their count.
    int m_pendingLead = -1;
};

// Encodes the text in the ANSI code page, or returns nothing when some character has no exact
// place in it (the caller then keeps the text in an encoding that has). A raw byte has none:
// the caller writes it as its byte (TextEncoding.h).
std::optional<QByteArray> encodeAnsi(QStringView text);

} // namespace platform
