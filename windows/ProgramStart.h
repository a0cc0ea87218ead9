// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;
class TForm10;
class TForm17;
class TForm18;

namespace platform {
class ProgramLock;
}
namespace records {
class CharacterBook;
}

// The character book and the three windows over it, each made once by createWindows() and
// destroyed by destroyWindows().
extern records::CharacterBook *Book;
extern TForm17 *Form17;
extern TForm10 *Form10;
extern TForm18 *Form18;

namespace program {

// Sets the application up as the program runs it: the name the desktop knows it by, its
// version, its icon, the language of Qt's standard buttons and the fonts its windows ask for.
// The application owns what is set up here.
void setUpApplication(QApplication &app);

// Creates the character book, then the main window over it, which creates the item form and the
// record editor, hidden, and then reads the character list.
void createWindows();
// Destroys the main window, with the two forms it parents, then the book.
void destroyWindows();

// The end of the program once its event loop has ended, with the loop's status: gives the
// folder's lock up, destroys the windows and returns the status. Where a reading thread still
// waits on a file (a share that stopped answering), the process ends at once instead: nothing
// is left to write, and a program with no window must not keep the folder locked.
int endProgram(platform::ProgramLock &lock, int status);

} // namespace program
