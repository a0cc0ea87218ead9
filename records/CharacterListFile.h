#pragma once

#include "platform/LineList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The character list file, List.ls. Without a byte-order mark its bytes are the ANSI code page
// or UTF-8, and a few are valid text both ways: a code page 932 name such as 莉絵 is the valid
// UTF-8 of 今G. Such a list is read the way its records say: the reading more of whose names
// have record files in the data folder beside the list wins; when the files cannot tell (none
// of either, or as many), UTF-8 is taken, as for every other file. It is written back in the
// encoding it was read in.
namespace records {

// Whether the ANSI code page reading of a list is the one meant: more of its names than of the
// UTF-8 reading's have a record file in dataFolder.
bool ansiReadingMeant(const QString &dataFolder, const QStringList &asUtf8,
                      const QStringList &asAnsi);

// Reads List.ls. Throws platform::FileFailure naming the file when it cannot be read (also
// when it is missing).
platform::EntryList loadCharacterList(const QString &listFile);

// Writes List.ls in the list's encoding (see above); the list's encoding then says what was
// written. Throws platform::FileFailure; the old file stays.
void saveCharacterList(const QString &listFile, platform::EntryList &list);

// List.ls as it is now. A missing file is whenMissing: a list that vanished while the program
// runs (a sync tool, another program, a slip) is the list the program shows, not the empty
// list, or every other name would go from the file with the next write. Throws
// platform::FileFailure naming the file when it exists but cannot be read (also when it is a
// folder): the caller then writes nothing.
platform::EntryList readCharacterList(const QString &listFile,
                                      const platform::EntryList &whenMissing = {});

// List.ls as it stood, and its bytes (none when there was no file), so that a change can be
// taken back byte for byte.
struct CharacterListSnapshot
{
    platform::EntryList list;
    std::optional<QByteArray> bytes;
};

// Reads List.ls as it stands; a missing file is whenMissing (see readCharacterList), with no
// bytes. Throws platform::FileFailure when it exists but cannot be read.
CharacterListSnapshot snapshotCharacterList(const QString &listFile,
                                            const platform::EntryList &whenMissing = {});

// Takes a name off the list again that a flow added, writing `written`, to the list of
// `before`. When List.ls still holds what was written it gets back the bytes of before (or is
// removed, when there was no List.ls); when another program has changed it since, its change
// stays and one entry equal to the name goes; a List.ls gone meanwhile is written anew from
// `written` without the name. Returns the list as it now stands on disk.
// Throws platform::FileFailure; the file then stays as it was.
platform::EntryList unlistName(const QString &listFile, const CharacterListSnapshot &before,
                               const platform::EntryList &written, const QString &name);

} // namespace records
