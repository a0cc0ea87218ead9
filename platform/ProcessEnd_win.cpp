#include "platform/ProcessEnd.h"

#include "platform/WindowsApi.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void endProcessAtOnce(int status)
{
    std::fflush(nullptr);
    // ExitProcess would end the other threads wherever they are and then run every DLL's
    // detach code, which can wait for a lock one of them held; ending the process waits for
    // nothing.
    TerminateProcess(GetCurrentProcess(), UINT(status));
    std::_Exit(status);
}

} // namespace platform
