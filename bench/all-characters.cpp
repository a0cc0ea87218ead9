// SPDX-License-Identifier: GPL-3.0-or-later
// all-characters FOLDER: opens the all-characters window from the list menu of the real main
// window (offscreen) for the program folder FOLDER (List.ls and data/ in it) and prints, one a
// line: the milliseconds from the menu choice until the full table has been painted; the
// longest the event loop went without turning meanwhile, in milliseconds; the table's rows.

#include "platform/ProgramPaths.h"
#include "windows/AllCharactersWindow.h"
#include "windows/ProgramStart.h"
#include "windows/Unit17.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Stops the clock at the first paint of the table once it holds the figures.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QElapsedTimer &clock) : m_clock(clock) {}

    double ms = -1;
    int rows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || ms >= 0)
            return false;
        auto *table = qobject_cast<QTableView *>(watched->parent());
        if (!table || !qobject_cast<AllCharactersWindow *>(table->window()) ||
            table->model()->rowCount() == 0)
            return false;
        QMetaObject::invokeMethod(
            table,
            [this, table] {
                ms = double(m_clock.nsecsElapsed()) / 1e6;
                rows = table->model()->rowCount();
                QApplication::quit();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    program::setUpApplication(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: all-characters FOLDER\n");
        return 2;
    }
    platform::setProgramFileForTesting(
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("ZorpZorpCounter")));
    program::createWindows();
    Form17->show();
    QApplication::processEvents();

    QElapsedTimer clock;
    PaintWatch watch(clock);
    app.installEventFilter(&watch);
    // How long the event loop goes without turning while the files are read.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });

    clock.start();
    Form17->findChild<QAction *>(QStringLiteral("N4"))->trigger();
    sinceTick.start();
    tick.start();
    QTimer::singleShot(60000, &app, &QApplication::quit);
    QApplication::exec();
    app.removeEventFilter(&watch);

    std::printf("%.1f\n%.1f\n%d\n", watch.ms, longestGap, watch.rows);
    program::destroyWindows();
    return watch.ms >= 0 ? 0 : 1;
}
