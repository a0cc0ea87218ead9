// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Japanese fonts of the system at hand: Fonts_posix.cpp and Fonts_win.cpp.

#include <QStringList>

namespace platform::detail {

// The fonts that stand in for Tahoma's missing Japanese characters, the best first.
QStringList japaneseUiFonts();

} // namespace platform::detail
