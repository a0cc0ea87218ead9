// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What bench/run-editor-anchor.sh reads of the record editor and of its yardstick, measured the
// same way for both: from the clock's start until the text box's window is first exposed and
// the box painted; then, each painted, a character typed near the start (the median of five),
// Ctrl+End, a character typed there (the median of five), and Up there, a key that moves the
// caret and may wait for rows that wrap in the background; then what is left of wrapping, done at
// once (QScintilla's own Ctrl+End wraps every row up to the end first); and last the process's
// peak memory, with every row wrapped.

#include <Qsci/qsciscintillabase.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

class EditorTiming : public QObject
{
public:
    // box gives the text box when the window is exposed (the editor makes its box on first
    // use, which is part of what is timed); done is called once everything is measured.
    EditorTiming(QWidget *window, std::function<QsciScintillaBase *()> box,
                 std::function<void()> done)
        : m_window(window), m_boxOf(std::move(box)), m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

    void start() { m_clock.start(); }

    // One figure a line, as the script reads them; the status the program ends with.
    int print() const
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f\n%.2f\n%.2f\n%.2f\n%ld\n%.2f\n%.2f\n", m_openMs, m_typeMs, m_endMs,
                    m_typeEndMs, usage.ru_maxrss, m_upMs, m_wrapMs);
        return m_openMs < 0 ? 1 : 0;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || m_openMs >= 0 ||
            watched != m_window->windowHandle() || !m_window->windowHandle()->isExposed())
            return false;
        qApp->removeEventFilter(this);
        // The window handles its exposure first, so that the time is that of a painted box.
        QCoreApplication::sendEvent(watched, event);
        m_box = m_boxOf();
        m_box->viewport()->repaint();
        m_openMs = double(m_clock.nsecsElapsed()) / 1e6;
        QTimer::singleShot(0, this, [this] {
            m_box->setFocus();
            m_typeMs = typeFive();
            m_endMs = timed([this] { QTest::keyClick(m_box, Qt::Key_End, Qt::ControlModifier); });
            m_typeEndMs = typeFive();
            m_upMs = timed([this] { QTest::keyClick(m_box, Qt::Key_Up); });
            m_wrapMs = timed([this] { m_box->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); });
            m_done();
        });
        return true;
    }

private:
    template <typename Action> double timed(Action action)
    {
        QElapsedTimer clock;
        clock.start();
        action();
        m_box->viewport()->repaint();
        return double(clock.nsecsElapsed()) / 1e6;
    }

    double typeFive()
    {
        std::vector<double> times;
        times.reserve(5);
        for (int i = 0; i < 5; ++i)
            times.push_back(timed([this] { QTest::keyClick(m_box, Qt::Key_X); }));
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    QWidget *m_window;
    std::function<QsciScintillaBase *()> m_boxOf;
    QsciScintillaBase *m_box = nullptr;
    std::function<void()> m_done;
    QElapsedTimer m_clock;
    double m_openMs = -1;
    double m_typeMs = -1;
    double m_endMs = -1;
    double m_typeEndMs = -1;
    double m_upMs = -1;
    double m_wrapMs = -1;
};

} // namespace bench
