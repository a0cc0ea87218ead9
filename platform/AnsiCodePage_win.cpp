// SPDX-License-Identifier: GPL-3.0-or-later
// The ANSI code page on Windows: the system's own, converted by the system. Qt for Windows is
// built without ICU here, and its own "System" converter would turn a byte the code page does
// not define into a look-alike or swallow the line break after a lone lead byte; the rules of
// the other systems are kept instead, so a data folder reads the same wherever it is opened.

#include "platform/AnsiCodePage.h"
#include "platform/AnsiCodePage_p.h"
#include "platform/RawBytes.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/WindowsApi.h"

namespace platform {

namespace {

using detail::kReplacement;

// What each byte and each lead and trail byte pair of a single- or double-byte code page
// stands for, asked of the system once, one character at a time with MB_ERR_INVALID_CHARS:
// whatever the system refuses becomes U+FFFD.
class CodePageTables
{
public:
    explicit CodePageTables(UINT codePage) : m_codePage(codePage)
    {
        CPINFO info{};
        if (GetCPInfo(codePage, &info) && info.MaxCharSize == 2) {
            for (int range = 0; range + 1 < MAX_LEADBYTES && info.LeadByte[range]; range += 2) {
                for (int b = info.LeadByte[range]; b <= info.LeadByte[range + 1]; ++b)
                    m_lead[b] = true;
            }
        }
        m_single.fill(kReplacement);
        for (int b = 0; b < 0x100; ++b) {
            if (!m_lead[b])
                m_single[b] = convert(b, -1);
        }
        if (codePage == 932) {
            // Windows maps these to U+0080 and private-use characters; they stand for nothing
            // in a Japanese text, and other systems read them as U+FFFD.
            for (int b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF})
                m_single[b] = kReplacement;
        }
        if (std::find(m_lead.begin(), m_lead.end(), true) == m_lead.end())
            return;
        m_pairs = std::make_unique<std::array<char16_t, 0x10000>>();
        m_pairs->fill(kReplacement);
        for (int lead = 0x80; lead < 0x100; ++lead) {
            if (!m_lead[lead])
                continue;
            for (int trail = 0; trail < 0x100; ++trail) {
                if (isTrail(trail))
                    (*m_pairs)[(lead << 8) | trail] = convert(lead, trail);
            }
        }
    }

    bool isLead(unsigned char b) const { return m_lead[b]; }

    // Whether a byte after a lead byte belongs to it. A byte that does not (a line break, a
    // comma, a digit) is read again on its own, so a lone lead byte never swallows it.
    bool isTrail(unsigned char b) const
    {
        if (m_codePage == 932)
            return b >= 0x40 && b <= 0xFC && b != 0x7F;
        return b >= 0x40 && b <= 0xFE && b != 0x7F;
    }

    char16_t single(unsigned char b) const { return m_single[b]; }
    char16_t pair(unsigned char lead, unsigned char trail) const
    {
        return (*m_pairs)[(lead << 8) | trail];
    }

private:
    // The character a byte, or a pair when trail is not negative, stands for.
    char16_t convert(int lead, int trail) const
    {
        const char bytes[2] = {char(lead), char(trail)};
        wchar_t out[2];
        const int n =
            MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, bytes, trail < 0 ? 1 : 2, out, 2);
        return n == 1 ? char16_t(out[0]) : kReplacement;
    }

    UINT m_codePage;
    std::array<bool, 0x100> m_lead{};
    std::array<char16_t, 0x100> m_single{};
    std::unique_ptr<std::array<char16_t, 0x10000>> m_pairs;
};

UINT systemCodePage()
{
    static const UINT codePage = GetACP();
    return codePage;
}

const CodePageTables &tables()
{
    static const CodePageTables tables(systemCodePage());
    return tables;
}

// UTF-8 as the ANSI code page (the "Unicode UTF-8 for worldwide language support" setting).
// A sequence cut at the end of a piece waits in pending: its byte count in the lowest two
// bits, its bytes above them. Bytes of a broken sequence are kept as raw bytes.
int utf8SequenceLength(unsigned char b)
{
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    if (b >= 0xE0)
        return b <= 0xEF ? 3 : 1;
    return b >= 0xC2 ? 2 : 1;
}

