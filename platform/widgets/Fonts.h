// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace platform {

// The windows ask for Tahoma, as they were laid out with it. Where Tahoma is missing, and for
// the characters it has no glyph for (all of Japanese), a Japanese interface font draws
// instead: on Windows the one the system draws its messages with (Meiryo UI, Yu Gothic UI or
// MS UI Gothic), then the others; elsewhere IPA P Gothic, whose kana are as narrow as theirs,
// then Noto Sans CJK JP. Call once, after the application object exists.
void useProgramFonts();

// Where Tahoma is not installed, the window asks for the font that draws in its place, at the
// same size, instead of Tahoma: it looks the same, and the toolkit no longer looks for the
// fallbacks of a missing font for each font of the window (fontconfig sorts every installed
// font each time, before the first window shows). Where Tahoma is installed, nothing changes.
// Call before the window's setupUi: the boxes it makes then take the font that draws.
void askDrawingFont(QWidget *window);

} // namespace platform
