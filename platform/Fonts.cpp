/*
 * Has Qt fall back from Tahoma to Japanese fonts.
 */
#include "platform/Fonts.h"
#include "platform/Fonts_p.h"

#include <QFont>

namespace platform {

void useProgramFonts()
{
    // Qt tries earlier names first.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), detail::japaneseUiFonts());
}

} // namespace platform
