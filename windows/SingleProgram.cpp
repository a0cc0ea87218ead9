// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/SingleProgram.h"

#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QWidget>

bool startAsOnlyProgram(platform::ProgramLock &lock)
{
    switch (lock.acquire()) {
    case platform::ProgramLock::State::Held:
        return true;
    case platform::ProgramLock::State::Unavailable:
        // Something that is no lock file sits at its path. Refusing to start would lock the
        // user out over a file the program never needs to read; the box says what to remove.
        if (!lock.problem().isEmpty())
            platform::showError(lock.problem());
        return true;
    case platform::ProgramLock::State::HeldByAnother:
        break;
    }
    lock.askRunningToRaise();
    platform::showMessage(QStringLiteral("Zorp Zorp Counter はすでに起動しています"));
    return false;
}

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}
