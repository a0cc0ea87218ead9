// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The part of the ANSI code page that differs between the systems: AnsiCodePage_posix.cpp has
// code page 932 through the toolkit's converter, AnsiCodePage_win.cpp the system's own code
// page through the Windows API. Each also defines ansiCodePage() and AnsiDecoder::decode.

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace platform::detail {

// What the code page's tables hold for a byte or pair that stands for no character; the decoder
// keeps such bytes raw. No code page has a character of its own for U+FFFD.
inline constexpr char16_t kReplacement = 0xFFFD;

// The text in the code page, or nothing when the converter reports a character it has no
// place for. It may still fall back to a look-alike: encodeAnsi reads the bytes back.
std::optional<QByteArray> encodeInCodePage(QStringView text);

} // namespace platform::detail
