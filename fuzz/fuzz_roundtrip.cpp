// SPDX-License-Identifier: GPL-3.0-or-later
// Load, save, load again, through real files: whatever bytes a file held, the loader reads
// the same text as decoding the whole file at once does, the text that comes back after a save
// is the text that was loaded, in the encoding the save chose, and a file whose line breaks
// were CR LF already is saved as the very bytes it held. A line recorded into a file in UTF-8
// or the ANSI code page adds just that line's bytes.
#include "ScratchFile.h"
#include "platform/LineList.h"
#include "platform/TextEncoding.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // With the first byte's four high bits set (rarely, as it costs a megabyte) the fuzzed bytes
    // come behind a prefix of plain digits that ends just before the seam where the loader starts a
    // new piece.
    QByteArray bytes;
    if ((data[0] & 0xF0) == 0xF0)
        bytes.fill('7', kReadPiece - (data[0] & 0x07));
    bytes.append(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    platform::LineList first;
    first.loadFromFile(writeScratchFile(QStringLiteral("first.csv"), bytes));
    const platform::DecodedText whole = platform::decodeText(bytes);
    if (first.encoding() != whole.encoding ||
        first.text() != platform::normalizeLineBreaks(whole.text))
        std::abort();

    const platform::TextEncoding loaded = first.encoding();
    const QString saved = scratchFolder() + QStringLiteral("/saved.csv");
    first.saveToFile(saved);
    // Only a text in the ANSI code page changes its encoding, and only to UTF-8 with its mark:
    // when the code page cannot hold the text, or its bytes would read back as UTF-8. UTF-8
    // without a mark was read because it holds a character from U+0800 on, which it keeps.
    if (first.encoding() != loaded && !(loaded == platform::TextEncoding::Ansi &&
                                        first.encoding() == platform::TextEncoding::Utf8))
        std::abort();

    platform::LineList second;
    second.loadFromFile(saved);
    if (second.encoding() != first.encoding() || second.text() != first.text() ||
        second.count() != first.count())
        std::abort();
    for (qsizetype i = 0; i < first.count(); ++i) {
        if (first.lineView(i) != second.lineView(i))
            std::abort();
    }

    const bool utf16 =
        loaded == platform::TextEncoding::Utf16LE || loaded == platform::TextEncoding::Utf16BE;
    if (whole.text != first.text())
        return 0;
    QFile file(saved);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes || first.encoding() != loaded)
        std::abort();
    file.close();
    if (utf16)
        return 0;
    const bool endsWithBreak = first.text().isEmpty() || first.text().endsWith(u"\r\n");
    first.append(u"1,2,3");
    first.saveToFile(saved);
    if (!file.open(QIODevice::ReadOnly) ||
        file.readAll() != bytes + (endsWithBreak ? "1,2,3\r\n" : "\r\n1,2,3"))
        std::abort();
    return 0;
}
