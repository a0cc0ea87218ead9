// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "platform/ProgramPaths.h"
#include "records/ItemPayoff.h"
#include "records/LevelFigures.h"
#include "records/Period.h"
#include "records/PlayDates.h"
#include "records/SkillSummary.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace records {

// One character's figures per skill level, read from its record file by the summary's rules,
// as the trends read them: a line the summary would stop at is left out and counted.
struct CharacterFigures
{
    QString name;
    // Why the record file gave no figures, for the user: there is none, it cannot be read (the
    // reason), or the name cannot be a record file's name (the reason). Nothing when it was read.
    std::optional<QString> failure;
    qsizetype leftOut = 0;
    std::array<LevelFigures, kSkillLevels> levels; // by level 1 to 6; no plays, no figures
    // When asked for: what the items earn at each level, over the plays the period counts that
    // have a journal entry (a character without a journal has no rows). Nothing when not asked
    // or when the record file gave no figures. In 全期間 a journal that cannot be read leaves
    // the levels' figures as they are and the payoff out, payoffFailure saying why; in other
    // periods such a journal is the failure above, as the period needs it.
    std::optional<ItemPayoff> payoff;
    std::optional<QString> payoffFailure;

    bool hasPlays() const;
};

// The figures of record lines already read, every play counted.
CharacterFigures figuresOfLines(const QString &name, const platform::LineList &records);
// The same with each line's journal mark (marks[i] for line i, as playMarks gives them; missing
// for a play without an entry), and with itemPayoff what the items earn, in the same pass: the
// figures of both views come from one reading of the lines. In a period other than 全期間 only
// the plays whose mark's date lies inside it count; in 全期間 every play counts for the levels,
// and the plays with a mark for the payoff.
CharacterFigures figuresOfLines(const QString &name, const platform::LineList &records,
                                const Period &period, const std::vector<PlayMark> &marks,
                                bool itemPayoff);

// Reads the character's record file from the data folder. Never throws a platform::Failure:
// what goes wrong is told by the failure, and the reading of the next character goes on.
CharacterFigures readCharacterFigures(const platform::ProgramPaths &paths, const QString &name);

// Each name once, in the order given: names that share one record file (those that differ only
// in letter case, where the data folder's file system ignores it) stand for one character, by
// its first name.
QStringList distinctCharacters(const platform::ProgramPaths &paths, const QStringList &names);

// A character's record file, as a reading of many characters finds it: the data folder's file
// system asked once for all of them.
struct CharacterFile
{
    QString name;
    std::optional<QString> path; // nothing where the name can be no record file's
    QString refusal;             // why not, then
};

// The record files of the names, each name's in the order given; with distinct, each character
// once, as distinctCharacters has them. However many names, the data folder is listed once and
// its longest name asked once.
std::vector<CharacterFile> characterFiles(const platform::ProgramPaths &paths,
                                          const QStringList &names, bool distinct);

// Reads the character's record file, as readCharacterFigures does, and in a period other than
// 全期間 its journal too (全期間 counts every play, so it never needs one).
CharacterFigures readCharacterFigures(const CharacterFile &file,
                                      const Period &period = Period::all());

// Reads every character's record file into figures in the order of the files, on up to threads
// threads at once. After each character, done(count so far) is called, on the calling thread.
// When stop becomes true, reading ends after the characters at hand and the figures read so
// far, from the first on, come back. A record file of more than a few megabytes is read alone,
// so that reading side by side takes about the memory of reading one file after the other.
std::vector<CharacterFigures>
readAllCharacters(const std::vector<CharacterFile> &files, const std::atomic_bool &stop,
                  const std::function<void(qsizetype)> &done = {}, int threads = 1,
                  const Period &period = Period::all(), bool itemPayoff = false);

// Reads every character's record file, one after the other, into figures in the order of the
// names. After each character, done(count so far) is called, on the calling thread. When stop
// becomes true, reading ends after the character at hand and the figures read so far come back.
std::vector<CharacterFigures> readAllCharacters(const platform::ProgramPaths &paths,
                                                const QStringList &names,
                                                const std::atomic_bool &stop,
                                                const std::function<void(qsizetype)> &done = {});

// The characters a reading of all characters reads, and the folders it reads them from, as the
// program's folders are when it begins: the listed names, each character once when read. Taken
// without asking the file system, so that the window that reads them never waits for it. Their
// figures count the plays of the period, and with itemPayoff tell what the items earn.
struct CharactersToRead
{
    platform::ProgramPaths paths;
    QStringList listed;
    Period period = Period::all();
    bool itemPayoff = false;
};
CharactersToRead charactersToRead(const QStringList &listed);

// Reads each listed character once (distinctCharacters) on up to threads threads, as
// readAllCharacters does; done(count) counts the listed names dealt with, a name that stands for
// a character listed before it among them.
std::vector<CharacterFigures> readListedCharacters(const CharactersToRead &toRead,
                                                   const std::atomic_bool &stop,
                                                   const std::function<void(qsizetype)> &done,
                                                   int threads);

} // namespace records
