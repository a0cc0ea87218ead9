#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform {

// The encodings a text file of this program can be in. Ansi is the system's legacy code page:
// code page 932 (Shift JIS as Windows maps it) everywhere but on Windows, where it is the
// system's own ANSI code page. Utf8WithoutMark is what Linux editors and current Windows
// Notepad write: UTF-8 with no byte-order mark in front.
enum class TextEncoding
{
    Ansi,
    Utf8,
    Utf16LE,
    Utf16BE,
    Utf8WithoutMark
};

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Ansi;
};

// Chooses the encoding by the byte-order mark (UTF-8, then UTF-16 LE, then UTF-16 BE) and
// decodes the bytes after the mark. Without a mark the bytes are UTF-8 when Utf8Check says so,
// and the ANSI code page otherwise. Bytes that do not decode become U+FFFD.
DecodedText decodeText(const QByteArray &bytes);

// Tells, piece by piece, whether bytes without a mark are to be read as UTF-8. They are when
// they are valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) and hold at
// least one sequence of three or four bytes, that is a character from U+0800 on: every kana,
// kanji and full-width form is one. Two-byte sequences alone do not count, because pairs of
// half-width kana in code page 932 make them (ﾃｽ is C3 BD, which is ý in UTF-8); a code page
// 932 text is valid UTF-8 with a longer sequence only when a level-2 kanji whose second byte
// is 80 to BF stands right before a half-width kana or before a character whose second byte
// is ASCII, which names and records practically never hold.
class Utf8Check
{
public:
    void feed(QByteArrayView bytes);
    bool readsAsUtf8() const { return m_valid && m_pending == 0 && m_longSequence; }
    // Whether a character beyond ASCII came by; when not, every encoding reads the same text.
    bool sawNonAscii() const { return m_nonAscii; }

private:
    bool m_valid = true;
    bool m_longSequence = false;
    bool m_nonAscii = false;
    int m_pending = 0; // continuation bytes still to come
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// Whether the whole bytes, read without a mark, are UTF-8 (see Utf8Check).
bool readsAsUtf8(QByteArrayView bytes);

// The bytes read in the ANSI code page when every one of them is part of a character there;
// nothing when some byte stands for no character (it would read as U+FFFD).
std::optional<QString> validAnsiText(QByteArrayView bytes);

// Whether the bytes begin with one of the byte-order marks decodeText recognises.
bool hasByteOrderMark(QByteArrayView bytes);

struct EncodedText
{
    QByteArray bytes;
    TextEncoding encoding = TextEncoding::Ansi;
};

// Encodes the text in the given encoding, byte-order mark first. Whatever is written must read
// back as the same text in the same encoding, so the result falls back to UTF-8 with its mark
// (and says so) when the ANSI code page cannot hold the text exactly, or when its bytes would
// read as UTF-8; and UTF-8 without a mark gets one when it would not read as UTF-8 (no
// character from U+0800 on, or a text that begins with U+FEFF). A text of plain ASCII is the
// same bytes in either and keeps the encoding asked for.
EncodedText encodeText(const QString &text, TextEncoding encoding);

} // namespace platform
