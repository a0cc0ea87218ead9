// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace platform {

// Windows only (ProcessWindows_win.cpp). Brings the windows of another running copy of this program
// (the same program file) to the front: a minimised one is restored, and the one the user can work
// in (a modal window over the main one) gets the focus. Windows lets only the program the user just
// started take the foreground, so a later start does this itself rather than asking the running
// program. False when that process runs another program or shows no window.
bool bringProcessWindowsToFront(qint64 processId);

} // namespace platform
