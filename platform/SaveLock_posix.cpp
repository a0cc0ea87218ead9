// The save lock on Linux: flock on a lock file that its holder removes before letting go.

#include "platform/SaveLock_p.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform::detail {

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

LockAttempt tryLock(const QString &lockFile, qintptr &handle)
{
    const QByteArray name = QFile::encodeName(lockFile);
    // Never through a link, never waiting on a FIFO. Read and write, as NFS locks through
    // byte-range locks that want a descriptor open for writing; a lock file of another user's
    // that this one may not write is locked as it is.
    constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), O_RDWR | kFlags, 0644);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_RDONLY | kFlags, 0644);
    if (fd < 0)
        return LockAttempt::Unavailable;
    struct stat locked;
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
        ::close(fd);
        return LockAttempt::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK || error == EINTR ? LockAttempt::Busy
                                                      : LockAttempt::Unavailable;
    }
    // The program that held it removed it before letting go, or another tool removed or
    // replaced it: the lock is on whatever the path names now.
    struct stat now;
    if (::lstat(name.constData(), &now) != 0 || !sameFile(now, locked)) {
        ::close(fd);
        return LockAttempt::Busy;
    }
    handle = fd;
    return LockAttempt::Held;
}

void unlock(const QString &lockFile, qintptr handle)
{
    const int fd = int(handle);
    const QByteArray name = QFile::encodeName(lockFile);
    struct stat locked;
    struct stat now;
    // Removed while still locked, so that a program waiting for it finds it gone and locks a
    // new one; a file another tool put in its place stays.
    if (::fstat(fd, &locked) == 0 && ::lstat(name.constData(), &now) == 0 && sameFile(locked, now))
        ::unlink(name.constData());
    ::close(fd);
}

bool locksMayStayLocal(const QString &folder)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return true;
    // FUSE (sshfs, bindfs, ...), NFS, SMB and CIFS, 9p, Ceph, AFS, Coda: file systems whose
    // locks another mount of the same files, or another machine, need not see.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x65735546UL: // FUSE
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x01021997UL: // 9p
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
        return true;
    default:
        return false;
    }
}

} // namespace platform::detail
