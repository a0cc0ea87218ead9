#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// The encodings a text file of this program can be in. Ansi is the system's legacy code page:
// code page 932 (Shift JIS as Windows maps it) everywhere but on Windows, where it is the
// system's own ANSI code page.
enum class TextEncoding
{
    Ansi,
    Utf8,
    Utf16LE,
    Utf16BE
};

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Ansi;
};

// Chooses the encoding by the byte-order mark (UTF-8, then UTF-16 LE, then UTF-16 BE; anything
// else is the ANSI code page) and decodes the bytes after the mark. Bytes that do not decode
// become U+FFFD.
DecodedText decodeText(const QByteArray &bytes);

// Whether the bytes begin with one of the byte-order marks decodeText recognises.
bool hasByteOrderMark(QByteArrayView bytes);

struct EncodedText
{
    QByteArray bytes;
    TextEncoding encoding = TextEncoding::Ansi;
};

// Encodes the text in the given encoding, byte-order mark first. A text the ANSI code page
// cannot hold exactly is written as UTF-8 with its mark instead, so no character is lost; the
// result says which encoding was used.
EncodedText encodeText(const QString &text, TextEncoding encoding);

} // namespace platform
