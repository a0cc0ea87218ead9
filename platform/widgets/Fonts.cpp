// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Fonts_p.h"

#include <QEvent>
#include <QFont>
#include <QObject>
#include <QString>
#include <QWidget>

namespace platform {

namespace {

constexpr QLatin1StringView kTahoma("Tahoma");

// The font that draws for Tahoma where it is missing, named as the toolkit lists it (under a
// Japanese locale IPA P Gothic is listed as IPA Pゴシック); empty where Tahoma is installed.
QString &drawingFamily()
{
    static QString family;
    return family;
}

// Gives the window the drawing font each time it is given Tahoma: its setupUi sets the font
// before it makes the window's boxes, which then take the drawing font from the start.
class DrawingFontFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange) {
            auto *window = static_cast<QWidget *>(watched);
            QFont font = window->font();
            if (font.family() == kTahoma) {
                font.setFamilies({drawingFamily()});
                window->setFont(font);
            }
        }
        return false;
    }
};

} // namespace

void useProgramFonts()
{
    const QStringList standIns = detail::japaneseUiFonts();
    QFont::insertSubstitutions(QString(kTahoma), standIns);
    if (detail::isInstalled(QString(kTahoma)))
        return;
    // The first stand-in installed is the one Tahoma's substitution draws with, asked by the
    // name the toolkit lists it by, so that what the windows ask for is what draws them.
    for (const QString &family : standIns) {
        drawingFamily() = detail::listedFamily(family);
        if (!drawingFamily().isEmpty())
            return;
    }
}

void askDrawingFont(QWidget *window)
{
    if (!drawingFamily().isEmpty())
        window->installEventFilter(new DrawingFontFilter(window));
}

} // namespace platform
