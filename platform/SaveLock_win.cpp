// SPDX-License-Identifier: GPL-3.0-or-later
// The save lock on Windows: the lock file opened with no sharing, which no other program can
// open until the handle closes, and which goes with it: a crash leaves none behind, and the
// share modes of a network drive are kept by its server for all its clients.

#include "platform/SaveLock_p.h"

#include "platform/WindowsApi.h"
#include "platform/WindowsFiles.h"

namespace platform::detail {

LockAttempt tryLock(const QString &lockFile, LockHold &hold)
{
    const std::wstring name = apiName(lockFile);
    const HANDLE file =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        hold.handle = reinterpret_cast<qintptr>(file);
        return LockAttempt::Held;
    }
    switch (GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return LockAttempt::Busy;
    case ERROR_ACCESS_DENIED: {
        // A file being deleted cannot be opened until its last handle closes; what stays so (a
        // folder, a read-only file, one the user may not open) is no lock anyone holds.
        const DWORD attributes = GetFileAttributesW(name.c_str());
        constexpr DWORD kNoLock = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & kNoLock)
                   ? LockAttempt::Releasing
                   : LockAttempt::Unavailable;
    }
    default:
        return LockAttempt::Unavailable;
    }
}

void unlock(const QString &, qintptr handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool locksMayStayLocal(const QString &folder)
{
    // A network drive's server keeps the share modes of every client, but what stands behind it
    // (a Linux server's other users, a sync tool) need not.
    wchar_t root[MAX_PATH + 1];
    const std::wstring name = apiName(folder + u'/');
    if (!GetVolumePathNameW(name.c_str(), root, MAX_PATH))
        return true;
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

} // namespace platform::detail
