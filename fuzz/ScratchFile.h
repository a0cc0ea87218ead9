// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// A folder for the files a fuzz target loads and saves, in memory where the system has such a
// folder, so that the sync of every save costs nothing. It lives as long as the process.
inline QString scratchFolder()
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/zzc-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/zzc-fuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

// Writes the bytes as they are, the way another program would leave a file.
inline QString writeScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = scratchFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

// Where the ANSI decoder reads its input piece by piece: a prefix of this many bytes minus a
// few puts the fuzzed bytes across the seam between two pieces.
inline constexpr qsizetype kReadPiece = 1 << 20;
