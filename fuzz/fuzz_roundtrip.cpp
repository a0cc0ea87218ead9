// Load, save, load again: whatever bytes a file held, the text that comes back after a save
// is the text that was loaded, in the encoding the save reported, and a second save writes
// the same bytes as the first.
#include "LineList.h"
#include "TextEncoding.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const platform::DecodedText loaded = platform::decodeText(bytes);
    platform::LineList first;
    first.setText(loaded.text);
    first.setEncoding(loaded.encoding);

    const platform::EncodedText saved = platform::encodeText(first.text(), first.encoding());
    // Only a text the ANSI code page cannot hold changes its encoding, and only to UTF-8.
    if (saved.encoding != first.encoding() && !(first.encoding() == platform::TextEncoding::Ansi &&
                                                saved.encoding == platform::TextEncoding::Utf8))
        std::abort();

    const platform::DecodedText reloaded = platform::decodeText(saved.bytes);
    platform::LineList second;
    second.setText(reloaded.text);
    if (reloaded.encoding != saved.encoding || second.text() != first.text() ||
        second.count() != first.count())
        std::abort();
    for (qsizetype i = 0; i < first.count(); ++i) {
        if (first.lineView(i) != second.lineView(i))
            std::abort();
    }

    if (platform::encodeText(second.text(), reloaded.encoding).bytes != saved.bytes)
        std::abort();
    return 0;
}
