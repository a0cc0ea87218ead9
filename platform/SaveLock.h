// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace platform {

// Keeps two programs from saving one file at the same moment. A save of a record file reads it
// again, adds to it and renames a new file over it; two programs doing so at once would each
// write what they read, and the later rename would drop the other's play. Each such save holds
// this lock from the reading to the end of the save.
//
// The lock is a hidden file beside the saved one, which the caller names and which exists only
// while a save holds it. On Linux a save holds the lock by making that file (O_CREAT | O_EXCL),
// which keeps out also the programs of other mounts of one share, whose locks may stay with each
// mount: making a file goes through to the share's own file system, where only one program can
// make it. The save also locks it with flock, for the programs of its own mount, and removes it
// before it lets go. One that another program made is held while it is younger than any save
// takes (5 seconds); one older than that that no program of this mount has locked was left by a
// crash and is moved away, and the save makes its own. A program that finds, once it has the
// lock, that its path no longer names the file it locked (removed or replaced meanwhile) takes
// the lock again on what is there now. On Windows the lock file is opened with no sharing at
// all and goes when its handle closes, also when the process dies. Where no lock file can be
// made (a read-only or missing folder, a name too long for one, something other than a file at
// its path) nothing is held: the save goes on and reports its own failure, if any.
class SaveLock
{
public:
    // How long a save waits for another program's save, which takes far less.
    static constexpr std::chrono::milliseconds kWait{10000};

    // Takes the lock for the file at path, held through the lock file lockFile. Throws
    // FileFailure naming the file when another program still holds it after wait.
    SaveLock(const QString &path, const QString &lockFile, std::chrono::milliseconds wait = kWait);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;

    bool held() const { return m_handle != kNone; }
    // Whether the lock is held and keeps every program saving this file waiting. It may not
    // where the file lies on a share or FUSE file system (NFS, SMB, sshfs, bindfs), whose locks
    // may stay with the one mount or machine that took them, unless this program made the lock
    // file there (Linux). Nor where a lock file left by a crash was taken over on such a file
    // system, as another program may have done the same at that moment.
    bool keepsEveryProgramOut() const { return m_keepsEveryProgramOut; }

private:
    static constexpr qintptr kNone = -1;

    QString m_lockFile;
    qintptr m_handle = kNone;
    bool m_keepsEveryProgramOut = false;
};

} // namespace platform
