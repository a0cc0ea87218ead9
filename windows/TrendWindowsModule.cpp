// SPDX-License-Identifier: GPL-3.0-or-later
// The trends' side of windows/TrendWindowsDoor.h: the open trends windows of the main window,
// made for it when the trends are loaded.

#include "windows/OpenTrendWindows.h"
#include "windows/TrendWindowsDoor.h"

#include <QWidget>

namespace {

class ModuleTrendWindows final : public TrendWindows
{
public:
    // A child of the main window: it goes with it.
    explicit ModuleTrendWindows(QWidget *mainWindow) : m_windows(new OpenTrendWindows(mainWindow))
    {
    }

    void open(const QString &name, const QString &recordFile) override
    {
        m_windows->open(name, recordFile);
    }
    void recordFileSaved(const QString &recordFile) override
    {
        m_windows->recordFileSaved(recordFile);
    }

private:
    OpenTrendWindows *m_windows;
};

} // namespace

std::unique_ptr<TrendWindows> makeTrendWindows(QWidget *mainWindow)
{
    return std::make_unique<ModuleTrendWindows>(mainWindow);
}

#ifdef ZZC_TRENDS_MODULE
// Loaded, the module tells the program its trends windows are here.
namespace {
const bool registered = (registerTrendWindows(&makeTrendWindows), true);
} // namespace
#endif
