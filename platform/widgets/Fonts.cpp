// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Fonts_p.h"

#include <QFont>

namespace platform {

void useProgramFonts()
{
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), detail::japaneseUiFonts());
}

} // namespace platform
