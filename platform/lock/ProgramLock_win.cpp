// SPDX-License-Identifier: GPL-3.0-or-later
// The lock on the program folder on Windows: LockFileEx on the open lock file. Windows drops
// the lock when the handle closes, which the end of the process does however it ends (Task
// Manager included). Taking it writes nothing and needs no free space.
//
// Neither the lock file nor the program folder is opened for others to delete or rename while
// the program runs: a sync tool or a person can then neither replace the lock file nor move
// the folder away from under the program (Windows refuses the folder already for the running
// program file; Wine, which runs on a file system that would allow it, is kept to the same).

#include "platform/lock/ProgramLock_p.h"

#include "platform/WindowsApi.h"
#include "platform/WindowsFiles.h"
#include "platform/lock/ProcessWindows.h"

#include <QByteArray>
#include <QDir>
#include <QObject>

namespace platform::detail {

namespace {

// A lock on Windows keeps everyone else from reading the bytes it covers, so it covers one
// byte far beyond anything the file holds (2^62): a later start can still read the process id
// at the beginning. Locking beyond the end of a file is allowed and makes it no longer.
constexpr DWORD kLockedOffsetHigh = 0x40000000;

// Others may read and write the file while it is open (a later start opens it in the same way
// to find it locked, and reads the process id), but not delete or rename it: a third start
// would then lock a new file of the same name.
constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
// A link is opened as itself, never followed. A new lock file is hidden, as on Linux.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;

// The program folder is opened to read its entries, the least that takes part in sharing: a
// handle with no read, write or delete access keeps no one from anything.
constexpr DWORD kFolderAccess = FILE_LIST_DIRECTORY;
constexpr DWORD kFolderFlags = FILE_FLAG_BACKUP_SEMANTICS;

// The longest text the process id can take, a line feed included.
constexpr DWORD kLongestId = 24;

HANDLE handleOf(qintptr file)
{
    return reinterpret_cast<HANDLE>(file);
}

OVERLAPPED lockedRange()
{
    OVERLAPPED range{};
    range.OffsetHigh = kLockedOffsetHigh;
    return range;
}

// The process id, read by a later start to raise this program's window. Written over the old
// one in place and cut to length, so that on a full disk, where the write may fail, the file
// keeps what it had; either way the lock holds.
void writeProcessId(HANDLE file)
{
    const QByteArray id = QByteArray::number(qint64(GetCurrentProcessId())) + '\n';
    OVERLAPPED start{};
    DWORD written = 0;
    LARGE_INTEGER end{};
    end.QuadPart = id.size();
    if (WriteFile(file, id.constData(), DWORD(id.size()), &written, &start) &&
        written == DWORD(id.size()) && SetFilePointerEx(file, end, nullptr, FILE_BEGIN))
        SetEndOfFile(file);
}

// The process id the open lock file names, or 0 when it names none.
qint64 processIdHint(qintptr file)
{
    if (file == -1)
        return 0;
    char text[kLongestId] = {};
    OVERLAPPED start{};
    DWORD got = 0;
    if (!ReadFile(handleOf(file), text, kLongestId, &got, &start))
        return 0;
    qint64 id = 0;
    for (DWORD i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
        id = id * 10 + (text[i] - '0');
        if (id > 0xFFFFFFFFLL)
            return 0;
    }
    return id;
}

} // namespace

ProgramLock::State lockProgramFolder(const QString &folder, const QString &lockFileName,
                                     qintptr &lockFile, qintptr &folderLock, QString &unusable)
{
    using State = ProgramLock::State;
    const QString path = QDir(folder).filePath(lockFileName);
    const std::wstring name = apiName(path);
    bool writable = true;
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareMode, nullptr,
                              OPEN_ALWAYS, kOpenFlags, nullptr);
    DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE && error == ERROR_ACCESS_DENIED) {
        // A read-only lock file, or a folder the user may not write to: locking needs only
        // read access.
        writable = false;
        file = CreateFileW(name.c_str(), GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING,
                           kOpenFlags, nullptr);
        error = GetLastError();
        // No lock file, and none can be made: the program runs as it always has.
        if (file == INVALID_HANDLE_VALUE &&
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return State::Unavailable;
    }
    if (file == INVALID_HANDLE_VALUE) {
        // A folder cannot be opened as a file at all; Windows says only "access denied".
        const DWORD attributes = GetFileAttributesW(name.c_str());
        unusable = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                       ? QStringLiteral("フォルダーです。")
                       : reasonForError(error, path);
        return State::Unavailable;
    }
    lockFile = reinterpret_cast<qintptr>(file);

    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        unusable = reasonForError(GetLastError(), path);
        return State::Unavailable;
    }
    // A lock file the user made read-only stays as it is, also where the system would let this
    // program write to it anyway (an administrator, or Wine run as root).
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        writable = false;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        unusable = QStringLiteral("シンボリックリンクです。");
        return State::Unavailable;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        unusable = QStringLiteral("フォルダーです。");
        return State::Unavailable;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        unusable = QStringLiteral("通常のファイルではありません。");
        return State::Unavailable;
    }

    OVERLAPPED range = lockedRange();
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION)
            return State::HeldByAnother;
        unusable = error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION
                       ? QStringLiteral("このフォルダーではファイルをロックできません。")
                       : reasonForError(error, path);
        return State::Unavailable;
    }
    if (writable)
        writeProcessId(file);
    // Without it the lock still holds; only a rename of the folder is then not refused.
    HANDLE opened = CreateFileW(apiName(folder).c_str(), kFolderAccess, kShareMode, nullptr,
                                OPEN_EXISTING, kFolderFlags, nullptr);
    if (opened != INVALID_HANDLE_VALUE)
        folderLock = reinterpret_cast<qintptr>(opened);
    return State::Held;
}

void closeLock(qintptr &lockFile, qintptr &folderLock, bool held)
{
    if (folderLock != -1)
        CloseHandle(handleOf(folderLock));
    folderLock = -1;
    if (lockFile == -1)
        return;
    HANDLE file = handleOf(lockFile);
    // Closing drops the lock too, but Windows may take its time over that; a start right after
    // this program ended must find it free.
    if (held) {
        OVERLAPPED range = lockedRange();
        UnlockFileEx(file, 0, 1, 0, &range);
    }
    CloseHandle(file);
    lockFile = -1;
}

std::unique_ptr<QObject> listenForRaise(const QString &, std::function<void()>)
{
    // A later start raises this program's windows itself: nothing to listen for.
    return nullptr;
}

bool askRunningToRaise(const QString &, qintptr lockFile, ProgramLock::State state)
{
    // Only a hint: a program that has just taken the lock may not have written its id yet, and
    // an id left from an earlier run may now be another program's, which
    // bringProcessWindowsToFront sees and leaves alone.
    const qint64 processId =
        state == ProgramLock::State::HeldByAnother ? processIdHint(lockFile) : 0;
    return processId > 0 && bringProcessWindowsToFront(processId);
}

} // namespace platform::detail
