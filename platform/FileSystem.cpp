#include "FileSystem.h"

#include "Failure.h"
#include "StoredNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// GLib names a structure member "signals", which Qt's keyword macro would rename.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
#endif

namespace platform {

#ifdef Q_OS_WIN
// FileSystem_win.cpp: puts the bytes in the target's place the Windows way. Returns the reason
// for the user when a step fails; the target then stays as it was.
QString replaceFileContents(const QString &target, const QByteArray &bytes);
// FileSystem_win.cpp: opens the file for reading and hands it to file; returns the reason for
// the user when that fails, and the file's size when it works.
QString openHandleForReading(QFile &file, const QString &path, qint64 &size);
// FileSystem_win.cpp: the reason a read of such a file failed, from the system's error code.
void clearReadError();
QString reasonForReadError();
// FileSystem_win.cpp: the Recycle Bin, and deleting a file for good (the reason when it fails).
TrashResult moveToRecycleBin(const QString &path);
QString removeFile(const QString &path);
#endif

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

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

namespace {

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

// The file at the path under the name its folder keeps it: where the file system ignores letter
// case, a save through "Alpha.csv" replaces "alpha.csv" and leaves it so named, so that the
// folder reads the same once it is back on a file system that tells the two apart.
QString storedSpelling(const QString &path)
{
    const QFileInfo info(path);
    const QString stored = StoredNames(info.absolutePath()).of(info.fileName());
    return stored.isEmpty() || stored == info.fileName() ? path
                                                         : info.absolutePath() + u'/' + stored;
}

// The name a save gives its temporary file (QSaveFile, and FileSystem_win.cpp on Windows): the
// target's name and ".XXXXXX".
constexpr qsizetype kTemporarySuffix = 7;

// The longest file name the folder's file system holds, in the units nameLength counts.
qsizetype longestFileName(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return 255;
#else
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
#endif
}

qsizetype nameLength(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName.size(); // UTF-16 code units
#else
    return QFile::encodeName(fileName).size(); // bytes
#endif
}

QString withDigitGroups(qint64 n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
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
    // A link to nothing counts as a file: loading it then names the missing target and saving
    // refuses it, where taking it for a new file would write through it.
    if (info.isSymLink() && !info.exists())
        return true;
    return info.exists() && !info.isDir();
}

bool fileNameFits(const QString &folder, const QString &fileName)
{
    return nameLength(fileName) + kTemporarySuffix <= longestFileName(folder);
}

TrashResult TrashFile(const QString &path)
{
#ifdef Q_OS_WIN
    return moveToRecycleBin(path);
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return TrashResult::Missing;
    // GIO's trash is the one the desktop's file managers use and restore from. Where it cannot
    // take the file it says so and leaves the file be (Qt 6.4's own would delete it for good
    // across file systems, and loop for ever where the trash cannot record its name).
    GFile *file = g_vfs_get_file_for_path(g_vfs_get_local(), name.constData());
    GError *error = nullptr;
    const bool trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (error)
        g_error_free(error);
    if (trashed)
        return TrashResult::Trashed;
    return ::lstat(name.constData(), &st) == 0 ? TrashResult::NoTrash : TrashResult::Missing;
#endif
}

void deleteFileForGood(const QString &path)
{
#ifdef Q_OS_WIN
    const QString reason = removeFile(path);
#else
    const QString reason = ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT
                               ? QString()
                               : reasonForError(errno);
#endif
    if (!reason.isEmpty())
        throw FileFailure(
            QStringLiteral("ファイル \"%1\" を削除できません。%2").arg(shown(path), reason));
}

void refuseTooLarge(const QString &path, qint64 size, qint64 limit, bool grew)
{
    failOpen(path, QStringLiteral(
                       "ファイルが大きすぎます（%1 バイト%2）。読み込めるのは %3 バイトまでです。")
                       .arg(withDigitGroups(size), grew ? QStringLiteral("以上") : QString(),
                            withDigitGroups(limit)));
}

void openForReading(QFile &file, const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.exists())
        failOpen(path, info.isSymLink() ? QStringLiteral("リンク先のファイルが存在しません。")
                                        : QStringLiteral("ファイルが存在しません。"));
    if (info.isDir())
        failOpen(path, QStringLiteral("フォルダーです。"));
    const QString notRegular = QStringLiteral("通常のファイルではありません。");
#ifdef Q_OS_WIN
    if (!info.isFile())
        failOpen(path, notRegular);
    qint64 size = 0;
    if (const QString reason = openHandleForReading(file, path, size); !reason.isEmpty())
        failOpen(path, reason);
    if (size > limit) {
        file.close();
        refuseTooLarge(path, size, limit, false);
    }
#else
    // What is checked is what was opened: the type and size come from the open descriptor, so
    // the file cannot be swapped for a FIFO between a check and the opening.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        failOpen(path, reasonForError(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        failOpen(path, reasonForError(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        failOpen(path, notRegular);
    }
    if (st.st_size > limit) {
        ::close(fd);
        refuseTooLarge(path, st.st_size, limit, false);
    }
    // Reading a regular file never waits anyway; QFile is handed an ordinary descriptor.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failOpen(path, reasonForError(EIO));
    }
#endif
}

qint64 readFully(QFile &file, const QString &path, char *data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
#ifdef Q_OS_WIN
        clearReadError();
        const qint64 n = file.read(data + got, size - got);
        if (n < 0)
            failOpen(path, reasonForReadError());
#else
        errno = 0;
        const qint64 n = file.read(data + got, size - got);
        if (n < 0)
            failOpen(path, reasonForError(errno ? errno : EIO));
#endif
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

void writeFileSafely(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(storedSpelling(resolveLinks(path)));
    // A link to nothing could point anywhere, outside the program folder too: saving through
    // it would create a file there.
    if (QFileInfo(path).isSymLink() && !target.exists())
        failSave(path, QStringLiteral("リンク先のファイルが存在しません。"));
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
    // The new file is in place and is what every reader now gets: the save has happened, and
    // reporting it as failed would have the user save the same play again. A folder that could
    // not be synced only loses the rename to a power cut, which is worth a note, not an error.
    if (!syncFolder(folder.filePath())) {
        const int error = errno ? errno : EIO;
        qWarning("ZorpZorpCounter: the folder of \"%s\" could not be synced after saving: %s",
                 qUtf8Printable(shown(path)), std::strerror(error));
    }
#endif
}

} // namespace platform
