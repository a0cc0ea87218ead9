// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LargeBuffer_p.h"

namespace platform::detail {

// The hints are Linux's (LargeBuffer_posix.cpp); here the pages arrive as they are first
// touched, as they always have.
void prefaultPages(void *, qsizetype) {}

} // namespace platform::detail
