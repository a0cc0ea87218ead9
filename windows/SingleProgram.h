// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/lock/ProgramLock.h"

class QWidget;

// Takes the lock on the program folder before any file is read. When another program runs on
// the same folder, asks it to bring its window to the front, tells the user, and returns false:
// the caller ends with status 0 having changed no file. A folder without a lock (read-only)
// starts as before; so does one where something other than a lock file sits at the lock
// file's path, after the error box has named it and said why.
bool startAsOnlyProgram(platform::ProgramLock &lock);

// Brings the window to the front where the window system lets a program do so, with the modal
// window shown over it, if any, on top.
void bringToFront(QWidget *window);
