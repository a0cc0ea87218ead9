// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessEnd_p.h"

#include "platform/WindowsApi.h"

#include <cstdlib>

namespace platform::detail {

void endProcessNow(int status)
{
    // ExitProcess would end the other threads wherever they are and then run every DLL's
    // detach code, which can wait for a lock one of them held; ending the process waits for
    // nothing.
    TerminateProcess(GetCurrentProcess(), UINT(status));
    std::_Exit(status);
}

} // namespace platform::detail
