// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RawBytes.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The length of the valid UTF-8 sequence at p (at most n bytes there), or 0 when there is none.
int validSequenceLength(const unsigned char *p, qsizetype n)
{
    const unsigned char b = p[0];
    int length = 0;
    // low and high bound the second byte only. The leads E0, ED, F0 and F4 narrow them below,
    // while later bytes need only lie in 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0; // shorter forms are overlong
        if (b == 0xED)
            high = 0x9F; // beyond are the surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F; // beyond is past U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut short at the end is refused without reading
    // p[1] beyond the bytes.
    if (n < length || p[1] < low || p[1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

bool holdsRawBytes(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (rawByteAt(text, i))
            return true;
    }
    return false;
}

QString withRawBytesShown(QStringView text)
{
    QString shown = text.toString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (rawByteAt(text, i))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

char16_t *decodeUtf8Raw(QByteArrayView bytes, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Mostly ASCII: eight bytes at a time.
        std::uint64_t block;
        // The mask tests the top bit of all eight bytes at once, whatever the byte order; memcpy
        // is used because p + i need not be aligned.
        if (i + 8 <= n && (std::memcpy(&block, p + i, 8), (block & 0x8080808080808080) == 0)) {
            for (int k = 0; k < 8; ++k)
                *out++ = p[i + k];
            i += 8;
            continue;
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            *out++ = b;
            ++i;
            continue;
        }
        const int length = validSequenceLength(p + i, n - i);
        // Only this one byte becomes raw and reading resumes at the next: E3 81 41 gives U+DCE3,
        // U+DC81 and then "A".
        if (length == 0) {
            *out++ = rawByteCharacter(b);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits, 0F for three bytes: E3 81 82 goes 3, C1, 3042.
        char32_t c = b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (p[i + k] & 0x3F);
        if (QChar::requiresSurrogates(c)) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
        } else {
            *out++ = char16_t(c);
        }
        i += length;
    }
    return out;
}

QString decodeUtf8Raw(QByteArrayView bytes)
{
    // No sequence gives more UTF-16 units than it has bytes (four bytes give two), so the byte
    // count is room enough and the surplus is cut off afterwards.
    QString text(bytes.size(), Qt::Uninitialized);
    auto *begin = reinterpret_cast<char16_t *>(text.data());
    text.truncate(decodeUtf8Raw(bytes, begin) - begin);
    return text;
}

QByteArray encodeUtf8Raw(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const std::optional<unsigned char> raw = rawByteAt(text, i)) {
            // Text between raw bytes is converted in runs, as toUtf8 would not turn a lone
            // surrogate back into its byte. A cut here splits no pair, since rawByteAt skips the
            // second half of one.
            bytes += text.sliced(from, i - from).toUtf8();
            bytes += char(*raw);
            from = i + 1;
        }
    }
    bytes += text.sliced(from).toUtf8();
    return bytes;
}

} // namespace platform
