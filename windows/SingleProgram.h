#pragma once

#include "ProgramLock.h"

class QWidget;

// Takes the lock on the program folder before any file is read. When another program runs on
// the same folder, asks it to bring its window to the front, tells the user, and returns false:
// the caller ends with status 0 having changed no file. A folder without a lock (read-only)
// starts as before.
bool startAsOnlyProgram(platform::ProgramLock &lock);

// Brings the window to the front where the window system lets a program do so, with the modal
// window shown over it, if any, on top.
void bringToFront(QWidget *window);
