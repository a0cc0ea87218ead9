// SPDX-License-Identifier: GPL-3.0-or-later
// trends-window FILE: opens the trends window of a character whose record file is FILE from the
// list menu of the real main window (offscreen, in a scratch program folder) and prints the
// milliseconds from the menu choice until the window has painted both its charts, then the
// number of points the charts hold, then the milliseconds of reading the file into the trends
// alone, without its journal (afterwards, from the page cache), which is the part of the first
// figure that is not the window's own. A journal beside FILE (FILE with .plays for .csv) goes
// with it: the window's item rows read it. With ZZC_BENCH_PICTURE set, the window as painted is
// saved to the file it names, to compare what it draws before and after a change.

#include "platform/ProgramPaths.h"
#include "records/Trends.h"
#include "windows/ProgramStart.h"
#include "windows/TrendWindow.h"
#include "windows/Unit17.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Stops the clock once both chart views of the trends window have been painted, then closes
// the window.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QElapsedTimer &clock) : m_clock(clock) {}

    double ms = -1;
    qsizetype points = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || ms >= 0)
            return false;
        auto *view = qobject_cast<QChartView *>(watched->parent());
        auto *window = view ? qobject_cast<TrendWindow *>(view->window()) : nullptr;
        if (!window)
            return false;
        (view->objectName() == u"scoreChart" ? m_score : m_coin) = true;
        if (m_score && m_coin) {
            // Queued, so it runs once this paint has been done.
            QMetaObject::invokeMethod(
                window,
                [this, window] {
                    ms = double(m_clock.nsecsElapsed()) / 1e6;
                    if (const QString picture = qEnvironmentVariable("ZZC_BENCH_PICTURE");
                        !picture.isEmpty())
                        window->grab().save(picture);
                    for (QChartView *chart : window->findChildren<QChartView *>()) {
                        for (QAbstractSeries *series : chart->chart()->series())
                            points += static_cast<QLineSeries *>(series)->count();
                    }
                    window->close();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    bool m_score = false;
    bool m_coin = false;
};

} // namespace

int main(int argc, char **argv)
{
    // Offscreen, unless ZZC_BENCH_PLATFORM names another (xcb, to see what X draws).
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariable("ZZC_BENCH_PLATFORM", QStringLiteral("offscreen")).toLocal8Bit());
    QApplication app(argc, argv);
    program::setUpApplication(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: trends-window FILE\n");
        return 2;
    }
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QFile::link(file, folder.filePath(QStringLiteral("data/bench.csv")));
    // Its journal with it, where it has one beside it (FILE with .plays for .csv).
    const QString journal = file.left(file.size() - 4) + QStringLiteral(".plays");
    if (file.endsWith(QStringLiteral(".csv")) && QFileInfo::exists(journal))
        QFile::link(journal, folder.filePath(QStringLiteral("data/bench.plays")));
    platform::setProgramFileForTesting(folder.filePath(QStringLiteral("ZorpZorpCounter")));

    program::createWindows();
    Form17->show();
    Form17->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("bench"));
    QApplication::processEvents();

    QElapsedTimer clock;
    PaintWatch watch(clock);
    app.installEventFilter(&watch);
    clock.start();
    // The window opens beside the main one; the loop runs until it has painted and closed.
    Form17->findChild<QAction *>(QStringLiteral("N3"))->trigger();
    QElapsedTimer limit;
    limit.start();
    while (watch.ms < 0 && limit.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
    app.removeEventFilter(&watch);

    QElapsedTimer reading;
    reading.start();
    const records::Trends trends = records::readTrends(
        QString::fromLocal8Bit(argv[1]), TrendWindow::chartColumns(Form17), records::TrendView());
    const double readMs = double(reading.nsecsElapsed()) / 1e6;

    std::printf("%.1f\n%lld\n%.1f\n", watch.ms, static_cast<long long>(watch.points), readMs);
    program::destroyWindows();
    return watch.ms >= 0 ? 0 : 1;
}
