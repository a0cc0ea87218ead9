// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/TrendWindowsDoor.h"

#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cerrno>

namespace {

// Set before main by trends linked in, or as the module loads; never reset, as a module is
// never unloaded. Constant-initialised: a module linked in registers before this file's own
// dynamic initialisers would run.
constinit MakeTrendWindows registeredMake = nullptr;

} // namespace

void registerTrendWindows(MakeTrendWindows make)
{
    registeredMake = make;
}

QString trendModulePath()
{
#ifdef ZZC_TRENDS_MODULE
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZZC_TRENDS_MODULE));
#else
    return {};
#endif
}

#ifndef ZZC_TRENDS_MODULE
// Linked into the program: windows/TrendWindowsModule.cpp.
std::unique_ptr<TrendWindows> makeTrendWindows(QWidget *mainWindow);
#endif

std::unique_ptr<TrendWindows> loadTrendWindows(QWidget *mainWindow, const QString &modulePath)
{
#ifndef ZZC_TRENDS_MODULE
    Q_UNUSED(modulePath);
    return makeTrendWindows(mainWindow);
#else
    if (!registeredMake) {
        const QString file = QDir::toNativeSeparators(modulePath);
        const QString cannotLoad =
            QStringLiteral("推移グラフのモジュール \"%1\" を読み込めません。");
        // Where the file is missing, QLibrary would go on to other names and give the reason
        // of the last one it tried.
        if (!QFileInfo::exists(modulePath))
            throw platform::Failure(cannotLoad.arg(file) + platform::reasonForError(ENOENT));
        QLibrary module(modulePath);
        if (!module.load())
            throw platform::Failure(cannotLoad.arg(file) + module.errorString());
        // Loading it registered its windows, unless it is some other library.
        if (!registeredMake) {
            throw platform::Failure(
                cannotLoad.arg(file) +
                QStringLiteral("このプログラムの推移グラフのモジュールではありません。"));
        }
    }
    return registeredMake(mainWindow);
#endif
}
