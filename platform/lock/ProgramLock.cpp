// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lock/ProgramLock.h"

#include "platform/lock/ProgramLock_p.h"

#include <QDir>
#include <QObject>

namespace platform {

// Holds the state of one folder lock and leaves the system calls to the detail functions, which
// fill m_file and m_folderLock. After acquire, Held allows listenForRaise, while HeldByAnother is
// the case for askRunningToRaise. Both release and the destructor drop the listener before the
// lock.
ProgramLock::ProgramLock(const QString &programFolder, const QString &lockFileName)
    : m_folder(programFolder), m_lockFileName(lockFileName)
{
}

ProgramLock::~ProgramLock()
{
    // The server first: a request arriving now must find no program to raise.
    m_server.reset();
    closeFile();
}

QString ProgramLock::lockFilePath() const
{
    return QDir(m_folder).filePath(m_lockFileName);
}

ProgramLock::State ProgramLock::acquire()
{
    if (m_state == State::Held)
        return m_state;
    // A try that ended in HeldByAnother may have left the file open; locking again would overwrite
    // its handle and leak it.
    closeFile();
    m_problem.clear();
    QString unusable;
    m_state = detail::lockProgramFolder(m_folder, m_lockFileName, m_file, m_folderLock, unusable);
    if (!unusable.isEmpty())
        m_problem = unusableFile(unusable);
    // A FIFO, for one, comes back open though unusable. HeldByAnother stays open: on Windows
    // askRunningToRaise reads the process id from it.
    if (m_state == State::Unavailable)
        closeFile();
    return m_state;
}

void ProgramLock::release()
{
    m_server.reset();
    closeFile();
    m_state = State::Unavailable;
}

void ProgramLock::closeFile()
{
    // Needs m_state as it was while locked, so release resets it only afterwards.
    detail::closeLock(m_file, m_folderLock, m_state == State::Held);
}

bool ProgramLock::listenForRaise(std::function<void()> raise)
{
    if (m_state != State::Held)
        return false;
    // Before listening again: the name is the same.
    m_server.reset();
    m_server = detail::listenForRaise(m_folder, std::move(raise));
    return m_server != nullptr;
}

bool ProgramLock::askRunningToRaise() const
{
    return detail::askRunningToRaise(m_folder, m_file, m_state);
}

QString ProgramLock::unusableFile(const QString &reason) const
{
    // Both arguments go in together, so a "%2" within the path stays untouched.
    return QStringLiteral("ロックファイル \"%1\" を使えません。%2"
                          "二重起動を防げないまま起動します。"
                          "このファイルを削除すると、次の起動から二重起動を防げます。")
        .arg(QDir::toNativeSeparators(lockFilePath()), reason);
}

} // namespace platform
