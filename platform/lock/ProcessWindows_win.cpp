// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lock/ProcessWindows.h"

#include "platform/WindowsApi.h"

#include <string>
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

// The full path of the process's program file; empty when it cannot be told.
std::wstring programFile(HANDLE process)
{
    std::wstring path(32768, L'\0');
    DWORD size = DWORD(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size))
        return {};
    path.resize(size);
    return path;
}

// Whether the process runs this very program file (another copy of the program, from the
// same folder). A process id is only a hint: the one in the lock file may be left from an
// earlier run and belong to any program now.
bool runsThisProgram(DWORD processId)
{
    if (processId == GetCurrentProcessId())
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    const std::wstring theirs = programFile(process);
    CloseHandle(process);
    const std::wstring ours = programFile(GetCurrentProcess());
    return !ours.empty() && CompareStringOrdinal(theirs.c_str(), int(theirs.size()), ours.c_str(),
                                                 int(ours.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

bool bringProcessWindowsToFront(qint64 processId)
{
    if (processId <= 0 || processId > 0xFFFFFFFFLL || !runsThisProgram(DWORD(processId)))
        return false;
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
