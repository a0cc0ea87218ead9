#include "ProgramLock.h"

#include "ProcessWindows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QObject>

#ifdef ZZC_HAVE_LOCAL_SOCKET
#include <QLocalServer>
#include <QLocalSocket>
#endif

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

} // namespace

ProgramLock::ProgramLock(const QString &programFolder) : m_folder(programFolder) {}

ProgramLock::~ProgramLock()
{
    // The server first: a request arriving now must find no program to raise.
    m_server.reset();
    closeFile();
}

QString ProgramLock::lockFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral(".List.ls.lock"));
}

ProgramLock::State ProgramLock::acquire()
{
    if (m_state == State::Held)
        return m_state;
    // A retry after HeldByAnother may still have a file open, and lockFile would overwrite its
    // handle in m_file.
    closeFile();
    m_problem.clear();
    m_state = lockFile();
    // lockFile can fail with m_file already set.
    if (m_state == State::Unavailable)
        closeFile();
    return m_state;
}

QString ProgramLock::unusableFile(const QString &reason) const
{
    return QStringLiteral("ロックファイル \"%1\" を使えません。%2"
                          "二重起動を防げないまま起動します。"
                          "このファイルを削除すると、次の起動から二重起動を防げます。")
        .arg(QDir::toNativeSeparators(lockFilePath(m_folder)), reason);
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
    // Only a hint: a program that has just taken the lock may not have written its id yet, and
    // an id left from an earlier run may now be another program's, which
    // bringProcessWindowsToFront sees and leaves alone.
    const qint64 processId = m_state == State::HeldByAnother ? processIdHint() : 0;
    return processId > 0 && bringProcessWindowsToFront(processId);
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
