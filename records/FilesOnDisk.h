#pragma once

#include "LineList.h"

#include <QString>
#include <QStringList>

// The character list and the record files as they stand on disk at the moment a flow writes
// them. Another program (a sync tool, a restored backup, a text editor) may have changed them
// since the program read them; a flow writes what is on disk with its own change, never its
// older copy over the other program's work. A change is told by content, as a restored backup
// can carry an older time stamp.
namespace records {

// List.ls as it is now, read the way its records say (CharacterListFile.h); a missing file is
// an empty list. Throws platform::FileFailure naming
// the file when it exists but cannot be read (also when it is a folder): the caller then
// writes nothing.
platform::EntryList readCharacterList(const QString &listFile);

// Whether the entries hold the name, compared as the file system compares file names (letter
// case counts, except on Windows), since such names share one record file.
bool holdsName(const QStringList &entries, const QString &name);

// The record file's lines as they are now; none when the file does not exist. Throws
// platform::FileFailure when it exists but cannot be read.
platform::LineList readRecordLines(const QString &recordFile);

// Whether the two hold the same text in the same encoding, so that writing one writes the
// other's bytes.
bool sameContent(const platform::LineList &a, const platform::LineList &b);

// Throws platform::FileFailure naming the file when it no longer holds what was loaded from it
// (another program changed it), or cannot be read to tell. A file deleted meanwhile passes.
void checkUnchangedSince(const QString &recordFile, const platform::LineList &loaded);

} // namespace records
