// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Asking the system for a buffer's pages at once: LargeBuffer_posix.cpp (Linux's hints) and
// LargeBuffer_win.cpp (none).

#include <QtGlobal>

namespace platform::detail {

// Makes the whole pages of a large buffer present, or leaves them to arrive as they are first
// touched where the system has no such hint.
void prefaultPages(void *data, qsizetype bytes);

} // namespace platform::detail
