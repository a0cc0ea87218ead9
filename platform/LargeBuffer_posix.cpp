// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LargeBuffer_p.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// Linux 5.14 and later; older kernels refuse it, which costs nothing.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace platform::detail {

void prefaultPages(void *data, qsizetype bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(page - 1);
    if (end <= begin)
        return;
    // The whole pages inside the buffer, worked out on the address as a number.
    void *const pages = reinterpret_cast<void *>(begin); // NOLINT(performance-no-int-to-ptr)
    // Both are hints: where either is refused, the pages simply arrive one by one later.
    ::madvise(pages, end - begin, MADV_HUGEPAGE);
    ::madvise(pages, end - begin, MADV_POPULATE_WRITE);
}

} // namespace platform::detail
