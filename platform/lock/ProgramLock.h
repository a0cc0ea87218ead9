// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

namespace platform {

// One running program per program folder. Two programs on the same List.ls would each write
// the files from what they read earlier and drop the other's plays, so the program holds a
// lock on its folder for as long as it runs: a hidden file beside List.ls, whose name the
// storage layout gives, locked through the system (flock on Linux, LockFileEx on Windows), and
// the folder itself. The system drops that
// lock when the process ends, however it ends, so a start is refused exactly while another
// process holds it: a lock file left by a killed program, by a power cut or by another machine
// is simply locked again. The file is never removed; removing it while locked would let a
// third start lock a new file of the same name beside the old one.
//
// Others may replace or delete the file all the same (sync tools, backups, tidying). On Linux
// the lock on the folder, through a descriptor of it, keeps a later start out then; on Windows
// the open file and folder cannot be renamed or deleted while the program runs. Either way the
// lock belongs to the folder the program is in, wherever that folder is renamed to.
//
// The file holds the process id of the program that locked it, as a hint for raising that
// program's window on Windows; it never decides whether the program runs.
//
// A later start on the same folder brings the running program's window to the front. On
// Windows it does so itself, finding the windows by that process id. Elsewhere the running
// program answers a request through a local socket named after the folder (an abstract one on
// Linux, so nothing is left on disk).
class ProgramLock
{
public:
    enum class State
    {
        Held,          // this program holds the lock
        HeldByAnother, // a program running now holds it
        Unavailable    // no lock can be taken here; the program runs without one
    };

    // The lock file is named lockFileName, in the program folder.
    ProgramLock(const QString &programFolder, const QString &lockFileName);
    ~ProgramLock();
    ProgramLock(const ProgramLock &) = delete;
    ProgramLock &operator=(const ProgramLock &) = delete;

    // Never waits: neither for another program nor for whatever sits at the lock file's path.
    State acquire();
    State state() const { return m_state; }
    // Gives the lock up at once, and stops listening: for the end of the program, so that a
    // start made while this process ends is not refused, whatever the process still waits for.
    void release();
    // When the lock is unavailable because of what sits at the lock file's path (a folder, a
    // link, a FIFO, a file that cannot be opened), the sentence telling the user which file
    // and why; empty when all is well and when the folder simply cannot hold a lock file
    // (read-only), which needs no one's attention.
    QString problem() const { return m_problem; }

    // While the lock is held, calls raise each time another start on the folder asks for the
    // running program's window. False when the request cannot be listened for (always on
    // Windows, where a later start needs no answer).
    bool listenForRaise(std::function<void()> raise);
    // Brings the window of the program holding the lock to the front: on Windows directly,
    // elsewhere by asking it and waiting briefly for its answer. False when that failed.
    bool askRunningToRaise() const;

private:
    QString lockFilePath() const;
    // The sentence for problem(): the lock file cannot be used, for this reason.
    QString unusableFile(const QString &reason) const;
    // Closes the lock file and the folder (ProgramLock_p.h).
    void closeFile();

    QString m_folder;
    QString m_lockFileName;
    // The open lock file and program folder: descriptors, or Windows HANDLEs (ProgramLock_p.h
    // says when each is open); -1 when not open.
    qintptr m_file = -1;
    qintptr m_folderLock = -1;
    State m_state = State::Unavailable;
    QString m_problem;
    // The listener for a later start's request, where there is one; held as its base so that
    // this header need not know the type.
    std::unique_ptr<QObject> m_server;
};

} // namespace platform
