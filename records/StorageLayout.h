#pragma once

#include "platform/Failure.h"
#include "platform/ProgramPaths.h"

#include <QString>

namespace records {

// The character list file, List.ls in the program folder.
QString characterListPath(const platform::ProgramPaths &paths);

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

// The record file of a character: data/<name>.csv. This is the one place a name becomes a
// path, so it refuses, by throwing CharacterNameRefused, every name that would lead outside the
// data folder or name no ordinary file, here or on Windows: the empty name, names holding "/",
// "\", a control character (C0, DEL or C1) or one of < > : " | ? *, names ending in a dot or a
// blank (so "." and ".." too), the Windows device names (CON, NUL, COM1, LPT1...) alone or
// before an extension, and names too long for the data folder's file system to hold as a
// record file and as the temporary file of its safe save.
QString recordFilePath(const platform::ProgramPaths &paths, const QString &name);

} // namespace records
