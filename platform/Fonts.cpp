#include "Fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

#ifdef Q_OS_WIN
// Fonts_win.cpp: the Japanese interface fonts this Windows system has, its own first.
QStringList japaneseUiFonts();
#else
namespace {

QStringList japaneseUiFonts()
{
    return {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans")};
}

} // namespace
#endif

void useProgramFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), japaneseUiFonts());
}

} // namespace platform
