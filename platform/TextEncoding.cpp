/*
 * Turns the bytes of a text file into text and back, and reports the encoding used each way.
 * Decoding goes by a byte-order mark; without one, a state machine running over the bytes decides
 * between UTF-8 and the ANSI code page. Encoding puts its own output through the same check, so
 * that a later read picks the same encoding. The state machine keeps its place between calls, so a
 * large file can be fed in pieces and the verdict asked for after the last one.
 */
#include "platform/TextEncoding.h"

#include "platform/AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Each array ends in a NUL that is not part of the mark, so comparisons pass the length 3 or 2
// themselves.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LEMark[] = "\xFF\xFE";
constexpr char kUtf16BEMark[] = "\xFE\xFF";

// Only the first mark chooses the encoding; a second one is text and is kept as U+FEFF.
constexpr auto kDecodeFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QString decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    // An odd last byte cannot be a character; the decoder would silently drop it.
    const bool odd = bytes.size() % 2 != 0;
    QStringDecoder decoder(encoding, kDecodeFlags);
    // Five bytes give two code units from the first four, and one U+FFFD stands for the fifth.
    QString text = decoder.decode(bytes.first(bytes.size() - (odd ? 1 : 0)));
    if (odd)
        text.append(QChar::ReplacementCharacter);
    return text;
}

} // namespace

void Utf8Check::feed(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (m_valid && i < n) {
        if (m_pending == 0) {
            // Record files are ASCII: pass over it eight bytes at a time.
            std::uint64_t block;
            // The mask picks the top bit of each of the eight bytes. Blocks are skipped only
            // between sequences, as an ASCII byte inside one is an error that must be seen. memcpy
            // allows p + i to be unaligned.
            if (i + 8 <= n && (std::memcpy(&block, p + i, 8), (block & 0x8080808080808080) == 0)) {
                i += 8;
                continue;
            }
            const unsigned char b = p[i++];
            if (b < 0x80)
                continue;
            m_nonAscii = true;
            // m_low and m_high bound the next byte only. Overlong forms, surrogates and values
            // past U+10FFFF all show in the second byte of a sequence, so some lead bytes narrow
            // the range below.
            m_low = 0x80;
            m_high = 0xBF;
            // C0 and C1 could only begin overlong forms of ASCII; they end in the invalid branch
            // with stray continuation bytes and F5 to FF.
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
                // Nothing sets m_valid back to true, so later pieces are passed over unread.
                m_valid = false;
            }
        } else {
            const unsigned char b = p[i++];
            if (b < m_low || b > m_high)
                m_valid = false;
            // From the third byte on the full range holds again. In E0 A0 80, A0 is held against
            // A0 to BF and 80 against 80 to BF, while m_pending goes from 2 to 0.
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
    // The decoder makes U+FFFD of every byte that stands for no character, and no code page
    // has a character of its own for U+FFFD.
    QString text = decodeAnsi(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

bool hasByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(kUtf8Mark, 3)) ||
           bytes.startsWith(QByteArrayView(kUtf16LEMark, 2)) ||
           bytes.startsWith(QByteArrayView(kUtf16BEMark, 2));
}

DecodedText decodeText(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith(QByteArrayView(kUtf8Mark, 3))) {
        QStringDecoder decoder(QStringConverter::Utf8, kDecodeFlags);
        return {decoder.decode(view.sliced(3)), TextEncoding::Utf8};
    }
    if (view.startsWith(QByteArrayView(kUtf16LEMark, 2)))
        return {decodeUtf16(view.sliced(2), QStringConverter::Utf16LE), TextEncoding::Utf16LE};
    if (view.startsWith(QByteArrayView(kUtf16BEMark, 2)))
        return {decodeUtf16(view.sliced(2), QStringConverter::Utf16BE), TextEncoding::Utf16BE};
    // Empty bytes and plain ASCII hold no long sequence, so they are reported as Ansi.
    if (readsAsUtf8(view))
        return {QStringDecoder(QStringConverter::Utf8, kDecodeFlags).decode(view),
                TextEncoding::Utf8WithoutMark};
    return {decodeAnsi(view), TextEncoding::Ansi};
}

EncodedText encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        if (std::optional<QByteArray> bytes = encodeAnsi(text); bytes && !readsAsUtf8(*bytes))
            return {std::move(*bytes), TextEncoding::Ansi};
        // The Utf8 case returns directly, so this call goes one level deep.
        return encodeText(text, TextEncoding::Utf8);
    case TextEncoding::Utf8:
        return {QByteArray(kUtf8Mark) + text.toUtf8(), TextEncoding::Utf8};
    case TextEncoding::Utf8WithoutMark: {
        QByteArray bytes = text.toUtf8();
        Utf8Check check;
        check.feed(bytes);
        // A lone é becomes C3 A9, not ASCII but without a long sequence, so it needs the mark. A
        // leading U+FEFF would be written as EF BB BF and be taken for the mark on reading.
        if ((check.sawNonAscii() && !check.readsAsUtf8()) || text.startsWith(QChar(0xFEFF)))
            return encodeText(text, TextEncoding::Utf8);
        return {std::move(bytes), TextEncoding::Utf8WithoutMark};
    }
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return {QByteArray(kUtf16LEMark) + QByteArray(encoder.encode(text)), encoding};
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return {QByteArray(kUtf16BEMark) + QByteArray(encoder.encode(text)), encoding};
    }
    }
    // Reached only by a value outside the enumeration, as each enumerator has its case.
    return {};
}

} // namespace platform
