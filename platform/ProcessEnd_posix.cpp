#include "platform/ProcessEnd.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

void endProcessAtOnce(int status)
{
    std::fflush(nullptr);
    // exit() would run the destructors of statics the waiting thread may still use.
    ::_exit(status);
}

} // namespace platform
