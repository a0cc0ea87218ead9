// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/LargeBuffer.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace platform {

namespace {

constexpr qint64 kChunk = 1 << 20;

} // namespace

DecodedText readTextFile(const QString &path, qint64 limit)
{
    QFile file;
    openForReading(file, path, limit);

    // Never more than limit bytes, whatever the size on disk says: a file may grow while it
    // is read, and some report no size at all.
    qint64 total = 0;
    const auto readPiece = [&](char *data) {
        const qint64 got = readFully(file, path, data, std::min(kChunk, limit + 1 - total));
        total += got;
        if (total > limit)
            refuseTooLarge(path, total, limit, true);
        return got;
    };

    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 got = readPiece(chunk.data());
    if (hasByteOrderMark(QByteArrayView(chunk.constData(), got))) {
        // Files with a mark are rare and small: read them whole and decode them at once.
        while (got == kChunk) {
            const qsizetype size = chunk.size();
            chunk.resize(size + kChunk);
            got = readPiece(chunk.data() + size);
        }
        chunk.truncate(chunk.size() - kChunk + got);
        return decodeText(chunk);
    }

    // The ANSI code page, decoded as it is read, straight into a text of the file's size: a
    // large record file of plain ASCII is never held as bytes and as text at once. Meanwhile the
    // bytes are checked for UTF-8.
    // Asked once the first piece is read, not taken from the opening: a FUSE share (bindfs) may
    // give the size a file had before another program appended to it, and reads stop there
    // until the file is asked again.
    const qint64 size = file.size();
    constexpr qsizetype kRoom = AnsiDecoder::kMostWaiting + 1;
    QString text(std::max<qint64>(size, got) + kRoom, Qt::Uninitialized);
    prefaultLargeBuffer(text.data(), text.size() * qsizetype(sizeof(QChar)));
    auto *begin = reinterpret_cast<char16_t *>(text.data());
    qsizetype length = 0;
    AnsiDecoder decoder;
    Utf8Check utf8;
    while (got > 0) {
        // A file that grew since its size was taken gets room as it comes.
        if (length + got + kRoom > text.size()) {
            text.resize(std::max(text.size() * 2, length + got + kRoom));
            begin = reinterpret_cast<char16_t *>(text.data());
        }
        const QByteArrayView piece(chunk.constData(), got);
        utf8.feed(piece);
        length = decoder.decode(piece, begin + length) - begin;
        got = readPiece(chunk.data());
    }
    length = decoder.finish(begin + length) - begin;
    if (!utf8.sawNonAscii()) {
        text.truncate(length);
        return {std::move(text), TextEncoding::Ansi, {}};
    }

    // Beyond ASCII (rare, and such files are mostly lists of names): the same bytes again, read
    // whole, which UTF-8, or the code page line by line, needs.
    const qint64 bytes = total;
    text = QString();
    if (!file.seek(0))
        throw FileFailure(
            QStringLiteral("ファイル \"%1\" を開けません。入出力エラーが発生しました。")
                .arg(QDir::toNativeSeparators(path)));
    if (!utf8.readsAsUtf8()) {
        QByteArray all(bytes, Qt::Uninitialized);
        qint64 done = 0;
        while (done < bytes) {
            got = readFully(file, path, all.data() + done, bytes - done);
            if (got == 0)
                break; // shrunk meanwhile: what was read is the text
            done += got;
        }
        all.truncate(done);
        return decodeAnsiText(all);
    }

    // UTF-8, which never makes more characters than bytes.
    text.resize(bytes + 1);
    QStringDecoder utf8Decoder(QStringConverter::Utf8);
    QChar *out = text.data();
    for (qint64 done = 0; done < bytes;) {
        got = readFully(file, path, chunk.data(), std::min(kChunk, bytes - done));
        if (got == 0)
            break; // shrunk meanwhile: what was read is the text
        out = utf8Decoder.appendToBuffer(out, QByteArrayView(chunk.constData(), got));
        done += got;
    }
    text.truncate(out - text.constData());
    return {std::move(text), TextEncoding::Utf8WithoutMark, {}};
}

QByteArray readFileBytes(const QString &path, qint64 limit)
{
    QByteArray bytes;
    readFileBytes(path, bytes, limit);
    return bytes;
}

void readFileBytes(const QString &path, QByteArray &bytes, qint64 limit)
{
    QFile file;
    const qint64 size = openForReading(file, path, limit);
    // The room the bytes had is used again as it stands: its memory is touched already.
    bytes.resize(bytes.capacity());
    qint64 total = 0;
    // The size it has, and a byte more to see the end; no more than a piece at first, as a FUSE
    // share may report an older size. A record file of a hundred plays once took a megabyte of
    // fresh memory.
    qint64 room = std::min(size + 1, kChunk);
    for (;;) {
        // Never more than limit bytes, whatever the size on disk says (see readTextFile).
        const qint64 asked = std::min(room, limit + 1 - total);
        if (bytes.size() < total + asked) {
            bytes.resize(total + asked);
            prefaultLargeBuffer(bytes.data() + total, asked);
        }
        const qint64 got = readFully(file, path, bytes.data() + total, asked);
        total += got;
        if (total > limit)
            refuseTooLarge(path, total, limit, true);
        if (got == 0)
            break;
        // Until a read gives nothing, each time as much as the size asked after the piece before
        // says is left (a FUSE share may give more only once asked, see readTextFile), and one
        // byte more to see the end: a million record lines are read in one piece, not grown a
        // megabyte at a time.
        room = std::max({file.size() - total + 1, qint64(bytes.size()) - total, qint64(1)});
    }
    bytes.truncate(total);
}

TextEncoding writeTextFile(const QString &path, const QString &text, TextEncoding encoding,
                           const KeptLines &kept)
{
    EncodedText encoded = encodeText(text, encoding, kept);
    writeFileSafely(path, encoded.bytes);
    return encoded.encoding;
}

} // namespace platform
