// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QWidget;

// The trends windows as the main window reaches them. They draw with Qt Charts, which brings
// Qt OpenGL along; on Linux they are a module of their own, zzc-trends.so beside the program,
// loaded the first time 推移グラフ is chosen, so that a start loads neither. On Windows they are
// part of the program.
class TrendWindows
{
public:
    virtual ~TrendWindows() = default;

    // Opens the window of the character's record file, or brings the one already open to the
    // front with the file read again. Throws platform::Failure when the file cannot be read.
    virtual void open(const QString &name, const QString &recordFile) = 0;
    // The record file was saved: the window showing it follows.
    virtual void recordFileSaved(const QString &recordFile) = 0;
};

// Makes the trends windows of the main window: their windows open beside it and go with it.
using MakeTrendWindows = std::unique_ptr<TrendWindows> (*)(QWidget *mainWindow);

// Makes them: the trends' own code, windows/TrendWindowsModule.cpp, reached through
// loadTrendWindows.
std::unique_ptr<TrendWindows> makeTrendWindows(QWidget *mainWindow);

// Called by the trends as they are loaded: a module when it is loaded, and a program or test
// that links them, before main.
void registerTrendWindows(MakeTrendWindows make);

// The module's file: in the program's own folder, never looked for elsewhere.
QString trendModulePath();

// The trends windows of the main window: the trends the program holds, or else those of the
// module at modulePath, loaded once. Throws platform::Failure naming the file and why it
// cannot be loaded; the program goes on without them.
std::unique_ptr<TrendWindows> loadTrendWindows(QWidget *mainWindow,
                                               const QString &modulePath = trendModulePath());
