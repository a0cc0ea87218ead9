// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Fonts_p.h"

namespace platform::detail {

// IPA P Gothic has narrow, proportional kana like the Windows interface fonts the windows were
// laid out for, and keeps every caption clear of its neighbours; the Noto fonts, whose kana are
// a full square wide, are the last resort.
QStringList japaneseUiFonts()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Noto Sans")};
}

} // namespace platform::detail
