// SPDX-License-Identifier: GPL-3.0-or-later
// The Japanese interface fonts of a Windows system. Windows uses one of them for its own
// dialogs on a Japanese system (Yu Gothic UI from Windows 10, Meiryo UI before); the message
// font the system reports is taken first when it is one of them, then the others; the CJK
// fonts a Wine host lends come last, IPA P Gothic first for its narrow kana as on Linux.

#include "platform/widgets/Fonts_p.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include "platform/WindowsApi.h"

namespace platform::detail {

QStringList japaneseUiFonts()
{
    QStringList fonts{QStringLiteral("Meiryo UI"), QStringLiteral("Yu Gothic UI"),
                      QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans CJK JP")};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        const QString system = QString::fromWCharArray(metrics.lfMessageFont.lfFaceName);
        if (fonts.removeAll(system) > 0)
            fonts.prepend(system);
    }
    QStringList present;
    for (const QString &font : fonts) {
        if (QFontDatabase::hasFamily(font))
            present << font;
    }
    return present.isEmpty() ? fonts : present;
}

// Windows lists a font by the name its system asks for: loading it tells that name.
QString listedFamily(const QString &family)
{
    return QFontDatabase::hasFamily(family) ? QFontInfo(QFont(family)).family() : QString();
}

bool isInstalled(const QString &family)
{
    return QFontDatabase::hasFamily(family);
}

} // namespace platform::detail
