// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lock file steps that differ between the systems, behind SaveLock.cpp: defined once in
// SaveLock_posix.cpp and once in SaveLock_win.cpp.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>

namespace platform::detail {

enum class LockAttempt
{
    Held,       // the hold has the lock
    Busy,       // another program holds it: try again
    Releasing,  // (Windows) the holder is letting go of it, or no one ever will: try again, but
                // a lock still not had at the end of the wait is no reason to refuse the save
    Unavailable // no lock can be had here
};

// A lock file older than this that no program of this mount or machine has locked is one a
// crash left (on another mount or machine): a save holds the lock for far less.
inline constexpr std::chrono::seconds kStaleAfter{5};

// One program's tries at the lock, from the first to the one that has it.
struct LockHold
{
    static constexpr qintptr kNone = -1;

    qintptr handle = kNone;
    // (Linux) Whether this program made the lock file, and so keeps out the programs of every
    // mount of a share that makes files atomically, whose locks may stay with one mount.
    bool madeLockFile = false;
    // (Linux) A lock file left by a crash was moved away during these tries: another program
    // may have done the same at that moment, so the hold does not count on keeping it out.
    bool tookOver = false;
    // (Linux) The lock file another program made, as last seen, and when it was first seen so.
    QByteArray seen;
    std::chrono::steady_clock::time_point seenSince;
};

// One try at the lock, never waiting.
LockAttempt tryLock(const QString &lockFile, LockHold &hold);
// Lets go of the lock and removes the lock file.
void unlock(const QString &lockFile, qintptr handle);
// Whether a lock taken in the folder may keep out only the programs of this mount or machine.
bool locksMayStayLocal(const QString &folder);

} // namespace platform::detail
