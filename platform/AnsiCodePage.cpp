// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AnsiCodePage.h"
#include "platform/AnsiCodePage_p.h"

#include <algorithm>

namespace platform {

QString decodeAnsi(QByteArrayView bytes)
{
    QString out(bytes.size() + 1, Qt::Uninitialized);
    auto *begin = reinterpret_cast<char16_t *>(out.data());
    AnsiDecoder decoder;
    char16_t *end = decoder.finish(decoder.decode(bytes, begin));
    out.truncate(end - begin);
    return out;
}

std::optional<QByteArray> encodeAnsi(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    std::optional<QByteArray> bytes = detail::encodeInCodePage(text);
    // The converter may also fall back to a look-alike without reporting it; reading the
    // bytes back shows whether every character kept its place.
    if (!bytes || decodeAnsi(*bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace platform
