// SPDX-License-Identifier: GPL-3.0-or-later
// all-characters FOLDER [TIMEOUT_S [PERIOD [VIEW]]]: opens the all-characters window from the
// list menu of the real main window (offscreen) for the program folder FOLDER (List.ls and data/
// in it), with PERIOD the index of the period chosen in it at once (0 全期間, the default;
// 3 直近30日) and VIEW the view turned to at once (0 the table, the default; 1 characters ×
// levels), and prints, one a line:
//   the milliseconds from the menu choice until the window is first painted (on screen);
//   the milliseconds from the menu choice until the view is painted with every row, once the
//   reading has ended;
//   the longest the window's thread went without turning its event loop between the menu
//   choice and the full table, in milliseconds (a timer ticks every 2 ms, so 2 is idle);
//   the view's rows;
//   a digest of every cell the view shows, in the order shown, to tell that two builds show
//   the same figures.
// A figure never reached before the timeout (default 600 s) is printed as -1.

#include "platform/ProgramPaths.h"
#include "windows/AllCharactersWindow.h"
#include "windows/ProgramStart.h"
#include "windows/Unit17.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The window the watched widget is in, while it is the all-characters window.
AllCharactersWindow *allCharactersWindowOf(QObject *watched)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget ? qobject_cast<AllCharactersWindow *>(widget->window()) : nullptr;
}

// Every cell's text as shown, row by row, digested.
QByteArray digestOf(const QAbstractItemModel *model)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            hash.addData(model->index(r, c).data().toString().toUtf8());
            hash.addData(QByteArrayView("\t"));
        }
        hash.addData(QByteArrayView("\n"));
    }
    return hash.result().toHex().left(16);
}

// Stops one clock at the window's first paint and another at the first paint of the table with
// the reading ended. Each is read once the paint has been done, from the event loop.
class PaintWatch : public QObject
{
public:
    PaintWatch(const QElapsedTimer &clock, const QString &view) : m_clock(clock), m_view(view) {}

    double shownMs = -1;
    double filledMs = -1;
    int rows = 0;
    QByteArray digest = "-";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_clock.isValid() || filledMs >= 0)
            return false;
        AllCharactersWindow *window = allCharactersWindowOf(watched);
        if (!window)
            return false;
        if (shownMs < 0 && !m_shownPending) {
            m_shownPending = true;
            QMetaObject::invokeMethod(
                window, [this] { shownMs = double(m_clock.nsecsElapsed()) / 1e6; },
                Qt::QueuedConnection);
        }
        auto *view = qobject_cast<QTableView *>(watched->parent());
        if (view && view->objectName() == m_view && !window->isReading() &&
            view->model()->rowCount() > 0 && !m_filledPending) {
            m_filledPending = true;
            QMetaObject::invokeMethod(
                view,
                [this, view] {
                    filledMs = double(m_clock.nsecsElapsed()) / 1e6;
                    rows = view->model()->rowCount();
                    digest = digestOf(view->model());
                    // Also closes the window, which deletes itself then.
                    QApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    const QString m_view;
    bool m_shownPending = false;
    bool m_filledPending = false;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    program::setUpApplication(app);
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: all-characters FOLDER [TIMEOUT_S [PERIOD [VIEW]]]\n");
        return 2;
    }
    const int timeoutS = argc >= 3 ? std::atoi(argv[2]) : 600;
    const int period = argc >= 4 ? std::atoi(argv[3]) : 0;
    const bool pivot = argc == 5 && std::atoi(argv[4]) == 1;
    platform::setProgramFileForTesting(
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("ZorpZorpCounter")));
    program::createWindows();
    Form17->show();
    QApplication::processEvents();

    QElapsedTimer clock;
    PaintWatch watch(clock, pivot ? QStringLiteral("pivotTable") : QStringLiteral("table"));
    app.installEventFilter(&watch);
    // How long the event loop goes without turning, from the menu choice until the full table.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!clock.isValid() || watch.filledMs >= 0)
            return;
        longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    tick.start();
    // The choice is made from the running event loop, as a click on the menu is.
    QTimer::singleShot(100, [&] {
        clock.start();
        sinceTick.start();
        Form17->findChild<QAction *>(QStringLiteral("N4"))->trigger();
        // Chosen before the event loop turns again: the reading of 全期間 just begun is given
        // up, and its cost counts. The view turned to before the figures are in.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<AllCharactersWindow *>(window);
            if (!shown)
                continue;
            if (period != 0)
                shown->findChild<QComboBox *>(QStringLiteral("periodChoice"))
                    ->setCurrentIndex(period);
            if (pivot)
                shown->findChild<QTabWidget *>(QStringLiteral("views"))->setCurrentIndex(1);
        }
    });
    QTimer::singleShot(timeoutS * 1000, &app, &QApplication::quit);
    QApplication::exec();
    app.removeEventFilter(&watch);
    if (watch.filledMs < 0 && clock.isValid()) // the gap still open at the timeout
        longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);

    std::printf("%.1f\n%.1f\n%.1f\n%d\n%s\n", watch.shownMs, watch.filledMs, longestGap, watch.rows,
                watch.digest.constData());
    std::fflush(stdout);
    if (watch.filledMs < 0) {
        // A reading thread may still wait in the file system: end without waiting for it.
        std::_Exit(1);
    }
    program::destroyWindows();
    return 0;
}
