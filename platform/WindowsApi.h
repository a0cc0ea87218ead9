// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// <windows.h> without its min and max macros and the parts this program never uses. Included
// only by the Windows-only source files, never by a header the rest of the program sees, so
// names such as DeleteFile keep their meaning everywhere else.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
