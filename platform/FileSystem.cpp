// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystem.h"

#include "platform/Failure.h"
#include "platform/FileSystem_p.h"
#include "platform/StoredNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString reasonForError(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーが存在しません。");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが拒否されました。");
    case EISDIR:
        return QStringLiteral("フォルダーです。");
    case ENOTDIR:
        return QStringLiteral("パスの途中にフォルダーではないものがあります。");
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます。");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです。");
    case EIO:
        return QStringLiteral("入出力エラーが発生しました。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます。");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {

[[noreturn]] void failOpen(const QString &path, const QString &reason)
{
    throw FileFailure(QStringLiteral("ファイル \"%1\" を開けません。%2").arg(shown(path), reason));
}

[[noreturn]] void failSave(const QString &path, const QString &reason)
{
    throw FileFailure(
        QStringLiteral("ファイル \"%1\" を保存できません。%2").arg(shown(path), reason));
}

// Follows a chain of links to the file it ends at, so that saving through a link the user
// made writes that file and leaves the link in place.
QString resolveLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// The file at the path under the name its folder keeps it: where the file system ignores letter
// case, a save through "Alpha.csv" replaces "alpha.csv" and leaves it so named, so that the
// folder reads the same once it is back on a file system that tells the two apart.
QString storedSpelling(const QString &path)
{
    const QFileInfo info(path);
    const QString stored = StoredNames(info.absolutePath()).of(info.fileName());
    return stored.isEmpty() || stored == info.fileName() ? path
                                                         : info.absolutePath() + u'/' + stored;
}

// The name a save gives its temporary file (QSaveFile, and FileSystem_win.cpp on Windows): the
// target's name and ".XXXXXX".
constexpr qsizetype kTemporarySuffix = 7;

QString withDigitGroups(qint64 n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(n);
}

} // namespace

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    // A link to nothing counts as a file: loading it then names the missing target and saving
    // refuses it, where taking it for a new file would write through it.
    if (info.isSymLink() && !info.exists())
        return true;
    return info.exists() && !info.isDir();
}

void renameFile(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    const QFileInfo target(to);
    bool respelling = false;
    if (source.fileName() != target.fileName()) {
        const StoredNames stored(source.absolutePath());
        const QString storedName = stored.of(source.fileName());
        respelling = !storedName.isEmpty() && storedName == stored.of(target.fileName());
    }
    if (const QString reason = detail::moveFile(from, to, respelling); !reason.isEmpty())
        throw FileFailure(QStringLiteral("ファイル \"%1\" の名前を \"%2\" に変更できません。%3")
                              .arg(shown(from), target.fileName(), reason));
}

bool fileNameFits(const QString &folder, const QString &fileName)
{
    return FileNameRoom(folder).fits(fileName);
}

FileNameRoom::FileNameRoom(const QString &folder) : m_longest(detail::longestFileName(folder)) {}

bool FileNameRoom::fits(const QString &fileName) const
{
    return detail::nameLength(fileName) + kTemporarySuffix <= m_longest;
}

TrashResult trashFile(const QString &path, QString *reason)
{
    QString why;
    const TrashResult result = detail::moveToTrash(path, why);
    if (reason)
        *reason = result == TrashResult::NoTrash ? why : QString();
    return result;
}

QString whyNotRemovable(const QString &path)
{
    return detail::removalRefused(path);
}

FileIdentity fileIdentity(const QString &path)
{
    return detail::identityOf(path);
}

void deleteFileForGood(const QString &path)
{
    if (const QString reason = detail::removeFile(path); !reason.isEmpty())
        throw FileFailure(
            QStringLiteral("ファイル \"%1\" を削除できません。%2").arg(shown(path), reason));
}

void refuseTooLarge(const QString &path, qint64 size, qint64 limit, bool grew)
{
    failOpen(path, QStringLiteral(
                       "ファイルが大きすぎます（%1 バイト%2）。読み込めるのは %3 バイトまでです。")
                       .arg(withDigitGroups(size), grew ? QStringLiteral("以上") : QString(),
                            withDigitGroups(limit)));
}

qint64 openForReading(QFile &file, const QString &path, qint64 limit)
{
    // Opened first, and the path asked about only when that fails, for the reason: on a FUSE
    // share each question about a path is a request of its own, which a FAT stick's file system
    // answers by searching the folder, and asking before every opening made reading the record
    // files of a thousand characters there 40 % slower.
    qint64 size = 0;
    if (const QString reason = detail::openRegularFile(file, path, size); !reason.isEmpty()) {
        const QFileInfo info(path);
        if (!info.exists())
            failOpen(path, info.isSymLink() ? QStringLiteral("リンク先のファイルが存在しません。")
                                            : QStringLiteral("ファイルが存在しません。"));
        if (info.isDir())
            failOpen(path, QStringLiteral("フォルダーです。"));
        failOpen(path, reason);
    }
    if (size > limit) {
        file.close();
        refuseTooLarge(path, size, limit, false);
    }
    return size;
}

qint64 readFully(QFile &file, const QString &path, char *data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        detail::clearReadError();
        const qint64 n = file.read(data + got, size - got);
        if (n < 0)
            failOpen(path, detail::reasonForReadError());
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

void writeFileSafely(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(storedSpelling(resolveLinks(path)));
    // A link to nothing could point anywhere, outside the program folder too: saving through
    // it would create a file there.
    if (QFileInfo(path).isSymLink() && !target.exists())
        failSave(path, QStringLiteral("リンク先のファイルが存在しません。"));
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        failSave(
            path,
            QStringLiteral("フォルダー \"%1\" が存在しません。").arg(shown(folder.filePath())));
    if (!folder.isDir())
        failSave(
            path,
            QStringLiteral("\"%1\" はフォルダーではありません。").arg(shown(folder.filePath())));
    if (const QString reason = detail::folderRefusesFiles(folder); !reason.isEmpty())
        failSave(path, reason);
    // Root may write anywhere, but a file the user has made read-only stays so.
    if (target.exists()) {
        if (!target.isFile())
            failSave(path, QStringLiteral("通常のファイルではありません。"));
        if (!(target.permissions() & detail::kAnyWrite))
            failSave(path, QStringLiteral("ファイルが読み取り専用です。"));
    }
    if (const QString reason = detail::replaceFileContents(target.filePath(), bytes, path);
        !reason.isEmpty())
        failSave(path, reason);
}

} // namespace platform
