// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "platform/ProgramPaths.h"
#include "platform/StoredNames.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// The record files as they stand on disk at the moment a flow writes them, and the characters
// they are. Another program (a sync tool, a restored backup, a text editor) may have changed
// them since the program read them; a flow writes what is on disk with its own change, never
// its older copy over the other program's work. A change is told by content, as a restored
// backup can carry an older time stamp. (The character list as it stands: CharacterListFile.h.)
namespace records {

// A character as the data folder knows it. One character is one record file: where the data
// folder's file system takes two spellings for one file (FAT, exFAT and NTFS ignore letter case,
// so "alpha.csv" and "Alpha.csv" are one file there), the two names are one character, whatever
// the system's own rule for names. The file system is asked; without a record file to ask about,
// only the same text is the same character.
class CharacterOnDisk
{
public:
    // The name may be one no record file can have: it then names no file.
    CharacterOnDisk(const platform::ProgramPaths &paths, QString name);

    // The record file the name leads to, under the name the data folder keeps it ("alpha.csv"
    // for the name "Alpha" on FAT); empty when there is none.
    const QString &recordFile() const { return m_recordFile; }
    // Whether a list entry is this character: the same text, or an entry whose record file is
    // this character's record file.
    bool isEntry(const QString &entry) const;

private:
    platform::ProgramPaths m_paths;
    QString m_name;
    QString m_storedName; // of the record file, empty when there is none
    QString m_recordFile;
    std::unique_ptr<platform::StoredNames> m_stored;
};

// Whether anything is at the path, also a folder or a link to nothing: such a thing is read,
// and refused when it is no file, so that only a file that is not there counts as missing.
bool somethingAt(const QString &path);

// Whether the entries hold the character of that name (CharacterOnDisk::isEntry).
bool holdsName(const platform::ProgramPaths &paths, const QStringList &entries,
               const QString &name);

// Whether the two paths lead to one file: the same path, or two spellings the file system takes
// for one stored file ("Alpha.csv" and "alpha.csv" on FAT).
bool sameFile(const QString &a, const QString &b);

// The record file's lines as they are now; none when the file does not exist. Throws
// platform::FileFailure when it exists but cannot be read.
platform::LineList readRecordLines(const QString &recordFile);

// Whether the two hold the same text in the same encoding with the same kept lines, so that
// writing one writes the other's bytes.
bool sameContent(const platform::LineList &a, const platform::LineList &b);

// What reading the record file gives right after it was saved from these lines: the bytes they
// were written as, decoded as a read decodes them. The encoding read can differ from the one
// written: UTF-8 without a mark whose text is plain ASCII reads as the ANSI code page.
platform::LineList asReadBack(const platform::LineList &saved);

// Whether the record file just saved from these lines, in a save that took saveTook, still
// holds them once any save another program had begun before it has ended: asked where the save
// lock may not keep the other program waiting. It waits about as long as such a save takes;
// the file still the one this save put in place, or one that begins with these lines (another
// program added its own behind them), holds them. A file gone (a delete) or unreadable counts
// as holding them: the save did happen, and writing it again could only double it. The file is
// read only when another has taken its place, as a share may hand back an older copy of a file
// it has just renamed.
bool keepsSaved(const QString &recordFile, const platform::LineList &saved,
                std::chrono::steady_clock::duration saveTook);

// Throws platform::FileFailure naming the file when it no longer holds what was loaded from it
// (another program changed it), or cannot be read to tell. A file deleted meanwhile passes.
void checkUnchangedSince(const QString &recordFile, const platform::LineList &loaded);

} // namespace records
