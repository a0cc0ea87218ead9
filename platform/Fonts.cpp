#include "Fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

#ifdef Q_OS_WIN
// Fonts_win.cpp: the Japanese interface fonts this Windows system has, its own first.
QStringList japaneseUiFonts();
#else
namespace {

// IPA P Gothic has narrow, proportional kana like the Windows interface fonts the windows were
// laid out for, and keeps every caption clear of its neighbours; the Noto fonts, whose kana are
// a full square wide, are the last resort.
QStringList japaneseUiFonts()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Noto Sans")};
}

} // namespace
#endif

void useProgramFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), japaneseUiFonts());
}

} // namespace platform
