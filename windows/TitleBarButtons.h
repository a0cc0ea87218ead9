// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

// The title bar of the program's classic windows: the caption, the system menu, minimize,
// maximize and close. The modal forms take it over Qt::Dialog, the trends window over
// Qt::Window.
inline constexpr Qt::WindowFlags kTitleBarButtons = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                    Qt::WindowMinMaxButtonsHint |
                                                    Qt::WindowCloseButtonHint;
