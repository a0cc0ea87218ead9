// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace platform {

// Runs task(0) to task(count - 1), each once, on at most `threads` threads side by side: the
// calling thread and threads started for the call, each taking the next task not yet taken.
// Returns once every task has ended. Where no further thread can be started, the threads there
// are run the rest. An exception a task throws ends the tasks not yet begun and is thrown again
// here, once the others have ended; of several, the first.
void runSideBySide(int count, int threads, const std::function<void(int)> &task);

} // namespace platform
