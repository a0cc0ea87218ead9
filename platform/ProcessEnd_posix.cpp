// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessEnd_p.h"

#include <unistd.h>

namespace platform::detail {

void endProcessNow(int status)
{
    // exit() would run the destructors of statics the waiting thread may still use.
    ::_exit(status);
}

} // namespace platform::detail
