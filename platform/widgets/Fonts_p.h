// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Japanese fonts of the system at hand: Fonts_posix.cpp and Fonts_win.cpp.

#include <QString>
#include <QStringList>

namespace platform::detail {

// The fonts that stand in for Tahoma's missing Japanese characters, the best first.
QStringList japaneseUiFonts();

// The name the toolkit lists an installed family by, or empty where it is not installed: a
// font has a name in each of its languages, and the toolkit lists it by the user's (under a
// Japanese locale IPA P Gothic is IPA Pゴシック). Found without loading the font.
QString listedFamily(const QString &family);

// Whether the family is installed, by its own name. Found without loading a font, and without
// the toolkit's look for a family it does not list, where fontconfig first works out every
// substitute the family could have.
bool isInstalled(const QString &family);

} // namespace platform::detail
