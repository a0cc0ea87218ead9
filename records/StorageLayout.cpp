// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/StorageLayout.h"

#include "platform/FileSystem.h"
#include "platform/RawBytes.h"

#include <QFileInfo>

#include <algorithm>
#include <string>

namespace records {

namespace {

// Separators, the control characters (C0, DEL and C1, U+0080 to U+009F), and the characters a
// Windows file name cannot hold. Data folders move between Windows and other systems, so a name
// is refused everywhere when Windows could not hold its record file: a record file made here
// under such a name could not be copied to Windows, or would there name an alternate data
// stream (":") instead.
bool isForbidden(QChar c)
{
    static constexpr char16_t kWindowsReserved[] = u"<>:\"|?*";
    return c == u'/' || c == u'\\' || c.unicode() < 0x20 ||
           (c.unicode() >= 0x7F && c.unicode() <= 0x9F) ||
           std::char_traits<char16_t>::find(kWindowsReserved, 7, c.unicode());
}

// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (also with the superscript digits ¹ ² ³)
// name devices on Windows, alone or before any extension, in any case and with blanks after.
bool isWindowsDeviceName(const QString &name)
{
    const QString base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    QStringView stem = QStringView(base);
    while (stem.endsWith(u' '))
        stem.chop(1);
    for (const char16_t *device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
        if (stem.compare(device, Qt::CaseInsensitive) == 0)
            return true;
    }
    if (stem.size() != 4)
        return false;
    const QStringView prefix = stem.first(3);
    if (prefix.compare(u"COM", Qt::CaseInsensitive) != 0 &&
        prefix.compare(u"LPT", Qt::CaseInsensitive) != 0)
        return false;
    const char16_t digit = stem.at(3).unicode();
    return (digit >= u'0' && digit <= u'9') || digit == u'¹' || digit == u'²' || digit == u'³';
}

// The hidden lock file of the file of that name, beside it.
QString lockFileName(const QString &fileName)
{
    return QStringLiteral(".") + fileName + QStringLiteral(".lock");
}

// The record file of a name already found fit.
QString recordFileIn(const platform::ProgramPaths &paths, const QString &name)
{
    return paths.Dir + u'/' + name + kRecordFileSuffix;
}

} // namespace

platform::ProgramPaths programPaths()
{
    return platform::ProgramPaths::current(QString(kDataFolderName));
}

platform::ProgramPaths programPathsFor(const QString &programFile)
{
    return platform::ProgramPaths::forProgramFile(programFile, QString(kDataFolderName));
}

QString characterListPath(const platform::ProgramPaths &paths)
{
    return paths.ListDir + u'/' + kCharacterListName;
}

QString lockFileFor(const QString &path)
{
    const QFileInfo info(path);
    return info.absolutePath() + u'/' + lockFileName(info.fileName());
}

QString programLockFileName()
{
    return lockFileName(QString(kCharacterListName));
}

QString programLockFile(const QString &programFolder)
{
    return programFolder + u'/' + programLockFileName();
}

std::optional<QString> whyNotRecordName(const platform::ProgramPaths &paths, const QString &name)
{
    return whyNotRecordName(name, platform::FileNameRoom(paths.Dir));
}

std::optional<QString> whyNotRecordName(const QString &name, const platform::FileNameRoom &room)
{
    if (name.isEmpty())
        return QStringLiteral("キャラクター名が入力されていません");
    // A final dot or blank is dropped by Windows from many names it is given ("a." and "a"
    // are one name to it), so such a name is refused with the others; "." and ".." are too.
    // A byte of List.ls that no reading could show names no file either.
    if (name.endsWith(u'.') || name.endsWith(u' ') ||
        std::any_of(name.begin(), name.end(), isForbidden) || isWindowsDeviceName(name) ||
        platform::holdsRawBytes(name))
        return QStringLiteral("キャラクター名に使えない文字が含まれています");
    // Refused before anything is written: the first play would save, but every later save
    // needs a temporary name beside the file, which is longer still.
    if (!room.fits(name + kRecordFileSuffix))
        return QStringLiteral("キャラクター名が長すぎます");
    return std::nullopt;
}

QString recordFilePath(const platform::ProgramPaths &paths, const QString &name)
{
    if (const std::optional<QString> why = whyNotRecordName(paths, name))
        throw CharacterNameRefused(*why);
    return recordFileIn(paths, name);
}

std::optional<QString> recordFileOf(const platform::ProgramPaths &paths, const QString &name)
{
    return recordFileOf(paths, name, platform::FileNameRoom(paths.Dir));
}

std::optional<QString> recordFileOf(const platform::ProgramPaths &paths, const QString &name,
                                    const platform::FileNameRoom &room)
{
    if (whyNotRecordName(name, room))
        return std::nullopt;
    return recordFileIn(paths, name);
}

} // namespace records
