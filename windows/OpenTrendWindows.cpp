// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/OpenTrendWindows.h"

#include "records/FilesOnDisk.h"
#include "records/Trends.h"
#include "windows/HandlerEdge.h"
#include "windows/ScreenFit.h"
#include "windows/TrendWindow.h"

#include <QWidget>

#include <memory>
#include <optional>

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

void OpenTrendWindows::read(TrendWindow *window, const QString &recordFile,
                            records::TrendsReading *started)
{
    const records::TrendView view = window->view();
    const int columns = TrendWindow::chartColumns(window);
    // The reading started for the window where it is of its view; else read here, with no
    // thread to wait for.
    const auto readView = [&] {
        return started && started->view() == view ? started->trends(columns)
                                                  : records::readTrends(recordFile, columns, view);
    };
    records::TrendView charts = view;
    charts.itemPayoff = false;
    if (charts.needsJournal()) {
        window->showTrends(readView());
        return;
    }
    // Only the item rows want the journal here: one that cannot be read leaves the charts and
    // the table as the record file alone gives them, as they always were, and the item rows
    // say why in their place. A record file that cannot be read fails the second reading too.
    std::optional<records::Trends> trends;
    const std::optional<platform::StepFailure> failure =
        platform::runStep([&] { trends = readView(); });
    if (!failure) {
        window->showTrends(*trends);
        return;
    }
    window->showTrends(records::readTrends(recordFile, columns, charts), failure->message());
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
    // The file is read while the window is made.
    records::TrendsReading reading(recordFile, TrendWindow::firstView());
    auto window = std::make_unique<TrendWindow>(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    screenfit::placeBeside(window.get(), m_mainWindow);
    read(window.get(), recordFile, &reading);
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
