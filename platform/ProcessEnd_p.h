// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ending the process through the system: ProcessEnd_posix.cpp and ProcessEnd_win.cpp.

namespace platform::detail {

// Ends the process with the status, running no destructor and waiting for no thread.
[[noreturn]] void endProcessNow(int status);

} // namespace platform::detail
