#include "SingleProgram.h"

#include "Dialogs.h"

#include <QApplication>
#include <QWidget>

bool startAsOnlyProgram(platform::ProgramLock &lock)
{
    if (lock.acquire() != platform::ProgramLock::State::HeldByAnother)
        return true;
    lock.askRunningToRaise();
    platform::ShowMessage(QStringLiteral("Zorp Zorp Counter はすでに起動しています"));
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
