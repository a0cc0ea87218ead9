// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the tests run. The Windows build's tests run under Wine, which stands in for Windows
// except in a few places; a test that meets one skips, naming it.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/WindowsApi.h"
#endif

namespace TestPlatform {

inline bool runningUnderWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// Wine keeps a Windows file name as a Linux one, which holds 255 bytes, not 255 UTF-16 units:
// a name Windows takes may not fit there (with ".csv" and the safe save's ".XXXXXX").
inline bool nameBeyondWine(const QString &name)
{
    return runningUnderWine() && name.toUtf8().size() + 11 > 255;
}

constexpr char kWineHasNoRecycleBin[] =
    "Wine's shell cannot move a file to the Recycle Bin (IFileOperation::DeleteItem is a stub)";

// The question every delete asks first, naming the character.
inline QString deleteQuestion(const QString &name)
{
    return QStringLiteral("「") + name + QStringLiteral("」を削除しますか？");
}

// The question before a record file no trash takes is deleted for good, with the reason: on
// Linux where a file stands in the way of the home trash, under Wine always.
inline QString noTrashQuestion()
{
    return runningUnderWine()
               ? QStringLiteral("ごみ箱に移せません。このドライブにはごみ箱がないか、"
                                "ファイルが大きすぎます。完全に削除しますか？")
               : QStringLiteral("ごみ箱に移せません。ごみ箱のフォルダーを作れません。"
                                "完全に削除しますか？");
}

// What deleting a character shows when every question is answered Yes: the question naming
// it, and no more where the record file goes to the trash or there is none; under Wine, whose
// Recycle Bin takes nothing, then the question before the file is deleted for good and the
// message that it was.
inline QStringList deleteBoxes(const QString &name, bool withRecordFile = true)
{
    if (!withRecordFile || !runningUnderWine())
        return {deleteQuestion(name)};
    return {deleteQuestion(name), noTrashQuestion(), QStringLiteral("完全に削除しました")};
}

} // namespace TestPlatform
