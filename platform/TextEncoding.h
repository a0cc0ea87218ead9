// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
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

// The lines of a file in the ANSI code page whose bytes writing their text in that code page
// would not give back: a line of UTF-8 among lines of the code page (as a UTF-8 editor adds
// one), or a character the code page has two codes for (Windows reads both 87 9A and 81 E6 as
// ∵ but writes 81 E6). Writing a line of that text writes its bytes as they were read, so a
// file saved without an edit keeps its bytes, and an unedited line keeps them whatever else
// changed. Where one text stood on several lines in different bytes, each line written gets
// the bytes of the line it is in order, the last ones for any further line. For UTF-16 it keeps
// the odd last byte.
class KeptLines
{
public:
    bool isEmpty() const { return m_bytes.isEmpty() && !m_oddLastByte; }
    // The bytes to write for the given line text, the n-th line (from 0) of that text written;
    // nothing when its text written in the code page is what it was read from.
    const QByteArray *bytesOf(const QString &line, qsizetype n) const;

    // Makes the kept lines of a file read line by line: each line's text, its bytes, and
    // whether writing the text gives other bytes.
    struct ReadLine
    {
        QString text;
        QByteArray bytes;
        bool differs = false;
    };
    static KeptLines fromLines(const QList<ReadLine> &lines);

    // In UTF-16, the odd last byte of the file, which no text can keep in place: it reads as a
    // final U+FFFD and is written back while the text still ends with that U+FFFD.
    std::optional<unsigned char> oddLastByte() const { return m_oddLastByte; }
    void setOddLastByte(unsigned char byte) { m_oddLastByte = byte; }

    friend bool operator==(const KeptLines &a, const KeptLines &b)
    {
        return a.m_bytes == b.m_bytes && a.m_oddLastByte == b.m_oddLastByte;
    }
    friend bool operator!=(const KeptLines &a, const KeptLines &b) { return !(a == b); }

private:
    QHash<QString, QList<QByteArray>> m_bytes;
    std::optional<unsigned char> m_oddLastByte;
};

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Ansi;
    KeptLines kept; // for the ANSI code page, and an odd last byte of UTF-16
};

// Chooses the encoding by the byte-order mark (UTF-8, then UTF-16 LE, then UTF-16 BE) and
// decodes the bytes after the mark. Without a mark the bytes are UTF-8 when Utf8Check says so,
// and the ANSI code page otherwise (decodeAnsiText). In UTF-8 and the ANSI code page a byte that
// is part of no character is kept raw (RawBytes.h); in UTF-16 an odd last byte reads as U+FFFD
// and is kept (KeptLines::oddLastByte).
DecodedText decodeText(const QByteArray &bytes);

// Reads bytes without a mark that are not UTF-8 as a whole in the ANSI code page, line by line:
// a line that is not text in the code page but is valid UTF-8 is read as UTF-8 (a UTF-8
// editor's line among code page lines), every other line in the code page, with the bytes that
// are part of no character kept raw. The lines whose bytes writing their text would not give
// back are kept (KeptLines).
DecodedText decodeAnsiText(QByteArrayView bytes);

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
    bool readsAsUtf8() const { return isValid() && m_longSequence; }
    // Whether the bytes are valid UTF-8, whatever their sequences' lengths.
    bool isValid() const { return m_valid && m_pending == 0; }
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
// nothing when some byte stands for no character (it would be kept raw).
std::optional<QString> validAnsiText(QByteArrayView bytes);

// Whether every byte is plain ASCII, below 0x80.
bool isAscii(QByteArrayView bytes);

// Whether the bytes begin with one of the byte-order marks decodeText recognises.
bool hasByteOrderMark(QByteArrayView bytes);

struct EncodedText
{
    QByteArray bytes;
    TextEncoding encoding = TextEncoding::Ansi;
};

// Encodes the text in the given encoding, byte-order mark first, raw bytes as the bytes they
// keep, and in the ANSI code page the kept lines as they were read. Whatever is written must
// read back as the same text, so the result falls back to UTF-8 with its mark (and says so) when
// the ANSI code page cannot hold the text exactly, or when its bytes would read as another text
// (as UTF-8, say); and UTF-8 without a mark gets one when it would not read as UTF-8 (no
// character from U+0800 on, a raw byte, or a text that begins with U+FEFF). The encoding returned
// is the one the bytes read back in: UTF-8 without a mark for code page text whose only characters
// beyond ASCII are kept UTF-8 lines. A text of plain ASCII is the same bytes in either and
// keeps the encoding asked for.
EncodedText encodeText(const QString &text, TextEncoding encoding, const KeptLines &kept = {});

// The text in the ANSI code page as encodeText writes it there, but with no check of how the
// bytes read back; nothing when the code page cannot hold it.
std::optional<QByteArray> encodeAnsiText(QStringView text, const KeptLines &kept = {});

} // namespace platform
