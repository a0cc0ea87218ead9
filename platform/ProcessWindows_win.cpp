#include "ProcessWindows.h"

#include "WindowsApi.h"

#include <vector>

namespace platform {

namespace {

struct Search
{
    DWORD processId;
    std::vector<HWND> windows; // visible top-level windows, front to back
};

BOOL CALLBACK collectWindow(HWND window, LPARAM context)
{
    auto *search = reinterpret_cast<Search *>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window))
        search->windows.push_back(window);
    return TRUE;
}

} // namespace

bool bringProcessWindowsToFront(qint64 processId)
{
    Search search{static_cast<DWORD>(processId), {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    HWND front = nullptr;
    for (HWND window : search.windows) {
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        // The main window is disabled while a modal window of its is open.
        if (!front && IsWindowEnabled(window))
            front = window;
    }
    if (!front)
        return false;
    SetForegroundWindow(front);
    return true;
}

} // namespace platform
