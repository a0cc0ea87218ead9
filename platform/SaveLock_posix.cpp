// SPDX-License-Identifier: GPL-3.0-or-later
// The save lock on Linux: a lock file that only one program can make, and that its holder
// locks with flock and removes before letting go.

#include "platform/SaveLock_p.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform::detail {

namespace {

// Never through a link, never waiting on a FIFO.
constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What tells one lock file from the next at the same path: a lock file is never written, so a
// new one has another inode or another time.
QByteArray identityOf(const struct stat &st)
{
    const qint64 fields[] = {qint64(st.st_ino), qint64(st.st_mtim.tv_sec),
                             qint64(st.st_mtim.tv_nsec), qint64(st.st_size)};
    return QByteArray(reinterpret_cast<const char *>(fields), sizeof fields);
}

// How long ago the file was made, by its time as the file system gives it.
std::chrono::nanoseconds ageByItsTime(const struct stat &st)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::chrono::seconds(now.tv_sec - st.st_mtim.tv_sec) +
           std::chrono::nanoseconds(now.tv_nsec - st.st_mtim.tv_nsec);
}

// Whether the lock file another program made is older than any save takes: by its time, or,
// where the share's clock runs ahead of this machine's, by how long these tries have seen it
// unchanged.
bool isStale(LockHold &hold, const struct stat &st)
{
    const auto now = std::chrono::steady_clock::now();
    const QByteArray identity = identityOf(st);
    if (hold.seen != identity) {
        hold.seen = identity;
        hold.seenSince = now;
    }
    return std::max<std::chrono::nanoseconds>(ageByItsTime(st), now - hold.seenSince) >=
           kStaleAfter;
}

// Opens the lock file another program made. Read and write, as NFS locks through byte-range
// locks that want a descriptor open for writing; a lock file of another user's that this one
// may not write is locked as it is.
int openMadeByAnother(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDWR | kFlags);
    if (fd < 0 && errno == EACCES)
        return ::open(name.constData(), O_RDONLY | kFlags);
    return fd;
}

// Moves a lock file left by a crash out of the way, for the next try to make one anew. The
// file is first given a name of this program's own, so that of two programs doing so at once
// only one moves it; the file moved is then told by its identity: one that is not the stale
// file seen (another program took that over first and made its own) goes back.
// Returns false when the file cannot be moved at all.
bool moveAway(const QByteArray &name, const struct stat &stale, LockHold &hold)
{
    const QByteArray away = name + ".stale-" + QByteArray::number(::getpid()) + '-' +
                            QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    if (::rename(name.constData(), away.constData()) != 0)
        return errno == ENOENT; // another program moved it first
    struct stat moved;
    if (::lstat(away.constData(), &moved) != 0)
        return true;
    if (identityOf(moved) != identityOf(stale) && ageByItsTime(moved) < kStaleAfter) {
        ::rename(away.constData(), name.constData());
        return true;
    }
    ::unlink(away.constData());
    hold.tookOver = true;
    return true;
}

} // namespace

LockAttempt tryLock(const QString &lockFile, LockHold &hold)
{
    const QByteArray name = QFile::encodeName(lockFile);
    // Making the file is the lock on every mount of a share; an error other than its being
    // there already (a read-only or missing folder, a name too long) means no lock file.
    bool made = true;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0644);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = openMadeByAnother(name);
        if (fd < 0 && errno == ENOENT)
            return LockAttempt::Busy; // its holder has just removed it
    }
    if (fd < 0)
        return LockAttempt::Unavailable;
    struct stat locked;
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
        ::close(fd);
        return LockAttempt::Unavailable;
    }

    // Another program's lock file is held while it is young, whatever flock says: its maker may
    // run on another mount of a share, whose flock does not reach this one, or may not have
    // locked it yet. It is looked at without locking it, as that lock would keep its maker
    // from locking it.
    if (!made && !isStale(hold, locked)) {
        ::close(fd);
        return LockAttempt::Busy;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // Made here, yet locked meanwhile by a program of this mount that took it for one a
        // crash left (its clock far from the share's), and which goes on with it; or no flock
        // on this file system, where making it is the lock.
        if (!made || error == EWOULDBLOCK || error == EINTR) {
            ::close(fd);
            return error == EWOULDBLOCK || error == EINTR ? LockAttempt::Busy
                                                          : LockAttempt::Unavailable;
        }
    }
    // The program that held it removed it before letting go, or another tool removed or
    // replaced it: the lock is on whatever the path names now.
    struct stat now;
    if (::lstat(name.constData(), &now) != 0 || !sameFile(now, locked)) {
        ::close(fd);
        return LockAttempt::Busy;
    }
    // A lock file left by a crash, locked by no program of this mount, is taken over by making
    // one anew once it is moved away. One that cannot be moved (a folder the user may not
    // write, or one with the sticky bit and another user's lock file) is locked as it is, which
    // keeps out the programs of this mount or machine.
    if (!made && moveAway(name, locked, hold)) {
        ::close(fd);
        return LockAttempt::Busy;
    }
    hold.handle = fd;
    hold.madeLockFile = made;
    return LockAttempt::Held;
}

void unlock(const QString &lockFile, qintptr handle)
{
    const int fd = int(handle);
    const QByteArray name = QFile::encodeName(lockFile);
    struct stat locked;
    struct stat now;
    // Removed while still locked, so that a program waiting for it finds it gone and makes a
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
