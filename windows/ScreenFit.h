// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>

class QWidget;

// Keeps windows, frame and all, inside the screen's available area: on a small screen at 200 %
// (1280 x 800 leaves 640 x 400) a window's designed size plus its title bar can be taller than
// the screen, and a title bar above the screen can be neither read nor dragged.
namespace screenfit {

// The frame the window system draws around the window. Known once the window exists, except
// where the window manager adds it only when the window is shown (X11): there it is estimated
// from the font, and the window is put right once shown (keepOnScreen).
QMargins frameMargins(QWidget *window);

// Before the window is shown: makes it smaller where its frame would not fit the available
// area, and, once it is shown with its real frame, moves it wholly inside the area where the
// window system placed it partly outside. Where it was placed is left alone otherwise.
void keepOnScreen(QWidget *window);

// Before a window of its own is shown for the first time: its designed size, smaller where the
// area is smaller, placed beside the main window where the area has room on one side, else as
// far from it as the area allows; then keepOnScreen.
void placeBeside(QWidget *window, const QWidget *mainWindow);

// Before a window is shown for the first time: in the middle of the primary screen's available
// area, wherever the main window is.
void placeInMiddle(QWidget *window);

} // namespace screenfit
