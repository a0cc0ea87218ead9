// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextEncoding.h"

#include "platform/AnsiCodePage.h"
#include "platform/RawBytes.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Turns file bytes into text and text back into bytes, carrying along what the text alone would
// lose. Reading goes by a leading mark, then by a UTF-8 test over the whole input, and otherwise
// by the code page, where lines are judged one at a time and those that would be written with
// other bytes go into a KeptLines. Writing takes that KeptLines back with the text, and for the
// code page decodes its own output to prove the round trip before accepting it. Both directions
// must split lines at the same characters, or kept lines would not be found again.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LEMark[] = "\xFF\xFE";
constexpr char kUtf16BEMark[] = "\xFE\xFF";

// Only the first mark chooses the encoding; a second one is text and is kept as U+FEFF.
constexpr auto kDecodeFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Takes the bytes behind the mark. For 41 00 42 in little endian the text is "A" and U+FFFD, and
// 42 is kept for encodeText to put back.
DecodedText decodeUtf16(QByteArrayView bytes, TextEncoding encoding)
{
    // An odd last byte cannot be a character; the decoder would silently drop it. It reads as
    // U+FFFD and is kept for as long as that U+FFFD ends the text.
    const bool odd = bytes.size() % 2 != 0;
    QStringDecoder decoder(encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                             : QStringConverter::Utf16BE,
                           kDecodeFlags);
    DecodedText decoded{decoder.decode(bytes.first(bytes.size() - (odd ? 1 : 0))), encoding, {}};
    if (odd) {
        decoded.text.append(QChar::ReplacementCharacter);
        decoded.kept.setOddLastByte(static_cast<unsigned char>(bytes.back()));
    }
    return decoded;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A piece of text in the ANSI code page, raw bytes as their bytes.
std::optional<QByteArray> encodeAnsiPiece(QStringView text)
{
    // Without raw bytes the text goes through in one call; the loop below is for mixed text.
    if (!holdsRawBytes(text))
        return encodeAnsi(text);
    QByteArray bytes;
    qsizetype from = 0;
    // Runs one step past the end so that the last run is flushed by the same code. With "AB", a
    // raw 81 and "C", i = 2 writes "AB" and 81 and sets from to 3, and i = 4 writes "C".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const std::optional<unsigned char> raw =
            i < text.size() ? rawByteAt(text, i) : std::nullopt;
        if (!raw && i < text.size())
            continue;
        if (i > from) {
            const std::optional<QByteArray> piece = encodeAnsi(text.sliced(from, i - from));
            if (!piece)
                return std::nullopt;
            bytes += *piece;
        }
        if (raw)
            bytes += char(*raw);
        from = i + 1;
    }
    return bytes;
}

} // namespace

bool isAscii(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // Eight bytes at a time, folded without a branch per word, which the compiler widens.
    std::uint64_t seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        // Copied rather than read through a cast pointer, since p + i need not be aligned for a
        // 64-bit word.
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        seen |= word;
    }
    for (; i < n; ++i)
        seen |= p[i];
    // A byte from 0x80 on has its top bit set, and OR never clears a bit, so one such byte
    // anywhere shows here. The tail bytes land in the lowest byte, which the mask covers too.
    return (seen & 0x8080808080808080) == 0;
}

const QByteArray *KeptLines::bytesOf(const QString &line, qsizetype n) const
{
    const auto found = m_bytes.constFind(line);
    if (found == m_bytes.constEnd())
        return nullptr;
    // The index is clamped to the last entry: with two entries, n = 0, 1, 2 gives entries 0, 1, 1.
    // This relies on a stored list having at least one entry, as fromLines ensures. The pointer
    // leads into m_bytes and holds only while that stays unchanged.
    return &found->at(std::min(n, found->size() - 1));
}

KeptLines KeptLines::fromLines(const QList<ReadLine> &lines)
{
    // The differing texts are gathered first, because a line that differs may come after an equal
    // text that does not, and the earlier one must be stored as well to keep the order right.
    QSet<QString> differing;
    for (const ReadLine &line : lines) {
        if (line.differs)
            differing.insert(line.text);
    }
    KeptLines kept;
    if (differing.isEmpty())
        return kept;
    // Every line of such a text, also one its text would give back, so that each keeps its own.
    for (const ReadLine &line : lines) {
        if (differing.contains(line.text))
            kept.m_bytes[line.text].append(line.bytes);
    }
    // Lists of identical bytes shrink to one entry. bytesOf answers the same through its clamp,
    // and two KeptLines compare equal however often the line occurred.
    for (QList<QByteArray> &bytes : kept.m_bytes) {
        if (std::all_of(bytes.begin(), bytes.end(),
                        [&](const QByteArray &b) { return b == bytes.first(); }))
            bytes.resize(1);
    }
    return kept;
}

