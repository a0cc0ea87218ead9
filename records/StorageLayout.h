// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Failure.h"
#include "platform/ProgramPaths.h"

#include <QLatin1String>
#include <QString>

#include <optional>

namespace platform {
class FileNameRoom;
}

// Where the program keeps what it stores. Every name a file of the program has on disk is named
// here, and only here: the platform below is given them.
namespace records {

// The data folder, within the program folder, holding one record file per character.
inline constexpr QLatin1String kDataFolderName("data");
// The character list file, in the program folder.
inline constexpr QLatin1String kCharacterListName("List.ls");
// A record file is the character's name followed by this.
inline constexpr QLatin1String kRecordFileSuffix(".csv");
// A record file's journal of plays (records/Journal.h) has its name with this instead.
inline constexpr QLatin1String kJournalFileSuffix(".plays");

// The program's folders, worked out afresh from where the program is now.
platform::ProgramPaths programPaths();
// The folders of a program file at that path.
platform::ProgramPaths programPathsFor(const QString &programFile);

// The character list file, List.ls in the program folder.
QString characterListPath(const platform::ProgramPaths &paths);

// The hidden lock file beside a file, ".<name>.lock": the lock a save of that file holds.
QString lockFileFor(const QString &path);
// The lock of the program folder that keeps a second program out: the lock file of List.ls.
QString programLockFileName();
QString programLockFile(const QString &programFolder);

// A character name that cannot be a record file's base name.
class CharacterNameRefused : public platform::Failure
{
public:
    using Failure::Failure;
};

// A name that is no character: it is neither listed nor has a record file.
class CharacterNotFound : public platform::Failure
{
public:
    using Failure::Failure;
};

// Why a character name cannot be a record file's base name, in a sentence for the user; nothing
// when it can. This is the one place that decides, so it refuses every name that would lead
// outside the data folder or name no ordinary file, here or on Windows: the empty name, names
// holding "/", "\", a control character (C0, DEL or C1) or one of < > : " | ? *, names ending in
// a dot or a blank (so "." and ".." too), the Windows device names (CON, NUL, COM1, LPT1...)
// alone or before an extension, and names too long for the data folder's file system to hold as
// a record file and as the temporary file of its safe save.
std::optional<QString> whyNotRecordName(const platform::ProgramPaths &paths, const QString &name);
// The same, with the data folder's longest name asked beforehand, for many names at once.
std::optional<QString> whyNotRecordName(const QString &name, const platform::FileNameRoom &room);

// The record file of a character: data/<name>.csv, the one place a name becomes a path. Throws
// CharacterNameRefused, saying why, for every name whyNotRecordName refuses.
QString recordFilePath(const platform::ProgramPaths &paths, const QString &name);
// The same record file, asked rather than demanded: nothing for a name that cannot have one.
std::optional<QString> recordFileOf(const platform::ProgramPaths &paths, const QString &name);
// The same, with the data folder's longest name asked beforehand.
std::optional<QString> recordFileOf(const platform::ProgramPaths &paths, const QString &name,
                                    const platform::FileNameRoom &room);

} // namespace records
