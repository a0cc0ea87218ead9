// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Fonts_p.h"

#include <fontconfig/fontconfig.h>

namespace platform::detail {

namespace {

// Asked of fontconfig itself, by the family's own name: Qt lists a font under a Japanese
// locale by its Japanese name (IPA Pゴシック), and does not find it by the other.
bool installed(const QString &family)
{
    const QByteArray name = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

// IPA P Gothic has narrow, proportional kana like the Windows interface fonts the windows were
// laid out for, and keeps every caption clear of its neighbours; the Noto fonts, whose kana are
// a full square wide, are the last resort.
//
// Only the first of them the system has is given: it draws every character of the windows,
// Latin ones too, as Tahoma is not there. Each font more in the list is one more set of
// fallbacks fontconfig sorts for each font the windows ask for, before the first window shows.
QStringList japaneseUiFonts()
{
    QStringList fonts{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Noto Sans")};
    for (const QString &font : fonts) {
        if (installed(font))
            return {font};
    }
    return fonts;
}

} // namespace platform::detail
