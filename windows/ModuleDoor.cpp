// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ModuleDoor.h"

#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cerrno>

namespace {

QString cannotLoad(const QString &path, const char16_t *part)
{
    return QStringLiteral("%1のモジュール \"%2\" を読み込めません。")
        .arg(QString::fromUtf16(part), QDir::toNativeSeparators(path));
}

} // namespace

QString modulePath(const char *fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(fileName));
}

void openModule(const QString &path, const char16_t *part)
{
    // Where the file is missing, QLibrary would go on to other names and give the reason of the
    // last one it tried.
    if (!QFileInfo::exists(path))
        throw platform::Failure(cannotLoad(path, part) + platform::reasonForError(ENOENT));
    // QLibrary leaves it loaded: what it entered stays in use until the program ends.
    QLibrary module(path);
    if (!module.load())
        throw platform::Failure(cannotLoad(path, part) + module.errorString());
}

void refuseForeignModule(const QString &path, const char16_t *part)
{
    throw platform::Failure(cannotLoad(path, part) +
                            QStringLiteral("このプログラムの%1のモジュールではありません。")
                                .arg(QString::fromUtf16(part)));
}
