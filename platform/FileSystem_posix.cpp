// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Linux: descriptors opened without waiting, the safe save through
// QSaveFile with every step checked, and the desktop's trash through GIO.

#include "platform/FileSystem_p.h"

#include <QLibrary>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// GLib names a structure member "signals", which Qt's keyword macro would rename.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace platform::detail {

namespace {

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

void keepPermissions(QSaveFile &file, const QString &target)
{
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ::fchmod(file.handle(), st.st_mode & 07777);
}

} // namespace

qsizetype longestFileName(const QString &folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

qsizetype nameLength(const QString &fileName)
{
    return QFile::encodeName(fileName).size();
}

QString openRegularFile(QFile &file, const QString &path, qint64 &size)
{
    // What is checked is what was opened: the type and size come from the open descriptor, so
    // the file cannot be swapped for a FIFO between a check and the opening.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return reasonForError(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return reasonForError(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return QStringLiteral("通常のファイルではありません。");
    }
    // Reading a regular file never waits anyway; QFile is handed an ordinary descriptor.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return reasonForError(EIO);
    }
    size = st.st_size;
    return {};
}

void clearReadError()
{
    errno = 0;
}

QString reasonForReadError()
{
    return reasonForError(errno ? errno : EIO);
}

QString folderRefusesFiles(const QFileInfo &folder)
{
    // Root may write anywhere, but a folder the user has made read-only stays so.
    if (!(folder.permissions() & kAnyWrite))
        return QStringLiteral("フォルダーが読み取り専用です。");
    return {};
}

QString replaceFileContents(const QString &target, const QByteArray &bytes, const QString &path)
{
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return reasonForError(errno ? errno : EIO);
    if (QFileInfo::exists(target))
        keepPermissions(file, target);

    // QSaveFile::commit() reports success after a failed final flush or a short write and
    // ignores a failed sync, so every step is checked here before the rename.
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written || !syncToDisk(file.handle())) {
        const int error = errno ? errno : EIO;
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return reasonForError(error);
    }
    errno = 0;
    if (!file.commit())
        return reasonForError(errno ? errno : EIO);
    // The new file is in place and is what every reader now gets: the save has happened, and
    // reporting it as failed would have the user save the same play again. A folder that could
    // not be synced only loses the rename to a power cut, which is worth a note, not an error.
    if (!syncFolder(QFileInfo(target).absolutePath())) {
        const int error = errno ? errno : EIO;
        qWarning("ZorpZorpCounter: the folder of \"%s\" could not be synced after saving: %s",
                 qUtf8Printable(path), std::strerror(error));
    }
    return {};
}

QString moveFile(const QString &from, const QString &to, bool respelling)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (!respelling) {
        if (::rename(source.constData(), target.constData()) != 0)
            return reasonForError(errno);
    } else {
        // Linux renames a file to another spelling of its own name by doing nothing (FAT and
        // exFAT find the one file under both): it takes a name of its own on the way.
        QByteArray between;
        for (int attempt = 0; between.isEmpty() || ::access(between.constData(), F_OK) == 0;
             ++attempt)
            between = source + ".~" + QByteArray::number(::getpid() + attempt, 36);
        if (::rename(source.constData(), between.constData()) != 0)
            return reasonForError(errno);
        if (::rename(between.constData(), target.constData()) != 0) {
            const int error = errno;
            ::rename(between.constData(), source.constData());
            return reasonForError(error);
        }
    }
    if (!syncFolder(QFileInfo(to).absolutePath()))
        qWarning("ZorpZorpCounter: the folder of \"%s\" could not be synced after a rename: %s",
                 qUtf8Printable(to), std::strerror(errno ? errno : EIO));
    return {};
}

