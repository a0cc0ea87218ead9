#include "FileSystem.h"

#include "Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_WIN
// FileSystem_win.cpp: puts the bytes in the target's place the Windows way. Returns the reason
// for the user when a step fails; the target then stays as it was.
QString replaceFileContents(const QString &target, const QByteArray &bytes);
#endif

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The user-visible reason for a failed file operation, from the system's error number.
QString reasonForError(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーが存在しません。");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが拒否されました。");
    case EISDIR:
        return QStringLiteral("フォルダーです。");
    case ENOTDIR:
        return QStringLiteral("パスの途中にフォルダーではないものがあります。");
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます。");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです。");
    case EIO:
        return QStringLiteral("入出力エラーが発生しました。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます。");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

[[noreturn]] void failOpen(const QString &path, const QString &reason)
{
    throw FileFailure(QStringLiteral("ファイル \"%1\" を開けません。%2").arg(shown(path), reason));
}

[[noreturn]] void failSave(const QString &path, const QString &reason)
{
    throw FileFailure(
        QStringLiteral("ファイル \"%1\" を保存できません。%2").arg(shown(path), reason));
}

// The mode bits alone: WriteUser asks access(), which says yes to root for any file.
constexpr QFile::Permissions kAnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// Follows a chain of links to the file it ends at, so that saving through a link the user
// made writes that file and leaves the link in place.
QString resolveLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

#ifndef Q_OS_WIN

bool syncToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

// After the rename the folder entry itself has to reach the disk, or a power cut could bring
// back the old file.
bool syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

void keepPermissions(QSaveFile &file, const QFileInfo &target)
{
    struct stat st;
    if (::stat(QFile::encodeName(target.filePath()).constData(), &st) == 0)
        ::fchmod(file.handle(), st.st_mode & 07777);
}

#endif

} // namespace

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

void DeleteFile(const QString &path)
{
    if (!QFileInfo(path).isDir())
        QFile::remove(path);
}

void openForReading(QFile &file, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        failOpen(path, QStringLiteral("ファイルが存在しません。"));
    if (info.isDir())
        failOpen(path, QStringLiteral("フォルダーです。"));
    file.setFileName(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        failOpen(path, reasonForError(errno ? errno : EIO));
}

qint64 readFully(QFile &file, const QString &path, char *data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        errno = 0;
        const qint64 n = file.read(data + got, size - got);
        if (n < 0)
            failOpen(path, reasonForError(errno ? errno : EIO));
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

void writeFileSafely(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(resolveLinks(path));
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        failSave(
            path,
            QStringLiteral("フォルダー \"%1\" が存在しません。").arg(shown(folder.filePath())));
    if (!folder.isDir())
        failSave(
            path,
            QStringLiteral("\"%1\" はフォルダーではありません。").arg(shown(folder.filePath())));
        // Root may write anywhere, but a file or folder the user has made read-only stays so. On
        // Windows a folder's read-only attribute only marks a customised folder and keeps no one
        // from writing in it; a file's is what its permissions show there.
#ifndef Q_OS_WIN
    if (!(folder.permissions() & kAnyWrite))
        failSave(path, QStringLiteral("フォルダーが読み取り専用です。"));
#endif
    if (target.exists()) {
        if (!target.isFile())
            failSave(path, QStringLiteral("通常のファイルではありません。"));
        if (!(target.permissions() & kAnyWrite))
            failSave(path, QStringLiteral("ファイルが読み取り専用です。"));
    }

#ifdef Q_OS_WIN
    if (const QString reason = replaceFileContents(target.filePath(), bytes); !reason.isEmpty())
        failSave(path, reason);
#else
    QSaveFile file(target.filePath());
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        failSave(path, reasonForError(errno ? errno : EIO));
    if (target.exists())
        keepPermissions(file, target);

    // QSaveFile::commit() reports success after a failed final flush or a short write and
    // ignores a failed sync, so every step is checked here before the rename.
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written || !syncToDisk(file.handle())) {
        const int error = errno ? errno : EIO;
        file.cancelWriting();
        file.commit(); // removes the temporary file
        failSave(path, reasonForError(error));
    }
    errno = 0;
    if (!file.commit())
        failSave(path, reasonForError(errno ? errno : EIO));
    if (!syncFolder(folder.filePath()))
        failSave(path, reasonForError(errno ? errno : EIO));
#endif
}

} // namespace platform
