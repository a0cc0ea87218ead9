// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/OpenTrendWindows.h"

#include "records/FilesOnDisk.h"
#include "records/Trends.h"
#include "windows/HandlerEdge.h"
#include "windows/ScreenFit.h"
#include "windows/TrendWindow.h"

#include <QWidget>

#include <memory>

OpenTrendWindows::OpenTrendWindows(QWidget *mainWindow)
    : QObject(mainWindow), m_mainWindow(mainWindow)
{
}

OpenTrendWindows::~OpenTrendWindows()
{
    // Windows of their own, not children of the main window: they go with it here.
    for (const Open &open : std::as_const(m_open))
        delete open.window;
}

const OpenTrendWindows::Open *OpenTrendWindows::find(const QString &recordFile)
{
    // Closed windows delete themselves; their entries go when the next one is looked for.
    m_open.removeIf([](const Open &open) { return open.window.isNull(); });
    for (const Open &open : std::as_const(m_open)) {
        // Compared as the file system compares names: on Windows "Sora" and "sora" share a file.
        if (records::sameFile(open.recordFile, recordFile))
            return &open;
    }
    return nullptr;
}

void OpenTrendWindows::read(TrendWindow *window, const QString &recordFile)
{
    window->showTrends(
        records::readTrends(recordFile, TrendWindow::chartColumns(window), window->view()));
}

void OpenTrendWindows::open(const QString &name, const QString &recordFile)
{
    if (const Open *open = find(recordFile)) {
        TrendWindow *window = open->window;
        read(window, open->recordFile);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
        return;
    }
    auto window = std::make_unique<TrendWindow>(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    screenfit::placeBeside(window.get(), m_mainWindow);
    read(window.get(), recordFile);
    // Another period or x axis: read again, under the spelling the window was opened with. A
    // failure is shown in the error box and leaves the window as it was.
    TrendWindow *shown = window.get();
    connect(shown, &TrendWindow::viewChanged, this, [shown, recordFile] {
        reportFailure(platform::runStep([&] { read(shown, recordFile); }));
    });
    m_open.append({recordFile, window.get()});
    window.release()->show();
}

void OpenTrendWindows::recordFileSaved(const QString &recordFile)
{
    // Read under the spelling the window was opened with: fusefat gives each spelling a node of
    // its own, and a spelling looked up before the save still reads at the file's old length.
    if (const Open *open = find(recordFile))
        reportFailure(platform::runStep([open] { read(open->window, open->recordFile); }));
}
