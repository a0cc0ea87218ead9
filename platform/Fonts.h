#pragma once

// Widgets: never for the records core or the rest of this layer, which report failures by
// throwing; a window catches them and shows them.
#ifdef ZZC_WIDGET_FREE
#error "a widget-free library includes a header of zzc_platform_dialogs"
#endif

namespace platform {

// The windows ask for Tahoma, as they were laid out with it. Where Tahoma is missing, and for
// the characters it has no glyph for (all of Japanese), the system's Japanese interface font
// draws instead: Meiryo UI, Yu Gothic UI or MS UI Gothic on Windows, Noto Sans CJK JP
// elsewhere. Call once, after the application object exists.
void useProgramFonts();

} // namespace platform
