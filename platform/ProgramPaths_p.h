// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program's own file is found, behind ProgramPaths.cpp: defined once in
// ProgramPaths_posix.cpp and once in ProgramPaths_win.cpp.

#include <QString>

namespace platform::detail {

// The program's own file as the system names it now, asked afresh at each call: the folder it
// was started from may have been renamed since, and the program is then in the renamed one.
// Empty when the system cannot tell.
QString programFileNow();

} // namespace platform::detail
