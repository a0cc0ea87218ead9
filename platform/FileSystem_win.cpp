// The safe save on Windows. QSaveFile renames without write-through and reports no failed
// flush, so the steps are taken here through the Windows API: the bytes go to a new file
// beside the target, are forced to disk, and the file then takes the target's place in one
// rename that is itself written through.

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <string>

#include "WindowsApi.h"
#include "WindowsFiles.h"

namespace platform {

QString replaceFileContents(const QString &target, const QByteArray &bytes);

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

QString replaceFileContents(const QString &target, const QByteArray &bytes)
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

} // namespace platform
