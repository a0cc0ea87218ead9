// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LargeBuffer.h"

#include "platform/LargeBuffer_p.h"

namespace platform {

void prefaultLargeBuffer(void *data, qsizetype bytes)
{
    constexpr qsizetype kThreshold = 1 << 20;
    // A null pointer or fewer than 1,048,576 bytes returns here; exactly that size still goes on
    // to prefaultPages.
    if (!data || bytes < kThreshold)
        return;
    detail::prefaultPages(data, bytes);
}

} // namespace platform
