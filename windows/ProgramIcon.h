// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's icon: one picture per size in the resources (:/icons/ZorpZorpCounter-<size>.png).
// It knows its sizes from the pictures' names and reads the pictures only once a window system
// asks it to draw: most starts show the window before any picture is needed, or need two.
QIcon programIcon();

// Makes the icon the application's once the first window is on the screen: for X, where every
// size of the icon goes to the window manager, which reads them all before it maps a window
// that has them.
void setApplicationIconOnceShown(const QIcon &icon);
