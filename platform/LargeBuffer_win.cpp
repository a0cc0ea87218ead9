#include "platform/LargeBuffer.h"

namespace platform {

// The hints are Linux's (LargeBuffer_linux.cpp); here the pages arrive as they are first
// touched, as they always have.
void prefaultLargeBuffer(void *, qsizetype) {}

} // namespace platform
