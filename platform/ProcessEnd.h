// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Ends the process at once with the status, running no destructor and waiting for no thread:
// for the end of the program when a thread still waits on a file that may never come (a share
// that stopped answering), after every window is gone and nothing is left to write. Standard
// output and error are flushed first.
[[noreturn]] void endProcessAtOnce(int status);

} // namespace platform