char16_t *decodeUtf8Piece(QByteArrayView bytes, char16_t *out, int &pending)
{
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype i = 0;
    if (pending >= 0) {
        char sequence[4];
        int have = pending & 3;
        for (int k = 0; k < have; ++k)
            sequence[k] = char((pending >> (2 + 8 * k)) & 0xFF);
        const int need = utf8SequenceLength(sequence[0]);
        while (have < need && i < bytes.size() && (src[i] & 0xC0) == 0x80)
            sequence[have++] = char(src[i++]);
        if (have < need && i == bytes.size()) {
            pending = have;
            for (int k = 0; k < have; ++k)
                pending |= int((unsigned char)sequence[k]) << (2 + 8 * k);
            return out;
        }
        // The cut sequence gives one character, or its bytes raw when it is broken, so a piece
        // never gives more characters than the bytes it ends and its own.
        out = decodeUtf8Raw(QByteArrayView(sequence, have), out);
        pending = -1;
    }
    // A sequence cut at the end waits for the next piece.
    qsizetype end = bytes.size();
    for (qsizetype back = 1; back <= 3 && end - back >= i; ++back) {
        const unsigned char b = src[end - back];
        if ((b & 0xC0) == 0x80)
            continue;
        if (utf8SequenceLength(b) > back) {
            end -= back;
            pending = int(back);
            for (int k = 0; k < back; ++k)
                pending |= int(src[end + k]) << (2 + 8 * k);
        }
        break;
    }
    return decodeUtf8Raw(bytes.sliced(i, end - i), out);
}

} // namespace

unsigned ansiCodePage()
{
    return systemCodePage();
}

char16_t *AnsiDecoder::decode(QByteArrayView bytes, char16_t *out)
{
    if (systemCodePage() == CP_UTF8)
        return decodeUtf8Piece(bytes, out, m_pendingLead);

    const CodePageTables &table = tables();
    // A pair that stands for nothing keeps both its bytes, and a byte that is part of no
    // character its own, as raw bytes.
    const auto pair = [&](unsigned char lead, unsigned char trail) {
        const char16_t c = table.pair(lead, trail);
        if (c != kReplacement) {
            *out++ = c;
        } else {
            // A trail byte from 40 to 7E is the ASCII character it is anywhere else.
            *out++ = rawByteCharacter(lead);
            *out++ = trail < 0x80 ? char16_t(trail) : rawByteCharacter(trail);
        }
    };
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    if (m_pendingLead >= 0 && size > 0) {
        if (table.isTrail(src[0])) {
            pair(m_pendingLead, src[0]);
            i = 1;
        } else {
            *out++ = rawByteCharacter(m_pendingLead);
        }
        m_pendingLead = -1;
    }
    for (; i < size; ++i) {
        const unsigned char b = src[i];
        if (b < 0x80) {
            *out++ = b;
        } else if (!table.isLead(b)) {
            const char16_t c = table.single(b);
            *out++ = c != kReplacement ? c : rawByteCharacter(b);
        } else if (i + 1 == size) {
            m_pendingLead = b;
        } else if (table.isTrail(src[i + 1])) {
            pair(b, src[i + 1]);
            ++i;
        } else {
            // A lone lead byte; the byte after it is read on its own.
            *out++ = rawByteCharacter(b);
        }
    }
    return out;
}

char16_t *AnsiDecoder::finish(char16_t *out)
{
    if (m_pendingLead >= 0 && systemCodePage() == CP_UTF8) {
        for (int k = 0; k < (m_pendingLead & 3); ++k)
            *out++ = rawByteCharacter((m_pendingLead >> (2 + 8 * k)) & 0xFF);
    } else if (m_pendingLead >= 0) {
        *out++ = rawByteCharacter(m_pendingLead);
    }
    m_pendingLead = -1;
    return out;
}

namespace detail {

std::optional<QByteArray> encodeInCodePage(QStringView text)
{
    const UINT codePage = systemCodePage();
    // No best-fit look-alikes (¥ for \, ～ for 〜): the system reports them as characters it
    // used its default for. UTF-8 takes neither that flag nor that report.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;

    QByteArray bytes;
    // The system counts in int: a huge text goes in pieces, never between a surrogate pair.
    constexpr qsizetype kPiece = 1 << 24;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min(kPiece, text.size() - start);
        if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate())
            --length;
        const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16() + start);
        BOOL usedDefault = FALSE;
        const int size = WideCharToMultiByte(codePage, flags, wide, int(length), nullptr, 0,
                                             nullptr, utf8 ? nullptr : &usedDefault);
        if (size <= 0 || usedDefault)
            return std::nullopt;
        const qsizetype at = bytes.size();
        bytes.resize(at + size);
        if (WideCharToMultiByte(codePage, flags, wide, int(length), bytes.data() + at, size,
                                nullptr, utf8 ? nullptr : &usedDefault) != size ||
            usedDefault)
            return std::nullopt;
        start += length;
    }
    return bytes;
}

} // namespace detail

} // namespace platform