// May be called piece after piece: m_pending, m_low and m_high carry a sequence cut by the end of
// a piece into the next call. Once m_valid is false it stays so and further bytes are ignored.
void Utf8Check::feed(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (m_valid && i < n) {
        if (m_pending == 0) {
            // Record files are ASCII: pass over it eight bytes at a time.
            std::uint64_t block;
            // Tried only between sequences, as an ASCII byte inside one must be seen as an error.
            // The length test comes first, so memcpy does not read past the end.
            if (i + 8 <= n && (std::memcpy(&block, p + i, 8), (block & 0x8080808080808080) == 0)) {
                i += 8;
                continue;
            }
            const unsigned char b = p[i++];
            if (b < 0x80)
                continue;
            m_nonAscii = true;
            // Sets the range for the next byte. Some lead bytes narrow it below: E0 80 fails
            // because 80 is under A0, while E3 81 82 passes with m_pending going 2, 1, 0.
            m_low = 0x80;
            m_high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                m_pending = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_pending = 2;
                m_longSequence = true;
                if (b == 0xE0)
                    m_low = 0xA0; // shorter forms are overlong
                if (b == 0xED)
                    m_high = 0x9F; // beyond are the surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_pending = 3;
                m_longSequence = true;
                if (b == 0xF0)
                    m_low = 0x90;
                if (b == 0xF4)
                    m_high = 0x8F; // beyond is past U+10FFFF
            } else {
                // A continuation byte with no lead, C0 or C1 (overlong), or F5 and above.
                m_valid = false;
            }
        } else {
            const unsigned char b = p[i++];
            if (b < m_low || b > m_high)
                m_valid = false;
            // The narrowed range applies just to the second byte of a sequence; later ones may be
            // anything from 80 to BF.
            m_low = 0x80;
            m_high = 0xBF;
            --m_pending;
        }
    }
}

bool readsAsUtf8(QByteArrayView bytes)
{
    Utf8Check check;
    check.feed(bytes);
    return check.readsAsUtf8();
}

std::optional<QString> validAnsiText(QByteArrayView bytes)
{
    QString text = decodeAnsi(bytes);
    if (holdsRawBytes(text))
        return std::nullopt;
    return text;
}

// readTextFile uses this to choose reading the file whole for decodeText, so a mark added to one
// must be added to the other.
bool hasByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(kUtf8Mark, 3)) ||
           bytes.startsWith(QByteArrayView(kUtf16LEMark, 2)) ||
           bytes.startsWith(QByteArrayView(kUtf16BEMark, 2));
}

DecodedText decodeText(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    // Bytes behind a mark may still be invalid UTF-8, so the raw-keeping decoder is used here. The
    // unmarked case further down has passed the full check and can use Qt's decoder.
    if (view.startsWith(QByteArrayView(kUtf8Mark, 3)))
        return {decodeUtf8Raw(view.sliced(3)), TextEncoding::Utf8, {}};
    if (view.startsWith(QByteArrayView(kUtf16LEMark, 2)))
        return decodeUtf16(view.sliced(2), TextEncoding::Utf16LE);
    if (view.startsWith(QByteArrayView(kUtf16BEMark, 2)))
        return decodeUtf16(view.sliced(2), TextEncoding::Utf16BE);
    // Plain ASCII has no long sequence, so it fails this test and comes out as Ansi.
    if (readsAsUtf8(view))
        return {QStringDecoder(QStringConverter::Utf8, kDecodeFlags).decode(view),
                TextEncoding::Utf8WithoutMark,
                {}};
    return decodeAnsiText(view);
}

