// SPDX-License-Identifier: GPL-3.0-or-later
// The ANSI code page on Linux: always code page 932, as the Japanese Windows systems the records
// come from use it.

#include "platform/AnsiCodePage.h"
#include "platform/AnsiCodePage_p.h"
#include "platform/RawBytes.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <mutex>

namespace platform {

namespace {

using detail::kReplacement;

// Code page 932 as Windows maps it. The double-byte characters come from the toolkit's
// converter, asked once for every trail byte of a lead byte, the first time a text holds that
// lead byte: a start reading a list of katakana names needs two of the sixty rows, and building
// them all took a millisecond of it. The converter is not used byte by byte because it turns a
// stray single byte into U+001A, which a file may also hold for real; here every byte that is
// not part of a character becomes U+FFFD instead.
bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The characters of one lead byte, by trail byte; kReplacement where a pair maps to nothing.
using DoubleByteRow = std::array<char16_t, 0x100>;

void buildDoubleByteRow(unsigned char lead, DoubleByteRow &row)
{
    row.fill(kReplacement);
    QByteArray pairs;
    pairs.reserve(0x100 * 3);
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (isTrailByte(trail))
            pairs.append(char(lead)).append(char(trail)).append('\n');
    }
    QStringDecoder decoder("windows-932", QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(pairs);

    // Each pair was followed by a line feed; a pair that maps gives exactly one character.
    qsizetype pos = 0;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!isTrailByte(trail))
            continue;
        const qsizetype end = decoded.indexOf(u'\n', pos);
        if (end < 0)
            return;
        if (end - pos == 1) {
            const char16_t c = decoded.at(pos).unicode();
            if (c != 0x1A && c != kReplacement)
                row[trail] = c;
        }
        pos = end + 1;
    }
}

// Safe on every reading thread: each row is built once, by whichever thread needs it first.
const DoubleByteRow &doubleByteRow(unsigned char lead)
{
    static std::array<std::once_flag, 0x100> built;
    static std::array<DoubleByteRow, 0x100> rows;
    std::call_once(built[lead], [lead] { buildDoubleByteRow(lead, rows[lead]); });
    return rows[lead];
}

// Decodes one piece of non-ASCII text. A lead byte at the end of the piece is returned in
// pendingLead for the next piece; a lead byte waiting from the last piece comes first. A byte
// that is part of no character is kept as a raw byte; so are both bytes of a pair that stands
// for nothing, which Windows reads as one unknown character, so that the bytes after it pair up
// as they do there.
char16_t *decodeCp932(QByteArrayView bytes, char16_t *dst, int &pendingLead)
{
    const auto pair = [&](unsigned char lead, unsigned char trail) {
        const char16_t c = doubleByteRow(lead)[trail];
        if (c != kReplacement) {
            *dst++ = c;
        } else {
            // A trail byte from 40 to 7E is the ASCII character it is anywhere else.
            *dst++ = rawByteCharacter(lead);
            *dst++ = trail < 0x80 ? char16_t(trail) : rawByteCharacter(trail);
        }
    };
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    if (pendingLead >= 0 && size > 0) {
        if (isTrailByte(src[0])) {
            pair(pendingLead, src[0]);
            i = 1;
        } else {
            *dst++ = rawByteCharacter(pendingLead);
        }
        pendingLead = -1;
    }
    for (; i < size; ++i) {
        const unsigned char b = src[i];
        if (b < 0x80) {
            *dst++ = b;
        } else if (b >= 0xA1 && b <= 0xDF) {
            *dst++ = char16_t(0xFF61 + (b - 0xA1)); // half-width katakana
        } else if (isLeadByte(b)) {
            if (i + 1 == size) {
                pendingLead = b;
            } else if (isTrailByte(src[i + 1])) {
                pair(b, src[i + 1]);
                ++i;
            } else {
                // A lone lead byte. The byte after it is read again on its own, so an ASCII
                // line break is never swallowed.
                *dst++ = rawByteCharacter(b);
            }
        } else {
            *dst++ = rawByteCharacter(b); // 0x80, 0xA0, 0xFD to 0xFF stand for no character
        }
    }
    return dst;
}

} // namespace

unsigned ansiCodePage()
{
    return 932;
}

char16_t *AnsiDecoder::decode(QByteArrayView bytes, char16_t *out)
{
    // Record files are almost always plain ASCII digits and commas, which mean the same in
    // every code page: widen those in blocks and decode only blocks that hold anything else.
    constexpr qsizetype kBlock = 4096;
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype block = 0; block < bytes.size(); block += kBlock) {
        const qsizetype end = std::min(bytes.size(), block + kBlock);
        unsigned char seen = 0;
        if (m_pendingLead < 0) {
            for (qsizetype i = block; i < end; ++i) {
                seen |= src[i];
                out[i - block] = src[i];
            }
            if (!(seen & 0x80)) {
                out += end - block;
                continue;
            }
        }
        out = decodeCp932(bytes.sliced(block, end - block), out, m_pendingLead);
    }
    return out;
}

char16_t *AnsiDecoder::finish(char16_t *out)
{
    if (m_pendingLead >= 0)
        *out++ = rawByteCharacter(m_pendingLead);
    m_pendingLead = -1;
    return out;
}

namespace detail {

std::optional<QByteArray> encodeInCodePage(QStringView text)
{
    QStringEncoder encoder("windows-932", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

} // namespace detail

} // namespace platform
