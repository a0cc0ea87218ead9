// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Fonts_p.h"

#include <fontconfig/fontconfig.h>

namespace platform::detail {

// IPA P Gothic has narrow, proportional kana like the Windows interface fonts the windows were
// laid out for, and keeps every caption clear of its neighbours; the Noto fonts, whose kana are
// a full square wide, are the last resort.
QStringList japaneseUiFonts()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Noto Sans")};
}

// Asked of fontconfig, which Qt lists its fonts from: listed by family, each font's names come
// with the one in the user's language first, the name Qt lists the font by.
QString listedFamily(const QString &family)
{
    const QByteArray name = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    QString listed;
    FcChar8 *value = nullptr;
    if (fonts && fonts->nfont > 0 &&
        FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &value) == FcResultMatch)
        listed = QString::fromUtf8(reinterpret_cast<const char *>(value));
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return listed;
}

bool isInstalled(const QString &family)
{
    return !listedFamily(family).isEmpty();
}

} // namespace platform::detail
