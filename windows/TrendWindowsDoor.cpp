// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/TrendWindowsDoor.h"

#include "windows/ModuleDoor.h"

namespace {

// Constant-initialised: a module linked in enters its trends before this file's own dynamic
// initialisers would run.
#ifdef ZZC_TRENDS_MODULE
constinit ModuleDoor<MakeTrendWindows> door(u"推移グラフ", ZZC_TRENDS_MODULE);
#else
constinit ModuleDoor<MakeTrendWindows> door(&makeTrendWindows);
#endif

} // namespace

void registerTrendWindows(MakeTrendWindows make)
{
    door.enter(make);
}

QString trendModulePath()
{
    return door.path();
}

std::unique_ptr<TrendWindows> loadTrendWindows(QWidget *mainWindow, const QString &modulePath)
{
    return door.open(modulePath)(mainWindow);
}
