// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Failure.h"
#include "platform/LineList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The journal of a character's plays: what the program knows of each play beyond its record
// line, the moment it was saved and the paid items used. It lies beside the record file as
// data/<name>.plays, which nothing but this program reads (the record file stays as it has
// always been, byte for byte, for the programs that share it). One line per play the program
// recorded, UTF-8 without a byte-order mark, each ending in CR LF:
//
//     <date-time> TAB <items> TAB <record line>
//
// the local time of the record file's save as YYYY-MM-DDTHH:MM:SS±HH:MM, seven characters 0 or
// 1 for the item form's check boxes in order, and the record line exactly as it was written
// (the rest of the line, so a tab inside it stays part of it).
//
// The record file stays the truth: an entry says something only about the record line it
// belongs to (stampPlays), and a journal that cannot be read or written never keeps a play
// from being saved.
namespace records {

// What the journal knows of one play beyond its record line.
struct PlayStamp
{
    QDateTime savedAt; // local time of the record file's save, with its UTC offset
    std::array<bool, 7>
        items; // CheckBox1..CheckBox7 ticks (スコア, コイン, 経験値, タイム, ボム, 5→4, コンボ)

    friend bool operator==(const PlayStamp &a, const PlayStamp &b)
    {
        return a.items == b.items && a.savedAt == b.savedAt &&
               a.savedAt.offsetFromUtc() == b.savedAt.offsetFromUtc();
    }
};

struct JournalEntry
{
    PlayStamp stamp;
    QString recordLine; // the rest of the journal line, exactly

    friend bool operator==(const JournalEntry &, const JournalEntry &) = default;
};

// data/<name>.plays beside the record file, spelt as the record file is on disk.
QString journalFileFor(const QString &recordFile);

// Reads a journal (UTF-8, no mark, CR LF). A missing file gives no entries; a line that is not
// a journal line is skipped (counted); throws platform::FileFailure when the file cannot be read.
// A lone LF ending a line, and a byte-order mark in front, are taken as another editor leaves
// them.
struct JournalRead
{
    std::vector<JournalEntry> entries;
    qsizetype unreadableLines = 0;
};
JournalRead readJournal(const QString &journalFile);
// A journal's bytes as they are; nothing when there is none. Throws platform::FileFailure.
std::optional<QByteArray> readJournalBytes(const QString &journalFile);
// The same into bytes, using their room again; false when there is no journal (bytes then empty).
bool readJournalBytes(const QString &journalFile, QByteArray &bytes);
// The same from a journal's bytes.
JournalRead parseJournal(const QByteArray &bytes);

// The matching rule: entries in file order, each to the first record line after the previous
// entry's line whose text equals its recordLine. result.size() == recordLines.size();
// result[i] is record line i's stamp, or nullopt for a play without a date. An entry that finds
// no such line belongs to none and leaves the previous entry's line where it was.
std::vector<std::optional<PlayStamp>> stampPlays(const QStringList &recordLines,
                                                 const std::vector<JournalEntry> &entries);

// The journal entries that give the lines exactly these stamps, in the lines' order: what the
// program writes, so an entry that belongs to no line is dropped. Reading them back with
// stampPlays gives every stamp back, apart from stamps that move to an equal line before
// theirs that has none (equal lines are told apart by their order alone).
std::vector<JournalEntry> entriesFor(const QStringList &recordLines,
                                     const std::vector<std::optional<PlayStamp>> &stamps);

// YYYY-MM-DDTHH:MM:SS±HH:MM of the moment in the offset it carries.
QString journalDateTime(const QDateTime &savedAt);
// A journal's bytes: each entry as one line ending in CR LF.
QByteArray journalBytes(const std::vector<JournalEntry> &entries);

// The moment a save happens, in local time with its offset: the system's clock, or the one
// tests set. An empty function sets the system's clock back.
QDateTime journalNow();
void setJournalClock(std::function<QDateTime()> clock);

// How the record editor's save changed the lines: for each saved line, the loaded line it is
// (it stayed, or moved), or nullopt for an edited or typed line. Lines that stayed are found
// by their longest common run in order; a line taken out at one place and put in at another
// is the same line moved, first taken out to first put in.
std::vector<std::optional<qsizetype>> keptLines(const QStringList &loaded,
                                                const QStringList &saved);

// A journal that could not be read or written while the record file was saved: the play or the
// edit is saved all the same. The message names the journal file and the reason.
class JournalFailure : public platform::Failure
{
public:
    explicit JournalFailure(const platform::Failure &cause);
};

// The lines of a record file's text, as stampPlays takes them.
QStringList recordLinesOf(const platform::LineList &lines);

// After a play was saved as the last of recordLines (the record file as this save wrote it):
// the journal gets the entry of the play's line in the record file as it is now, and loses the
// entries that belong to none of its other lines, in one safe write. Another program saving the
// record file or writing the journal meanwhile waits for this write (both save locks). A journal is
// never made for a character without a record file. Throws JournalFailure; the journal then stays
// as it was.
void addPlayToJournal(const QString &recordFile, const QStringList &recordLines,
                      const PlayStamp &stamp);

// After the record editor saved `saved` over the loaded lines: lines that stayed or moved keep
// their entries, edited or typed ones have none. A journal that does not exist stays so. Throws
// JournalFailure; the journal then stays as it was.
void carryJournalOverEdit(const QString &recordFile, const QStringList &loaded,
                          const QStringList &saved);

// The entries of two characters merged into one record file, the lines of `into` followed by
// those of `from`: each keeps the entries of its own lines, the merged one's after the others.
std::vector<JournalEntry> mergedEntries(const QStringList &intoLines,
                                        const std::vector<JournalEntry> &intoEntries,
                                        const QStringList &fromLines,
                                        const std::vector<JournalEntry> &fromEntries);

} // namespace records
