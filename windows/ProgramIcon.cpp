// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QWindow>

namespace {

struct Picture
{
    QString path;
    QSize size;
};

// Stands for the icon made of the pictures until something is to be drawn; from then on it
// hands everything to that icon. Even reading a picture's header loads Qt's image formats.
class ProgramIconEngine final : public QIconEngine
{
public:
    explicit ProgramIconEngine(QList<Picture> pictures) : m_pictures(std::move(pictures)) {}

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Normal || state != QIcon::Off)
            return loaded().availableSizes(mode, state);
        QList<QSize> sizes;
        for (const Picture &picture : std::as_const(m_pictures))
            sizes << picture.size;
        return sizes;
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return loaded().pixmap(size, scale, mode, state);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    bool isNull() override { return m_pictures.isEmpty(); }

private:
    // The icon itself; each picture in it is still read only when its size is drawn.
    const QIcon &loaded()
    {
        if (m_icon.isNull()) {
            for (const Picture &picture : std::as_const(m_pictures))
                m_icon.addFile(picture.path, picture.size);
        }
        return m_icon;
    }

    QList<Picture> m_pictures;
    QIcon m_icon;
};

// Waits for the first window to be exposed, sets the icon and goes.
class IconOnceShown final : public QObject
{
public:
    explicit IconOnceShown(QIcon icon) : QObject(qApp), m_icon(std::move(icon))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow *>(watched)->isExposed()) {
            qApp->removeEventFilter(this);
            // After the window has drawn itself: its first picture is not held up either.
            QMetaObject::invokeMethod(
                qApp, [icon = m_icon] { QApplication::setWindowIcon(icon); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QIcon m_icon;
};

} // namespace

QIcon programIcon()
{
    QList<Picture> pictures;
    for (const QFileInfo &file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) {
        const int side = file.completeBaseName().section(u'-', -1).toInt();
        pictures.append({file.filePath(), QSize(side, side)});
    }
    return QIcon(new ProgramIconEngine(std::move(pictures)));
}

void setApplicationIconOnceShown(const QIcon &icon)
{
    new IconOnceShown(icon);
}
