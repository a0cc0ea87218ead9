// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Windows, through the Windows API.
//
// Qt's Windows file engine does not set errno, so the reason a file cannot be read is taken
// from the system's own error code here: a file another program holds open and a file the user
// may not read each get their own message.
//
// The safe save: QSaveFile renames without write-through and reports no failed flush, so the
// steps are taken here: the bytes go to a new file beside the target, are forced to disk, and
// the file then takes the target's place in one rename that is itself written through. Also
// the Recycle Bin and deleting a file for good.

#include "platform/FileSystem_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

#include "platform/WindowsApi.h"
#include "platform/WindowsFiles.h"

namespace platform {

std::wstring apiName(const QString &path)
{
    QString name = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (name.size() >= MAX_PATH - 12 && !name.startsWith(u"\\\\?\\")) {
        name = name.startsWith(u"\\\\") ? QStringLiteral("\\\\?\\UNC\\") + name.mid(2)
                                        : QStringLiteral("\\\\?\\") + name;
    }
    return name.toStdWString();
}

namespace {

bool hasOverlongPart(const QString &path)
{
    const QStringList parts = QDir::fromNativeSeparators(path).split(u'/');
    // The temporary file's name is seven characters longer than the target's.
    return std::any_of(parts.begin(), parts.end(),
                       [](const QString &part) { return part.size() + 7 > 255; });
}

} // namespace

QString reasonForError(DWORD error, const QString &path)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("ファイルまたはフォルダーが存在しません。");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("アクセスが拒否されました。");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("ファイルが他のプログラムで使用されています。");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("書き込み禁止のディスクです。");
    case ERROR_FILENAME_EXCED_RANGE:
        return QStringLiteral("ファイル名が長すぎます。");
    case ERROR_INVALID_NAME:
        return hasOverlongPart(path) ? QStringLiteral("ファイル名が長すぎます。")
                                     : QStringLiteral("ファイル名が正しくありません。");
    case ERROR_TOO_MANY_OPEN_FILES:
        return QStringLiteral("開いているファイルが多すぎます。");
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return QStringLiteral("入出力エラーが発生しました。");
    default:
        break;
    }
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = length ? QString::fromWCharArray(text, length).trimmed()
                            : QStringLiteral("エラー %1").arg(error);
    LocalFree(text);
    return reason;
}