namespace {

// GIO, loaded the first time a file goes to the trash: it brings six libraries along (GObject,
// libmount, libblkid, libselinux...) that a start of the program never needs. GLib itself is
// Qt's already.
struct Gio
{
    GVfs *(*vfsGetLocal)() = nullptr;
    GFile *(*vfsGetFileForPath)(GVfs *, const char *) = nullptr;
    gboolean (*fileTrash)(GFile *, GCancellable *, GError **) = nullptr;
    void (*objectUnref)(gpointer) = nullptr;
    QString problem; // why GIO cannot be used; empty when it can
};

template <typename Function> void resolve(QLibrary &library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
}

const Gio &gio()
{
    static const Gio loaded = [] {
        Gio gio;
        QLibrary library(QStringLiteral("gio-2.0"), 0);
        if (!library.load()) {
            gio.problem = library.errorString();
            return gio;
        }
        resolve(library, "g_vfs_get_local", gio.vfsGetLocal);
        resolve(library, "g_vfs_get_file_for_path", gio.vfsGetFileForPath);
        resolve(library, "g_file_trash", gio.fileTrash);
        resolve(library, "g_object_unref", gio.objectUnref);
        if (!gio.vfsGetLocal || !gio.vfsGetFileForPath || !gio.fileTrash || !gio.objectUnref)
            gio.problem = library.errorString();
        return gio;
    }();
    return loaded;
}

// Why GIO's trash refused a file that could be taken out of its folder.
QString trashRefusal(const GError *error)
{
    switch (error ? error->code : G_IO_ERROR_FAILED) {
    case G_IO_ERROR_NOT_SUPPORTED:
        return QStringLiteral("このファイルのあるファイルシステムにはごみ箱がありません。");
    case G_IO_ERROR_FILENAME_TOO_LONG:
    case G_IO_ERROR_INVALID_FILENAME:
        return QStringLiteral("ファイル名が長すぎて、ごみ箱に記録できません。");
    case G_IO_ERROR_NOT_DIRECTORY:
    case G_IO_ERROR_EXISTS:
    case G_IO_ERROR_IS_DIRECTORY:
        return QStringLiteral("ごみ箱のフォルダーを作れません。");
    case G_IO_ERROR_PERMISSION_DENIED:
    case G_IO_ERROR_READ_ONLY:
        return QStringLiteral("ごみ箱に書き込めません。");
    case G_IO_ERROR_NO_SPACE:
        return QStringLiteral("ごみ箱のあるディスクの空き容量が足りません。");
    default:
        return QStringLiteral("ごみ箱がこのファイルを受け付けません。");
    }
}

} // namespace

TrashResult moveToTrash(const QString &path, QString &reason)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return TrashResult::Missing;
    // GIO's trash is the one the desktop's file managers use and restore from. Where it cannot
    // take the file it says so and leaves the file be (Qt 6.4's own would delete it for good
    // across file systems, and loop for ever where the trash cannot record its name).
    const Gio &trash = gio();
    if (!trash.problem.isEmpty()) {
        reason = QStringLiteral("ごみ箱を使うためのライブラリ (GIO) を読み込めません。%1")
                     .arg(trash.problem);
        return TrashResult::NoTrash;
    }
    GFile *file = trash.vfsGetFileForPath(trash.vfsGetLocal(), name.constData());
    GError *error = nullptr;
    const bool trashed = trash.fileTrash(file, nullptr, &error);
    trash.objectUnref(file);
    if (trashed) {
        if (error)
            g_error_free(error);
        return TrashResult::Trashed;
    }
    if (::lstat(name.constData(), &st) != 0) {
        if (error)
            g_error_free(error);
        return TrashResult::Missing;
    }
    // A file that cannot leave its folder is refused by every trash for that: say so, rather
    // than what GIO tripped over first.
    reason = removalRefused(path);
    if (reason.isEmpty())
        reason = trashRefusal(error);
    if (error)
        g_error_free(error);
    return TrashResult::NoTrash;
}

QString removalRefused(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return {};
    // Taking a name out of a folder is writing to the folder: a read-only file system, or a
    // folder the user may not write (root may), refuses it.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return reasonForError(errno);
    // In a folder with the sticky bit (/tmp), only the file's or the folder's owner may.
    struct stat dir;
    const uid_t user = ::geteuid();
    if (::stat(folder.constData(), &dir) == 0 && (dir.st_mode & S_ISVTX) && user != 0 &&
        user != st.st_uid && user != dir.st_uid)
        return reasonForError(EPERM);
    // chattr +i or +a: not even root may move or delete the file until the mark is taken off.
    if (S_ISREG(st.st_mode)) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            int flags = 0;
            const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                                (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
            ::close(fd);
            if (marked)
                return flags & FS_IMMUTABLE_FL
                           ? QStringLiteral("ファイルに変更禁止の属性 (i) が付いています。")
                           : QStringLiteral("ファイルに追記のみの属性 (a) が付いています。");
        }
    }
    return {};
}

FileIdentity identityOf(const QString &path)
{
    // Opened, not only looked up: a share (NFS) checks on opening that its cached entry still
    // names the file the server has, where a look-up may answer from its cache.
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool known = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(name.constData(), &st) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!known)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino), true};
}

QString removeFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    return reasonForError(errno);
}

} // namespace platform::detail
