#include "TextEncoding.h"

#include "AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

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
    QString text = decoder.decode(bytes.first(bytes.size() - (odd ? 1 : 0)));
    if (odd)
        text.append(QChar::ReplacementCharacter);
    return text;
}

} // namespace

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
    return {decodeAnsi(view), TextEncoding::Ansi};
}

EncodedText encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        if (std::optional<QByteArray> bytes = encodeAnsi(text))
            return {std::move(*bytes), TextEncoding::Ansi};
        return encodeText(text, TextEncoding::Utf8);
    case TextEncoding::Utf8:
        return {QByteArray(kUtf8Mark) + text.toUtf8(), TextEncoding::Utf8};
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return {QByteArray(kUtf16LEMark) + QByteArray(encoder.encode(text)), encoding};
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return {QByteArray(kUtf16BEMark) + QByteArray(encoder.encode(text)), encoding};
    }
    }
    return {};
}

} // namespace platform
