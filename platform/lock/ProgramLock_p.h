// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's part of the lock on the program folder: ProgramLock_posix.cpp (flock, and a
// local socket for a later start's request) and ProgramLock_win.cpp (LockFileEx, and the
// Windows API to raise the running program's windows).

#include "platform/lock/ProgramLock.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

namespace platform::detail {

// The lock holds open the lock file and the program folder, each a descriptor or a Windows
// HANDLE, -1 when not open. The lock file is kept open while the lock is held, and on Windows
// also while another program holds it, to read its process id. The folder: on Linux a
// descriptor locked with flock where the folder's file system allows it, on Windows a handle
// that keeps the folder from being renamed or deleted; kept only while the lock is held.

// Opens the lock file (lockFileName in folder) and the folder and tries to lock them, never
// waiting, leaving what it opened in lockFile and folderLock. Where the lock file cannot be used,
// unusable says why, and the lock is unavailable.
ProgramLock::State lockProgramFolder(const QString &folder, const QString &lockFileName,
                                     qintptr &lockFile, qintptr &folderLock, QString &unusable);
// Closes the lock file and the folder where open; held says whether this program held the
// lock.
void closeLock(qintptr &lockFile, qintptr &folderLock, bool held);

// While this program holds the lock: listens for a later start's request to raise the running
// program's window and calls raise for each. The listener, or nothing where the request
// cannot be listened for.
std::unique_ptr<QObject> listenForRaise(const QString &folder, std::function<void()> raise);
// Brings the window of the program holding the lock (lockFile, open) to the front; false when
// that failed.
bool askRunningToRaise(const QString &folder, qintptr lockFile, ProgramLock::State state);

} // namespace platform::detail
