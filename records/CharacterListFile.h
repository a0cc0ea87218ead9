#pragma once

#include "LineList.h"

#include <QString>
#include <QStringList>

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

} // namespace records
