// The lock on the program folder where the system is POSIX (Linux): flock on the open lock
// file. The lock belongs to the open file, so the kernel drops it when the last descriptor
// closes, which the end of the process does however it ends. Taking it writes nothing and
// needs no free space.

#include "platform/ProgramLock.h"

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef ZZC_HAVE_LOCAL_SOCKET
#include <QLocalServer>
#include <QLocalSocket>
#endif

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

#ifdef ZZC_HAVE_LOCAL_SOCKET
constexpr int kAnswerWaitMs = 2000;
constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaiseAnswer[] = "raised\n";

// The same folder, however it was reached, gives the same name; two folders never share one.
QString serverName(const QString &programFolder)
{
    QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir(programFolder).absolutePath();
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("ZorpZorpCounter-") + QString::fromLatin1(digest.left(32));
}

QLocalServer::SocketOptions serverOptions()
{
#ifdef Q_OS_LINUX
    return QLocalServer::AbstractNamespaceOption;
#else
    return QLocalServer::UserAccessOption;
#endif
}
#endif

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

} // namespace

ProgramLock::State ProgramLock::lockFile()
{
    const QString path = lockFilePath(m_folder);
    const QByteArray name = QFile::encodeName(path);
    bool writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | kOpenFlags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A folder the user may not write to, or a lock file of another user's (one left by a
        // start as root): locking needs neither write nor read access, only an open file.
        writable = false;
        fd = ::open(name.constData(), O_RDONLY | kOpenFlags);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(name.constData(), O_WRONLY | kOpenFlags);
            writable = fd >= 0;
        }
        // No lock file, and none can be made: a read-only folder, where the program runs as
        // it always has.
        if (fd < 0 && errno == ENOENT)
            return State::Unavailable;
    }
    if (fd < 0) {
        m_problem = unusableFile(reasonFor(errno));
        return State::Unavailable;
    }
    m_file = fd;

    struct stat st;
    if (::fstat(fd, &st) != 0) {
        m_problem = unusableFile(reasonFor(errno));
        return State::Unavailable;
    }
    if (!S_ISREG(st.st_mode)) {
        // Opened read-only, a folder or a FIFO gets this far.
        m_problem = unusableFile(S_ISDIR(st.st_mode) ? reasonFor(EISDIR) : reasonFor(ENXIO));
        return State::Unavailable;
    }

    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK)
            return State::HeldByAnother;
        m_problem = unusableFile(reasonFor(errno));
        return State::Unavailable;
    }
    if (writable)
        writeProcessId(fd);
    return State::Held;
}

void ProgramLock::closeFile()
{
    if (m_file >= 0)
        ::close(int(m_file));
    m_file = -1;
}

bool ProgramLock::listenForRaise(std::function<void()> raise)
{
#ifdef ZZC_HAVE_LOCAL_SOCKET
    if (m_state != State::Held)
        return false;
    m_raise = std::move(raise);
    const QString name = serverName(m_folder);
    auto *server = new QLocalServer;
    m_server.reset(server);
    server->setSocketOptions(serverOptions());
    // Holding the lock, this is the only program on the folder: a name left by a killed one
    // (a socket file where the name is a path) is ours to take.
    if (!(serverOptions() & QLocalServer::AbstractNamespaceOption))
        QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        m_server.reset();
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             &QLocalSocket::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kRaiseRequest) {
                    if (m_raise)
                        m_raise();
                    socket->write(kRaiseAnswer);
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
#else
    Q_UNUSED(raise);
    return false;
#endif
}

bool ProgramLock::askRunningToRaise() const
{
#ifdef ZZC_HAVE_LOCAL_SOCKET
    QLocalSocket socket;
    socket.setSocketOptions(serverOptions() & QLocalServer::AbstractNamespaceOption
                                ? QLocalSocket::AbstractNamespaceOption
                                : QLocalSocket::NoOptions);
    socket.connectToServer(serverName(m_folder));
    if (!socket.waitForConnected(kAnswerWaitMs))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(kAnswerWaitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return false;
    }
    return socket.readLine() == kRaiseAnswer;
#else
    return false;
#endif
}

} // namespace platform
