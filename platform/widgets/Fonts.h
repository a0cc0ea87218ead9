// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The windows ask for Tahoma, as they were laid out with it. Where Tahoma is missing, and for
// the characters it has no glyph for (all of Japanese), a Japanese interface font draws
// instead: on Windows the one the system draws its messages with (Meiryo UI, Yu Gothic UI or
// MS UI Gothic), then the others; elsewhere IPA P Gothic, whose kana are as narrow as theirs,
// then Noto Sans CJK JP. Call once, after the application object exists.
void useProgramFonts();

} // namespace platform
