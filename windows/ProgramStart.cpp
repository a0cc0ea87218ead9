// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ProgramStart.h"

#include "platform/ProcessEnd.h"
#include "platform/Version.h"
#include "platform/lock/ProgramLock.h"
#include "platform/widgets/Fonts.h"
#include "records/CharacterBook.h"
#include "windows/AllCharactersWindow.h"
#include "windows/ProgramIcon.h"
#include "windows/Unit17.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

records::CharacterBook *Book = nullptr;
TForm17 *Form17 = nullptr;
TForm10 *Form10 = nullptr;
TForm18 *Form18 = nullptr;

namespace {

// How long the end of the program waits for reading threads: one that reads a file that
// answers has stopped well before.
constexpr int kReadingsEndMs = 500;

} // namespace

namespace program {

void setUpApplication(QApplication &app)
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(platform::kDesktopId));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(platform::kFileVersion));

    // Every window shows the program's icon, drawn at each size the desktop asks for.
    const QIcon icon = programIcon();
    if (QGuiApplication::platformName() == u"xcb")
        setApplicationIconOnceShown(icon);
    else
        QApplication::setWindowIcon(icon);

    // The standard buttons of the message boxes speak the user's language where Qt has it.
    auto *qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator);

    // The windows ask for Tahoma at 8 points, and their places were laid out for it and for
    // the narrow, proportional Japanese font Windows draws with it.
    platform::useProgramFonts();
}

void createWindows()
{
    Book = new records::CharacterBook;
    Form17 = new TForm17(*Book);
    Form10 = Form17->recordEditor();
    Form18 = Form17->itemForm();
}

void destroyWindows()
{
    delete Form17;
    Form17 = nullptr;
    Form10 = nullptr;
    Form18 = nullptr;
    delete Book;
    Book = nullptr;
}

int endProgram(platform::ProgramLock &lock, int status)
{
    // Every action wrote its files when it ran. The lock goes first, so that a start made from
    // now on finds the folder free, whatever this process still waits for.
    lock.release();
    destroyWindows();
    if (!AllCharactersWindow::waitForReadings(QDeadlineTimer(kReadingsEndMs))) {
        // The windows are gone from the screen before the process goes, also where the system
        // keeps a process whose thread waits in the file system until that thread returns.
        QGuiApplication::sync();
        platform::endProcessAtOnce(status);
    }
    return status;
}

} // namespace program
