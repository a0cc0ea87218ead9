// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// Bytes that no reading can show: a byte that is part of no character in the encoding a line is
// read in (80, A0 and FD to FF in code page 932, a lead byte without its trail, a broken UTF-8
// sequence). Each stays in the text as a character of its own, so that a save writes it back
// exactly as it was, however the rest of the line was edited: the byte 80 + n is U+DC80 + n, the
// second half of a surrogate pair standing alone, which no reading of code page or UTF-8 bytes
// gives for anything else. Bytes below 80 are ASCII in every encoding read here, so they are
// never raw. Being no digit, sign, blank or comma, a raw byte never makes a field a number, nor
// keeps one from being one where the byte's U+FFFD did not.
//
// Only the byte-oriented encodings (the ANSI code page, UTF-8) know raw bytes; in a UTF-16 text
// a lone surrogate is that character.
namespace platform {

inline constexpr char16_t kFirstRawByte = 0xDC80;
inline constexpr char16_t kLastRawByte = 0xDCFF;

// The character that keeps the byte (80 to FF) in a text.
inline char16_t rawByteCharacter(unsigned char byte)
{
    Q_ASSERT(byte >= 0x80);
    return char16_t(0xDC00 | byte);
}

// The byte the character at i keeps, when it is one: a U+DC80 to U+DCFF that is not the second
// half of a pair.
inline std::optional<unsigned char> rawByteAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < kFirstRawByte || c > kLastRawByte)
        return std::nullopt;
    if (i > 0 && QChar::isHighSurrogate(text[i - 1].unicode()))
        return std::nullopt;
    return static_cast<unsigned char>(c & 0xFF);
}

// Whether the text keeps a raw byte.
bool holdsRawBytes(QStringView text);

// The text as a message shows it: each raw byte as U+FFFD, which is what it would be to any
// other program.
QString withRawBytesShown(QStringView text);

// Decodes UTF-8, each byte of a sequence that is not valid UTF-8 (overlong, a surrogate, past
// U+10FFFF, cut short) as a raw byte. Writes at most bytes.size() characters at out and returns
// the position behind the last. A U+FEFF is text like any other character.
char16_t *decodeUtf8Raw(QByteArrayView bytes, char16_t *out);
QString decodeUtf8Raw(QByteArrayView bytes);

// The UTF-8 of the text, with each raw byte written as that byte.
QByteArray encodeUtf8Raw(QStringView text);

} // namespace platform
