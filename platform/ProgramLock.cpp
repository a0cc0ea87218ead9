#include "ProgramLock.h"

#include "ProcessWindows.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <cstdlib>

#ifdef ZZC_HAVE_LOCAL_SOCKET
#include <QLocalServer>
#include <QLocalSocket>
#endif

namespace platform {

namespace {

// A lock file that names no owner is one whose writing was cut short (a crash or a power
// failure right after it was created). Younger than this, its owner may still be writing it.
constexpr qint64 kUnownedLockAgeMs = 10'000;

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

} // namespace

ProgramLock::ProgramLock(const QString &programFolder)
    : m_folder(programFolder), m_lock(lockFilePath(programFolder))
{
    // Qt calls a lock older than 30 seconds stale even while its program runs (only the
    // system's own file lock, where the file system has one, keeps it from being removed);
    // here only a lock whose program is gone is stale.
    m_lock.setStaleLockTime(0);
}

ProgramLock::~ProgramLock() = default;

QString ProgramLock::lockFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral(".List.ls.lock"));
}

ProgramLock::State ProgramLock::acquire()
{
    if (m_state == State::Held)
        return m_state;
    // tryLock takes over a lock whose process no longer runs (or is another program now).
    if (m_lock.tryLock(0))
        return m_state = State::Held;
    if (m_lock.error() != QLockFile::LockFailedError)
        return m_state = State::Unavailable;

    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&pid, &host, &application)) {
        const QFileInfo file(lockFilePath(m_folder));
        const qint64 age = file.lastModified().msecsTo(QDateTime::currentDateTime());
        if (std::abs(age) > kUnownedLockAgeMs && m_lock.removeStaleLockFile() && m_lock.tryLock(0))
            return m_state = State::Held;
    }
    return m_state = State::HeldByAnother;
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
#if defined(Q_OS_WIN)
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock.getLockInfo(&pid, &host, &application) && bringProcessWindowsToFront(pid);
#elif defined(ZZC_HAVE_LOCAL_SOCKET)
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
