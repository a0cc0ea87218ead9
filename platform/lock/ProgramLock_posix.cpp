// SPDX-License-Identifier: GPL-3.0-or-later
// The lock on the program folder where the system is POSIX (Linux): flock on the folder
// itself, through a descriptor of it, and on the open lock file inside it. A lock belongs to
// the open file, so the kernel drops it when the last descriptor closes, which the end of the
// process does however it ends. Taking it writes nothing and needs no free space.
//
// The lock file alone is not enough: a sync tool, a backup restored with rsync or a person
// tidying hidden files replaces or deletes it while the program runs, and the next start then
// locks the new file. No tool replaces the folder under a running program that way; and the
// folder, renamed, takes the lock with it, so the lock stays with the folder the program
// really is in. The lock file is locked as well: it holds the process id, and a program that
// locks only the file (an older version) keeps this one out.

#include "platform/lock/ProgramLock_p.h"

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace platform::detail {

namespace {

// A later start asks the running program, through a local socket of the system's, to bring its
// window to the front: one line asked, one line answered. The system's own socket, not Qt
// Network's, which would load at every start for a request that most starts never make.
constexpr int kAnswerWaitMs = 2000;
constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaiseAnswer[] = "raised\n";
// A request longer than this is no request.
constexpr qsizetype kLongestLine = 64;

// The same folder, however it was reached, gives the same name; two folders never share one.
// Named after the folder itself, not its path, like the lock: renamed, the folder keeps its
// name, and a copy put where it was gets one of its own.
QString serverName(const QString &programFolder)
{
    QByteArray folder;
    struct stat st;
    if (::stat(QFile::encodeName(programFolder).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        folder = "folder " + QByteArray::number(quint64(st.st_dev)) + ' ' +
                 QByteArray::number(quint64(st.st_ino));
    else
        folder = QDir(programFolder).absolutePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("ZorpZorpCounter-") + QString::fromLatin1(digest.left(32));
}

// The socket's address: on Linux in the abstract namespace, so nothing is left on disk;
// elsewhere a socket file in the temporary folder, which only its user may reach.
struct SocketAddress
{
    sockaddr_un address{};
    socklen_t length = 0;
};

bool abstractNamespace()
{
#ifdef Q_OS_LINUX
    return true;
#else
    return false;
#endif
}

SocketAddress socketAddress(const QString &programFolder)
{
    QByteArray name = serverName(programFolder).toUtf8();
    if (!abstractNamespace())
        name = QFile::encodeName(QDir::tempPath()) + '/' + name;
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    // The name leaves room for the leading zero of an abstract one and a closing zero.
    const size_t room = sizeof result.address.sun_path - 2;
    const size_t length = std::min(size_t(name.size()), room);
    char *path = result.address.sun_path + (abstractNamespace() ? 1 : 0);
    std::memcpy(path, name.constData(), length);
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstractNamespace() ? 1 : 0) +
                              length + (abstractNamespace() ? 0 : 1));
    return result;
}

int localSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits for the socket to be ready for events, at most the answer's wait; false on time-out.
bool waitFor(int fd, short events)
{
    pollfd polled{fd, events, 0};
    int ready;
    do
        ready = ::poll(&polled, 1, kAnswerWaitMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// One later start's connection: reads its line, raises the window for the request, answers and
// closes. Goes when the line is read or the other side leaves.
class RaiseConnection : public QObject
{
public:
    RaiseConnection(int fd, std::function<void()> raise, QObject *parent)
        : QObject(parent), m_fd(fd), m_raise(std::move(raise)),
          m_readable(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(m_readable, &QSocketNotifier::activated, this, &RaiseConnection::read);
    }
    ~RaiseConnection() override
    {
        delete m_readable;
        ::close(m_fd);
    }

private:
    void read()
    {
        char buffer[kLongestLine];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got > 0)
            m_line.append(buffer, got);
        if (got > 0 && !m_line.contains('\n') && m_line.size() < kLongestLine)
            return;
        m_readable->setEnabled(false);
        if (m_line == kRaiseRequest) {
            if (m_raise)
                m_raise();
            // Seven bytes into a fresh socket's buffer: never more than it takes at once.
            (void)::send(m_fd, kRaiseAnswer, sizeof kRaiseAnswer - 1, MSG_NOSIGNAL);
        }
        deleteLater();
    }

    int m_fd;
    std::function<void()> m_raise;
    QSocketNotifier *m_readable;
    QByteArray m_line;
};

// Listens on the folder's socket while the lock is held, and takes each later start's
// connection.
class RaiseListener : public QObject
{
public:
    RaiseListener(int fd, std::function<void()> raise)
        : m_fd(fd), m_raise(std::move(raise)),
          m_acceptable(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(m_acceptable, &QSocketNotifier::activated, this, &RaiseListener::accept);
    }
    ~RaiseListener() override
    {
        // The notifier before its socket; connections still open go with this, as children.
        delete m_acceptable;
        ::close(m_fd);
    }

private:
    void accept()
    {
        for (;;) {
            const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0)
                return;
            new RaiseConnection(connection, m_raise, this);
        }
    }

    int m_fd;
    std::function<void()> m_raise;
    QSocketNotifier *m_acceptable;
};

// Whatever sits at the path, opening it neither follows a link (it may point at a device that
// never ends, or at nothing, where creating would make a file somewhere else) nor waits (a
// FIFO would block until someone opened its other end).
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

QString reasonFor(int error)
{
    switch (error) {
    case ELOOP:
        return QStringLiteral("シンボリックリンクです。");
    case ENXIO: // a socket, or a device without a driver
    case ENODEV:
        return QStringLiteral("通常のファイルではありません。");
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:
        return QStringLiteral("このフォルダーではファイルをロックできません。");
    default:
        return reasonForError(error);
    }
}

// The process id, for the Windows build's sake and for a person looking: the lock itself
// does not need it. Written over the old one in place and cut to length, so that on a full
// disk, where the write may fail, the file keeps what it had; either way the lock holds.
void writeProcessId(int fd)
{
    const QByteArray id = QByteArray::number(qint64(::getpid())) + '\n';
    if (::pwrite(fd, id.constData(), size_t(id.size()), 0) == id.size())
        (void)::ftruncate(fd, id.size());
}

// flock without waiting for anyone; a failure leaves its reason in errno.
bool lockAtOnce(int fd)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// A lock file replaced between its opening and its locking is opened again, this many times at
// most; a tool that keeps replacing it cannot hold the start up.
constexpr int kLockFileTries = 5;

// What happened to one try at the lock file: the open file (-1 when none), and for a file that
// cannot be used, the reason.
struct LockFileTry
{
    ProgramLock::State state = ProgramLock::State::Unavailable;
    int fd = -1;
    QString reason;
};

// Opens the lock file named so in the folder at (or the path, where at is AT_FDCWD) and tries to
// lock it.
LockFileTry tryLockFile(int at, const QByteArray &name)
{
    using State = ProgramLock::State;
    LockFileTry result;
    bool writable = true;
    int fd = ::openat(at, name.constData(), O_RDWR | O_CREAT | kOpenFlags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A folder the user may not write to, or a lock file of another user's (one left by a
        // start as root): locking needs neither write nor read access, only an open file.
        writable = false;
        fd = ::openat(at, name.constData(), O_RDONLY | kOpenFlags);
        if (fd < 0 && errno == EACCES) {
            fd = ::openat(at, name.constData(), O_WRONLY | kOpenFlags);
            writable = fd >= 0;
        }
        // No lock file, and none can be made: a read-only folder, where the program runs as
        // it always has.
        if (fd < 0 && errno == ENOENT)
            return result;
    }
    if (fd < 0) {
        result.reason = reasonFor(errno);
        return result;
    }
    result.fd = fd;

    struct stat st;
    if (::fstat(fd, &st) != 0) {
        result.reason = reasonFor(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        // Opened read-only, a folder or a FIFO gets this far.
        result.reason = S_ISDIR(st.st_mode) ? reasonFor(EISDIR) : reasonFor(ENXIO);
        return result;
    }
    if (!lockAtOnce(fd)) {
        if (errno == EWOULDBLOCK)
            result.state = State::HeldByAnother;
        else
            result.reason = reasonFor(errno);
        return result;
    }
    if (writable)
        writeProcessId(fd);
    result.state = State::Held;
    return result;
}

// Whether the lock file locked as fd is still the one its name leads to in the folder.
bool stillAtItsName(int fd, int at, const QByteArray &name)
{
    struct stat locked;
    struct stat named;
    return ::fstat(fd, &locked) == 0 &&
           ::fstatat(at, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

} // namespace

ProgramLock::State lockProgramFolder(const QString &folder, const QString &lockFileName,
                                     qintptr &lockFile, qintptr &folderLock, QString &unusable)
{
    using State = ProgramLock::State;
    // The folder first. Where it cannot be opened (no read access) or locked (NFS locks only
    // files open for writing), the lock file alone keeps a second start out, as it always has.
    const int opened = ::open(QFile::encodeName(folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (opened >= 0) {
        if (lockAtOnce(opened)) {
            folderLock = opened;
        } else if (errno == EWOULDBLOCK) {
            ::close(opened);
            return State::HeldByAnother;
        }
    }

    // The lock file of the folder just opened, wherever that folder is by now.
    const int at = opened >= 0 ? opened : AT_FDCWD;
    const QByteArray name =
        QFile::encodeName(opened >= 0 ? lockFileName : QDir(folder).filePath(lockFileName));
    LockFileTry locked;
    for (int attempt = 1;; ++attempt) {
        locked = tryLockFile(at, name);
        // A file renamed over the lock file, or deleted, right after it was opened: the lock
        // belongs on the file the next start will open.
        if (locked.state != State::Held || attempt == kLockFileTries ||
            stillAtItsName(locked.fd, at, name))
            break;
        ::close(locked.fd);
    }
    if (locked.state != State::Held)
        folderLock = -1;
    if (opened >= 0 && folderLock != opened)
        ::close(opened);
    lockFile = locked.fd;
    unusable = locked.reason;
    return locked.state;
}

void closeLock(qintptr &lockFile, qintptr &folderLock, bool)
{
    if (lockFile >= 0)
        ::close(int(lockFile));
    lockFile = -1;
    if (folderLock >= 0)
        ::close(int(folderLock));
    folderLock = -1;
}

std::unique_ptr<QObject> listenForRaise(const QString &folder, std::function<void()> raise)
{
    const SocketAddress address = socketAddress(folder);
    const int fd = localSocket();
    if (fd < 0)
        return nullptr;
    // Holding the lock, this is the only program on the folder: a socket file left by a killed
    // one is ours to take.
    if (!abstractNamespace())
        ::unlink(address.address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return nullptr;
    }
    if (!abstractNamespace())
        (void)::chmod(address.address.sun_path, S_IRUSR | S_IWUSR);
    return std::make_unique<RaiseListener>(fd, std::move(raise));
}

bool askRunningToRaise(const QString &folder, qintptr, ProgramLock::State)
{
    const SocketAddress address = socketAddress(folder);
    const int fd = localSocket();
    if (fd < 0)
        return false;
    const auto answered = [&] {
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address.address), address.length) !=
            0) {
            // A listener whose queue is full takes the connection once it has room.
            if (errno != EAGAIN && errno != EINPROGRESS)
                return false;
            int error = 0;
            socklen_t length = sizeof error;
            if (!waitFor(fd, POLLOUT) ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                return false;
        }
        if (::send(fd, kRaiseRequest, sizeof kRaiseRequest - 1, MSG_NOSIGNAL) !=
            ssize_t(sizeof kRaiseRequest - 1))
            return false;
        QByteArray line;
        while (!line.contains('\n') && line.size() < kLongestLine) {
            if (!waitFor(fd, POLLIN))
                return false;
            char buffer[kLongestLine];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got <= 0)
                return false;
            line.append(buffer, got);
        }
        return line == kRaiseAnswer;
    }();
    ::close(fd);
    return answered;
}

} // namespace platform::detail
