// SPDX-License-Identifier: GPL-3.0-or-later
// The program start: the application, its three windows, each created once, and the event loop.

#include "records/StorageLayout.h"
#include "windows/ProgramStart.h"
#include "windows/SingleProgram.h"
#include "windows/Unit17.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    program::setUpApplication(app);

    // One program per program folder, before the character list is read.
    platform::ProgramLock lock(records::programPaths().ListDir, records::programLockFileName());
    if (!startAsOnlyProgram(lock))
        return 0;
    // Listening at once: a start made while the windows are still being made is answered as
    // soon as the event loop runs.
    lock.listenForRaise([] { bringToFront(Form17); });

    program::createWindows();
    Form17->show();
    return program::endProgram(lock, QApplication::exec());
}
