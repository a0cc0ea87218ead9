#pragma once

class QApplication;
class TForm10;
class TForm17;
class TForm18;

// The three windows, each made once by createWindows() and destroyed by destroyWindows().
extern TForm17 *Form17;
extern TForm10 *Form10;
extern TForm18 *Form18;

namespace program {

// Sets the application up as the program runs it: the name the desktop knows it by, its
// version, its icon, the language of Qt's standard buttons and the fonts its windows ask for.
// The application owns what is set up here.
void setUpApplication(QApplication &app);

// Creates the main window (whose creation loads the character list), then the record editor and
// the item form, hidden, in that order, and hands the two to the main window.
void createWindows();
// Destroys the main window and with it the two forms it parents.
void destroyWindows();

} // namespace program