DecodedText decodeAnsiText(QByteArrayView bytes)
{
    QString text = decodeAnsi(bytes);
    // Almost every file: plain ASCII, or code page text that writes back as it was read.
    if (isAscii(bytes))
        return {std::move(text), TextEncoding::Ansi, {}};
    if (!holdsRawBytes(text)) {
        if (const std::optional<QByteArray> written = encodeAnsi(text);
            written && *written == bytes)
            return {std::move(text), TextEncoding::Ansi, {}};
    }

    // Line by line. Line breaks are ASCII in both readings and never part of a character.
    const bool utf8CodePage = ansiCodePage() == 65001;
    QString out;
    out.reserve(text.size());
    QList<KeptLines::ReadLine> read;
    const qsizetype n = bytes.size();
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line = bytes.sliced(start, end - start);
        if (isAscii(line)) {
            out += QLatin1StringView(line);
        } else {
            QString lineText = decodeAnsi(line);
            if (!utf8CodePage && holdsRawBytes(lineText)) {
                Utf8Check utf8;
                utf8.feed(line);
                // Validity is enough here, unlike for a whole file: the line has already failed as
                // code page text, so two-byte sequences are no longer ambiguous.
                if (utf8.isValid())
                    lineText = decodeUtf8Raw(line);
            }
            const std::optional<QByteArray> written = encodeAnsiPiece(lineText);
            // Recorded even when the bytes match, because fromLines needs the matching lines of a
            // text that differs elsewhere.
            read.append({lineText, line.toByteArray(), !written || *written != line});
            out += lineText;
        }
        // Tested after the line is handled, so a text ending in a break gets one last empty line.
        // CR LF gives an empty line between its two characters, and both are copied.
        if (end == n)
            break;
        out += QLatin1Char(bytes[end]);
        start = end + 1;
    }
    return {std::move(out), TextEncoding::Ansi, KeptLines::fromLines(read)};
}

std::optional<QByteArray> encodeAnsiText(QStringView text, const KeptLines &kept)
{
    if (kept.isEmpty())
        return encodeAnsiPiece(text);
    QByteArray bytes;
    bytes.reserve(text.size());
    QHash<QString, qsizetype> written; // how often each line's text was written so far
    const qsizetype n = text.size();
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        const QByteArray *keptBytes = nullptr;
        if (!isAscii(line)) {
            const QString key = line.toString();
            // The count starts at 0 for a new text and rises with each line of it, which pairs the
            // n-th line written with the n-th one read.
            keptBytes = kept.bytesOf(key, written[key]++);
        }
        if (keptBytes) {
            bytes += *keptBytes;
        } else if (const std::optional<QByteArray> piece = encodeAnsiPiece(line)) {
            // Reached for ASCII lines and for those without kept bytes. One line the code page
            // cannot hold makes the whole call return nothing.
            bytes += *piece;
        } else {
            return std::nullopt;
        }
        if (end == n)
            break;
        bytes += char(text[end].unicode());
        start = end + 1;
    }
    return bytes;
}

EncodedText encodeText(const QString &text, TextEncoding encoding, const KeptLines &kept)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        if (isAscii(text))
            return {text.toLatin1(), TextEncoding::Ansi};
        if (std::optional<QByteArray> bytes = encodeAnsiText(text, kept)) {
            // The bytes may read as something else, such as UTF-8 when the kept lines are all that
            // lies beyond ASCII. If the text still matches, the encoding found is the one
            // reported.
            const DecodedText back = decodeText(*bytes);
            if (back.text == text)
                return {std::move(*bytes), back.encoding};
        }
        return encodeText(text, TextEncoding::Utf8);
    case TextEncoding::Utf8:
        return {QByteArray(kUtf8Mark) + encodeUtf8Raw(text), TextEncoding::Utf8};
    case TextEncoding::Utf8WithoutMark: {
        QByteArray bytes = encodeUtf8Raw(text);
        Utf8Check check;
        check.feed(bytes);
        // "é" becomes C3 A9, which has no long sequence and so needs the mark. A leading U+FEFF
        // would itself be taken for a mark. Raw bytes are tested apart, since E3 81 82 kept raw
        // would pass the check yet read back as one character.
        if ((check.sawNonAscii() && !check.readsAsUtf8()) || text.startsWith(QChar(0xFEFF)) ||
            holdsRawBytes(text))
            return encodeText(text, TextEncoding::Utf8);
        return {std::move(bytes), TextEncoding::Utf8WithoutMark};
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE);
        // The kept byte replaces the final U+FFFD, which is chopped off before encoding. If the
        // text now ends otherwise, the byte is dropped.
        const bool oddByteStays =
            kept.oddLastByte() && text.endsWith(QChar(QChar::ReplacementCharacter));
        QByteArray bytes(encoding == TextEncoding::Utf16LE ? kUtf16LEMark : kUtf16BEMark);
        bytes += QByteArray(encoder.encode(QStringView(text).chopped(oddByteStays ? 1 : 0)));
        if (oddByteStays)
            bytes += char(*kept.oddLastByte());
        return {std::move(bytes), encoding};
    }
    }
    // Each case above returns, so this serves just a value outside the enum.
    return {};
}

} // namespace platform
