#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace platform {

// One running program per program folder. Two programs on the same List.ls would each write
// the files from what they read earlier and drop the other's plays, so the program holds a
// lock on its folder for as long as it runs: a hidden file beside List.ls. A lock left behind
// by a program that was killed, or by a machine that lost power, is taken over; a folder where
// no lock can be made (read-only) does without one.
//
// A later start on the same folder brings the running program's window to the front. On
// Windows it does so itself, finding the windows by the process id in the lock. Elsewhere the
// running program answers a request through a local socket named after the folder (an
// abstract one on Linux, so nothing is left on disk); where the build has no local sockets,
// the later start only tells the user.
class ProgramLock
{
public:
    enum class State
    {
        Held,          // this program holds the lock
        HeldByAnother, // a program running now holds it
        Unavailable    // no lock can be made here; the program runs without one
    };

    explicit ProgramLock(const QString &programFolder);
    ~ProgramLock();

    State acquire();
    State state() const { return m_state; }

    // While the lock is held, calls raise each time another start on the folder asks for the
    // running program's window. False when the request cannot be listened for (always on
    // Windows, where a later start needs no answer).
    bool listenForRaise(std::function<void()> raise);
    // Brings the window of the program holding the lock to the front: on Windows directly,
    // elsewhere by asking it and waiting briefly for its answer. False when that failed.
    bool askRunningToRaise() const;

    static QString lockFilePath(const QString &programFolder);

private:
    QString m_folder;
    QLockFile m_lock;
    State m_state = State::Unavailable;
    // The local server, where the build has one; held as its base so that this header, and a
    // build without Qt Network, need not know the type.
    std::unique_ptr<QObject> m_server;
    std::function<void()> m_raise;
};

} // namespace platform
