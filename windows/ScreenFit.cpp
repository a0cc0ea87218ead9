// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ScreenFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>

namespace screenfit {

namespace {

QRect availableArea(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// The client size whose frame fits the area.
QSize fittingSize(QSize size, const QRect &area, const QMargins &frame)
{
    return size.boundedTo(area.size().shrunkBy(frame)).expandedTo(QSize(1, 1));
}

// A frame rectangle moved, as little as it takes, inside the area.
QRect movedInside(QRect frame, const QRect &area)
{
    frame.moveLeft(std::clamp(frame.left(), area.left(),
                              std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(),
                             std::max(area.top(), area.bottom() - frame.height() + 1)));
    return frame;
}

// Puts a shown window right once the window system has given it its real frame, the first
// time it is exposed after each showing.
class OnScreenKeeper : public QObject
{
public:
    static constexpr char kName[] = "screenfit::OnScreenKeeper";

    explicit OnScreenKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QString::fromLatin1(kName));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_window->windowHandle() == watched &&
            m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            putRight();
        }
        return false;
    }

private:
    void putRight()
    {
        const QRect area = availableArea(m_window);
        if (area.isEmpty() || m_window->isMaximized() || m_window->isFullScreen())
            return;
        const QMargins frame = frameMargins(m_window);
        const QSize size = fittingSize(m_window->size(), area, frame);
        if (size != m_window->size())
            m_window->resize(size);
        const QRect framed(m_window->frameGeometry().topLeft(), size.grownBy(frame));
        const QRect inside = movedInside(framed, area);
        if (inside != framed)
            m_window->move(inside.topLeft());
    }

    QWidget *m_window;
};

} // namespace

QMargins frameMargins(QWidget *window)
{
    window->winId();
    QMargins frame = window->windowHandle()->frameMargins();
    if (frame.isNull() && !window->isVisible()) {
        // A title bar about two lines of the window's text high, and a thin border.
        const int border = 4;
        frame = QMargins(border, 2 * window->fontMetrics().height() + border, border, border);
    }
    return frame;
}

void keepOnScreen(QWidget *window)
{
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    const QSize size = fittingSize(window->size(), area, frameMargins(window));
    if (size != window->size())
        window->resize(size);
    window->winId();
    QWindow *handle = window->windowHandle();
    // Found by its name: the class has no meta-object of its own to be told apart by.
    QObject *keeper = window->findChild<QObject *>(QString::fromLatin1(OnScreenKeeper::kName),
                                                   Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new OnScreenKeeper(window);
    handle->removeEventFilter(keeper);
    handle->installEventFilter(keeper);
}

void placeBeside(QWidget *window, const QWidget *mainWindow)
{
    window->setScreen(mainWindow->screen());
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    const QMargins frame = frameMargins(window);
    window->resize(fittingSize(window->size(), area, frame));
    const QSize framed = window->size().grownBy(frame);
    const QRect main = mainWindow->frameGeometry();

    // Right of it, left of it, below it, above it: the first side with room, at the main
    // window's top or left edge as far as the area allows.
    const std::array<QPoint, 4> sides{
        QPoint(main.right() + 1, main.top()), QPoint(main.left() - framed.width(), main.top()),
        QPoint(main.left(), main.bottom() + 1), QPoint(main.left(), main.top() - framed.height())};
    for (int side = 0; side < 4; ++side) {
        QRect place(sides[side], framed);
        if (side < 2)
            place.moveTop(movedInside(place, area).top());
        else
            place.moveLeft(movedInside(place, area).left());
        if (area.contains(place)) {
            window->move(place.topLeft());
            keepOnScreen(window);
            return;
        }
    }
    // No side has room: against the area's edge farthest from the main window's middle.
    const QPoint middle = main.center();
    QRect place(
        QPoint(middle.x() < area.center().x() ? area.right() - framed.width() + 1 : area.left(),
               middle.y() < area.center().y() ? area.bottom() - framed.height() + 1 : area.top()),
        framed);
    window->move(movedInside(place, area).topLeft());
    keepOnScreen(window);
}

void placeInMiddle(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace screenfit
