// SPDX-License-Identifier: GPL-3.0-or-later
// Tells whether a program runs on a folder, by trying its lock as a second start would, and
// prints the answer: "held by another", "free" (the probe took the lock, so nothing held it)
// or "unavailable". For the checks run from outside the program, such as a restart under a
// fresh Wine server, where the lock file's contents cannot tell.
//   zzc-lock-probe FOLDER
#include "platform/lock/ProgramLock.h"
#include "records/StorageLayout.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        QTextStream(stderr) << "usage: zzc-lock-probe FOLDER\n";
        return 2;
    }
    platform::ProgramLock lock(app.arguments().at(1), records::programLockFileName());
    const char *answer = "unavailable";
    switch (lock.acquire()) {
    case platform::ProgramLock::State::HeldByAnother:
        answer = "held by another";
        break;
    case platform::ProgramLock::State::Held:
        answer = "free";
        break;
    case platform::ProgramLock::State::Unavailable:
        break;
    }
    QTextStream(stdout) << answer << '\n';
    return 0;
}
