// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

void runSideBySide(int count, int threads, const std::function<void(int)> &task)
{
    std::atomic_int next = 0;
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        // The atomic increment gives each index to one thread only; an index at or past count ends
        // that thread's loop.
        for (int i = next++; i < count; i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                // No task begins after a failure.
                next = count;
            }
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread works too, hence one less: 8 threads and 3 tasks start 2 helpers, and a
    // count of 0 starts none.
    const int started = std::min(threads, count) - 1;
    for (int t = 0; t < started; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            // No more threads to be had: those there take every task.
            break;
        }
    }
    work();
    // The helpers use this function's locals by reference, so they must end before it returns;
    // after the joins, failure can be read without the mutex.
    for (std::thread &helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace platform
