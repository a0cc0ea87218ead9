#include "TextFile.h"

#include "AnsiCodePage.h"
#include "FileSystem.h"
#include "LargeBuffer.h"

#include <QFile>

namespace platform {

namespace {

constexpr qint64 kChunk = 1 << 20;

} // namespace

DecodedText readTextFile(const QString &path)
{
    QFile file;
    openForReading(file, path);

    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 got = readFully(file, path, chunk.data(), kChunk);
    if (hasByteOrderMark(QByteArrayView(chunk.constData(), got))) {
        // Files with a mark are rare and small: read them whole and decode them at once.
        while (got == kChunk) {
            const qsizetype size = chunk.size();
            chunk.resize(size + kChunk);
            got = readFully(file, path, chunk.data() + size, kChunk);
        }
        chunk.truncate(chunk.size() - kChunk + got);
        return decodeText(chunk);
    }

    // The ANSI code page, decoded as it is read, straight into a text of the file's size: a
    // large record file is never held as bytes and as text at once.
    const qint64 size = file.size();
    QString text(std::max<qint64>(size, got) + 1, Qt::Uninitialized);
    prefaultLargeBuffer(text.data(), text.size() * qsizetype(sizeof(QChar)));
    auto *begin = reinterpret_cast<char16_t *>(text.data());
    qsizetype length = 0;
    AnsiDecoder decoder;
    while (got > 0) {
        // A file that grew since its size was taken gets room as it comes.
        if (length + got + 1 > text.size()) {
            text.resize(std::max(text.size() * 2, length + got + 1));
            begin = reinterpret_cast<char16_t *>(text.data());
        }
        length = decoder.decode(QByteArrayView(chunk.constData(), got), begin + length) - begin;
        got = readFully(file, path, chunk.data(), kChunk);
    }
    length = decoder.finish(begin + length) - begin;
    text.truncate(length);
    return {std::move(text), TextEncoding::Ansi};
}

TextEncoding writeTextFile(const QString &path, const QString &text, TextEncoding encoding)
{
    EncodedText encoded = encodeText(text, encoding);
    writeFileSafely(path, encoded.bytes);
    return encoded.encoding;
}

} // namespace platform
