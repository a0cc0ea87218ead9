// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own file on Linux: the link /proc/self/exe, which the kernel keeps pointing at
// the running file wherever it is renamed to. Qt's application path is read once and kept,
// and after a rename of the program folder it names a folder that is gone, or a copy that
// another program runs in.

#include "platform/ProgramPaths_p.h"

#include <QByteArray>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

QString programFileNow()
{
#ifdef Q_OS_LINUX
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", target.data(), size_t(target.size()));
        if (length < 0)
            return {};
        if (length < target.size()) {
            target.truncate(length);
            break;
        }
        target.resize(target.size() * 2);
    }
    // A program file deleted or replaced while it runs (an update) is named with this mark
    // after its path; its folder is still the program folder. A file really named so is the
    // running one itself.
    static constexpr char kDeleted[] = " (deleted)";
    if (target.endsWith(kDeleted)) {
        struct stat running;
        struct stat named;
        if (::stat("/proc/self/exe", &running) != 0 || ::stat(target.constData(), &named) != 0 ||
            running.st_dev != named.st_dev || running.st_ino != named.st_ino)
            target.chop(qsizetype(sizeof(kDeleted)) - 1);
    }
    return QFile::decodeName(target);
#else
    return {};
#endif
}

} // namespace platform::detail
