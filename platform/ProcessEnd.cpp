// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessEnd.h"

#include "platform/ProcessEnd_p.h"

#include <cstdio>

namespace platform {

// Flushes all open C output streams first, since endProcessNow ends the process without writing
// out their buffers.
void endProcessAtOnce(int status)
{
    std::fflush(nullptr);
    detail::endProcessNow(status);
}

} // namespace platform
