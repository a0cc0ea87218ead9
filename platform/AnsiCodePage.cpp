#include "AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <memory>

namespace platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

#ifndef Q_OS_WIN

// Code page 932 as Windows maps it. The double-byte table comes from the toolkit's converter,
// asked once for every lead and trail byte pair. It is not used byte by byte because that
// converter turns a stray single byte into U+001A, which a file may also hold for real; here
// every byte that is not part of a character becomes U+FFFD instead.
bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

using DoubleByteTable = std::array<char16_t, 0x10000>;

std::unique_ptr<DoubleByteTable> buildDoubleByteTable()
{
    auto table = std::make_unique<DoubleByteTable>();
    table->fill(kReplacement);

    QByteArray pairs;
    pairs.reserve(64 * 189 * 3);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isTrailByte(trail))
                continue;
            pairs.append(char(lead)).append(char(trail)).append('\n');
        }
    }
    QStringDecoder decoder("windows-932", QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(pairs);

    // Each pair was followed by a line feed; a pair that maps gives exactly one character.
    qsizetype pos = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isTrailByte(trail))
                continue;
            const qsizetype end = decoded.indexOf(u'\n', pos);
            if (end < 0)
                return table;
            if (end - pos == 1) {
                const char16_t c = decoded.at(pos).unicode();
                if (c != 0x1A && c != kReplacement)
                    (*table)[(lead << 8) | trail] = c;
            }
            pos = end + 1;
        }
    }
    return table;
}

const DoubleByteTable &doubleByteTable()
{
    static const std::unique_ptr<DoubleByteTable> table = buildDoubleByteTable();
    return *table;
}

QString decodeNonAscii(QByteArrayView bytes)
{
    const DoubleByteTable &table = doubleByteTable();
    QString out;
    out.resize(bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    qsizetype n = 0;
    const auto size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            dst[n++] = b;
        } else if (b >= 0xA1 && b <= 0xDF) {
            dst[n++] = char16_t(0xFF61 + (b - 0xA1)); // half-width katakana
        } else if (isLeadByte(b) && i + 1 < size &&
                   isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            dst[n++] = table[(b << 8) | static_cast<unsigned char>(bytes[i + 1])];
            ++i;
        } else {
            // A lone lead byte, or one of 0x80, 0xA0, 0xFD to 0xFF. A byte after a lone lead
            // byte is read again on its own, so an ASCII line break is never swallowed.
            dst[n++] = kReplacement;
        }
    }
    out.truncate(n);
    return out;
}

std::optional<QByteArray> encodeNonAscii(QStringView text)
{
    QStringEncoder encoder("windows-932", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // The converter may also fall back to a look-alike without reporting it; reading the
    // bytes back shows whether every character kept its place.
    if (encoder.hasError() || decodeNonAscii(bytes) != text)
        return std::nullopt;
    return bytes;
}

#else

QString decodeNonAscii(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

std::optional<QByteArray> encodeNonAscii(QStringView text)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || decodeNonAscii(bytes) != text)
        return std::nullopt;
    return bytes;
}

#endif

} // namespace

QString decodeAnsi(QByteArrayView bytes)
{
    // Record files are almost always plain ASCII digits and commas; those bytes mean the same
    // in every code page, and this path is many times faster.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return decodeNonAscii(bytes);
}

std::optional<QByteArray> encodeAnsi(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    return encodeNonAscii(text);
}

} // namespace platform
