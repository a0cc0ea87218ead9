// SPDX-License-Identifier: GPL-3.0-or-later
// editor-open FILE: opens a copy of the record file FILE in the real record editor, in a scratch
// program folder, as 選択したファイルを開く does, on the screen the platform gives (Xvfb in
// bench/run-editor-anchor.sh). Prints, one per line: the milliseconds from the menu command
// until the editor's window is exposed and its text box painted; the milliseconds a typed
// character takes, painted, near the start (the median of five); those of Ctrl+End, painted;
// those of a character typed there (median of five); and the process's peak memory in KiB.

#include "platform/ProgramPaths.h"
#include "platform/widgets/Dialogs.h"
#include "windows/ProgramStart.h"
#include "windows/Unit17.h"
#include "windows/Unit19.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class SilentDialogs : public platform::DialogHandler
{
public:
    bool show(platform::DialogKind, const QString &) override { return true; }
};

// Calls done once when the widget's window is first exposed, after the window has handled it.
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QWidget *widget, std::function<void()> done)
        : m_widget(widget), m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || !m_done || watched != m_widget->windowHandle() ||
            !m_widget->windowHandle()->isExposed())
            return false;
        qApp->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        std::exchange(m_done, nullptr)();
        return true;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_done;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    program::setUpApplication(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editor-open FILE\n");
        return 2;
    }
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    const QString recordFile = folder.filePath(QStringLiteral("data/bench.csv"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), recordFile))
        return 2;
    platform::setProgramFileForTesting(folder.filePath(QStringLiteral("ZorpZorpCounter")));
    SilentDialogs dialogs;
    platform::setDialogHandler(&dialogs);

    program::createWindows();
    Form17->show();
    if (!QTest::qWaitForWindowExposed(Form17))
        return 2;
    Form17->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("bench"));
    auto *memo = Form10->findChild<QAbstractScrollArea *>(QStringLiteral("Memo1"));
    const auto timed = [&](auto action) {
        QElapsedTimer t;
        t.start();
        action();
        memo->viewport()->repaint();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const auto typeFive = [&] {
        std::vector<double> times;
        times.reserve(5);
        for (int i = 0; i < 5; ++i)
            times.push_back(timed([&] { QTest::keyClick(memo, Qt::Key_X); }));
        return median(times);
    };

    QElapsedTimer timer;
    double openMs = -1, typeMs = -1, endMs = -1, typeEndMs = -1;
    ExposeWatch watch(Form10, [&] {
        memo->viewport()->repaint();
        openMs = double(timer.nsecsElapsed()) / 1e6;
        QTimer::singleShot(0, [&] {
            memo->setFocus();
            typeMs = typeFive();
            endMs = timed([&] { QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier); });
            typeEndMs = typeFive();
            Form10->close();
        });
    });
    timer.start();
    Form17->findChild<QAction *>(QStringLiteral("N2"))->trigger();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f\n%.2f\n%.2f\n%.2f\n%ld\n", openMs, typeMs, endMs, typeEndMs, usage.ru_maxrss);
    program::destroyWindows();
    return openMs < 0 ? 1 : 0;
}
