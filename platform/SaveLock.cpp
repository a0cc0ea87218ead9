// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SaveLock.h"

#include "platform/Failure.h"
#include "platform/SaveLock_p.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

namespace platform {

SaveLock::SaveLock(const QString &path, const QString &lockFile, std::chrono::milliseconds wait)
    : m_lockFile(lockFile)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    // Kept across all tries: tryLock remembers in it how long it has seen another program's lock
    // file unchanged, and whether it moved a stale one away.
    detail::LockHold hold;
    for (;;) {
        const detail::LockAttempt attempt = detail::tryLock(m_lockFile, hold);
        if (attempt == detail::LockAttempt::Held) {
            m_handle = hold.handle;
            // Making the lock file is enough on any file system, unless a stale one was moved away
            // first; otherwise the folder's file system decides.
            m_keepsEveryProgramOut =
                (hold.madeLockFile && !hold.tookOver) ||
                !detail::locksMayStayLocal(QFileInfo(m_lockFile).absolutePath());
            return;
        }
        if (attempt == detail::LockAttempt::Unavailable)
            return;
        // Checked after the try, so even a wait of zero makes one attempt.
        if (Clock::now() >= deadline) {
            if (attempt == detail::LockAttempt::Releasing)
                return;
            throw FileFailure(
                QStringLiteral("ファイル \"%1\" を保存できません。別のプログラムが保存中です。"
                               "しばらくしてからもう一度お試しください。")
                    .arg(QDir::toNativeSeparators(path)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

SaveLock::~SaveLock()
{
    if (held())
        detail::unlock(m_lockFile, m_handle);
}

} // namespace platform
