// SPDX-License-Identifier: GPL-3.0-or-later
// qscintilla-viewer FILE: the record editor's yardstick. Reads and decodes the record file as
// the program does, turns CR LF into LF in one pass, and shows the text in a bare QScintilla
// editor without wrapping, in a window of the editor's size. Prints the same lines as
// editor-open: milliseconds to the window exposed and painted, a typed character near the
// start, Ctrl+End, a character typed there, and the peak memory in KiB.

#include "platform/TextFile.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString withLineFeeds(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    const QChar *in = text.constData();
    QChar *to = out.data();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (in[i] == u'\r') {
            *to++ = u'\n';
            if (i + 1 < n && in[i + 1] == u'\n')
                ++i;
        } else {
            *to++ = in[i];
        }
    }
    out.truncate(to - out.constData());
    return out;
}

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qscintilla-viewer FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QWidget window;
    window.resize(559, 379);
    auto *view = new QsciScintilla(&window);
    view->setGeometry(8, 8, 377, 360);
    view->setUtf8(true);
    view->setWrapMode(QsciScintilla::WrapNone);
    const auto timed = [&](auto action) {
        QElapsedTimer t;
        t.start();
        action();
        view->viewport()->repaint();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const auto typeFive = [&] {
        std::vector<double> times;
        times.reserve(5);
        for (int i = 0; i < 5; ++i)
            times.push_back(timed([&] { QTest::keyClick(view, Qt::Key_X); }));
        return median(times);
    };

    QElapsedTimer timer;
    double openMs = -1, typeMs = -1, endMs = -1, typeEndMs = -1;
    ExposeWatch watch(&window, [&] {
        view->viewport()->repaint();
        openMs = double(timer.nsecsElapsed()) / 1e6;
        QTimer::singleShot(0, [&] {
            view->setFocus();
            typeMs = typeFive();
            endMs = timed([&] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); });
            typeEndMs = typeFive();
            app.quit();
        });
    });
    timer.start();
    view->setText(withLineFeeds(platform::readTextFile(path).text));
    window.show();
    app.exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f\n%.2f\n%.2f\n%.2f\n%ld\n", openMs, typeMs, endMs, typeEndMs, usage.ru_maxrss);
    return openMs < 0 ? 1 : 0;
}
