#include "platform/widgets/Fonts.h"
#include "platform/widgets/Fonts_p.h"

#include <QFont>

namespace platform {

void useProgramFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), detail::japaneseUiFonts());
}

} // namespace platform