namespace {

// The temporary file: the target's name, a dot and six letters or digits, as other tools that
// save this way name theirs.
std::wstring temporaryName(const std::wstring &target)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring name = target + L'.';
    for (int i = 0; i < 6; ++i)
        name += wchar_t(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

bool writeAll(HANDLE file, const QByteArray &bytes)
{
    constexpr qsizetype kPiece = 1 << 26;
    for (qsizetype at = 0; at < bytes.size();) {
        const DWORD want = DWORD(std::min(kPiece, bytes.size() - at));
        DWORD written = 0;
        if (!WriteFile(file, bytes.constData() + at, want, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        at += written;
    }
    return true;
}

} // namespace

namespace detail {

qsizetype longestFileName(const QString &)
{
    return 255;
}

qsizetype nameLength(const QString &fileName)
{
    return fileName.size(); // UTF-16 code units
}

QString openRegularFile(QFile &file, const QString &path, qint64 &size)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("通常のファイルではありません。");
    // Others may go on reading, writing and even renaming the file meanwhile, as they may while
    // Notepad has it open; what they cannot do is keep this program from reading it.
    HANDLE handle = CreateFileW(apiName(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return reasonForError(GetLastError(), path);
    // What is checked is what was opened: a device or a pipe is no record file.
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        return QStringLiteral("通常のファイルではありません。");
    }
    size = qint64(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return reasonForError(ERROR_TOO_MANY_OPEN_FILES, path);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return reasonForError(ERROR_GEN_FAILURE, path);
    }
    return {};
}

// A file opened by openRegularFile is read through the C runtime, which keeps the
// system's error code of a failed read in _doserrno.
void clearReadError()
{
    _doserrno = 0;
}

QString reasonForReadError()
{
    return reasonForError(_doserrno ? DWORD(_doserrno) : ERROR_READ_FAULT, QString());
}

// On Windows a folder's read-only attribute only marks a customised folder and keeps no one from
// writing in it.
QString folderRefusesFiles(const QFileInfo &)
{
    return {};
}

QString replaceFileContents(const QString &target, const QByteArray &bytes, const QString &)
{
    // Windows file systems hold names of up to 255 UTF-16 code units; say so before trying,
    // as some (Wine's on Linux among them) report such a name as a file that exists.
    if (hasOverlongPart(target))
        return QStringLiteral("ファイル名が長すぎます。");
    const std::wstring targetName = apiName(target);
    const DWORD attributes = GetFileAttributesW(targetName.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // MoveFileExW would replace a read-only file on some file systems; the user's read-only
    // mark is kept everywhere.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        return QStringLiteral("ファイルが読み取り専用です。");

    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporaryName(targetName);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            break;
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return reasonForError(error, target);
        // A name a file system cannot store may be reported as taken; trying other names
        // would not help.
        if (GetFileAttributesW(temporary.c_str()) == INVALID_FILE_ATTRIBUTES)
            return reasonForError(ERROR_INVALID_NAME, target);
    }
    if (file == INVALID_HANDLE_VALUE)
        return reasonForError(ERROR_FILE_EXISTS, target);

    bool ok = writeAll(file, bytes) && FlushFileBuffers(file);
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(file) && ok) {
        ok = false;
        error = GetLastError();
    }
    // A hidden or system file stays so.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (ok && exists && (attributes & kKept) &&
        !SetFileAttributesW(temporary.c_str(), attributes & kKept)) {
        ok = false;
        error = GetLastError();
    }
    if (ok && !MoveFileExW(temporary.c_str(), targetName.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
        // The read-only mark was checked above: what keeps a file from being replaced now is
        // another program that holds it open.
        if (exists && error == ERROR_ACCESS_DENIED)
            error = ERROR_SHARING_VIOLATION;
    }
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return reasonForError(error, target);
    }
    return {};
}

QString moveFile(const QString &from, const QString &to, bool respelling)
{
    const std::wstring source = apiName(from);
    const std::wstring target = apiName(to);
    if (!respelling) {
        // Never over another file: the flag to replace one is not given.
        if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return reasonForError(GetLastError(), from);
        return {};
    }
    // Windows gives a file another spelling of its name in one rename, but Wine, over a Linux
    // file system, does nothing: the file takes a name of its own on the way, as on Linux.
    std::wstring between;
    for (int attempt = 0;
         between.empty() || GetFileAttributesW(between.c_str()) != INVALID_FILE_ATTRIBUTES;
         ++attempt)
        between = source + L".~" + std::to_wstring(GetCurrentProcessId() + attempt);
    if (!MoveFileExW(source.c_str(), between.c_str(), MOVEFILE_WRITE_THROUGH))
        return reasonForError(GetLastError(), from);
    if (!MoveFileExW(between.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        MoveFileExW(between.c_str(), source.c_str(), MOVEFILE_WRITE_THROUGH);
        return reasonForError(error, from);
    }
    return {};
}

TrashResult moveToTrash(const QString &path, QString &reason)
{
    const std::wstring name = apiName(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TrashResult::Missing;
    // Qt asks the shell to recycle the file and stops the operation where it would delete it
    // instead (a drive without a Recycle Bin, a file too large for it); whether the file went is
    // told by its being gone, whatever the shell reported.
    QFile::moveToTrash(path);
    if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES)
        return TrashResult::Trashed;
    reason = removalRefused(path);
    if (reason.isEmpty())
        reason = QStringLiteral("このドライブにはごみ箱がないか、ファイルが大きすぎます。");
    return TrashResult::NoTrash;
}

QString removalRefused(const QString &path)
{
    const std::wstring name = apiName(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return QStringLiteral("ファイルが読み取り専用です。");
    // Asking for the right to delete is how Windows tells whether a delete would go through:
    // another program holding the file open without sharing its deletion, a write-protected
    // medium and missing rights all refuse it here.
    const HANDLE file =
        CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? QString() : reasonForError(error, path);
    }
    CloseHandle(file);
    return {};
}

FileIdentity identityOf(const QString &path)
{
    // No access asked for: the identity of a file another program holds open without sharing
    // can be had as well.
    const HANDLE file = CreateFileW(apiName(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known)
        return {};
    return {information.dwVolumeSerialNumber,
            quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow, true};
}

QString removeFile(const QString &path)
{
    const std::wstring name = apiName(path);
    if (DeleteFileW(name.c_str()))
        return {};
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND)
        return {};
    // A read-only file cannot be deleted on Windows; say so, as the save does.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY))
        return QStringLiteral("ファイルが読み取り専用です。");
    return reasonForError(error, path);
}

} // namespace detail

} // namespace platform
