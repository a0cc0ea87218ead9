#pragma once

// The lock file steps that differ between the systems, behind SaveLock.cpp: defined once in
// SaveLock_posix.cpp and once in SaveLock_win.cpp.

#include <QString>
#include <QtGlobal>

namespace platform::detail {

enum class LockAttempt
{
    Held,       // handle holds the lock
    Busy,       // another program holds it: try again
    Releasing,  // (Windows) the holder is letting go of it, or no one ever will: try again, but
                // a lock still not had at the end of the wait is no reason to refuse the save
    Unavailable // no lock can be had here
};

// One try at the lock, never waiting.
LockAttempt tryLock(const QString &lockFile, qintptr &handle);
// Lets go of the lock and removes the lock file.
void unlock(const QString &lockFile, qintptr handle);
// Whether a lock taken in the folder may keep out only the programs of this mount or machine.
bool locksMayStayLocal(const QString &folder);

} // namespace platform::detail
