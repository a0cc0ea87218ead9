// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "platform/ProgramPaths.h"
#include "records/LevelFigures.h"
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

    bool hasPlays() const;
};

// The figures of record lines already read.
CharacterFigures figuresOfLines(const QString &name, const platform::LineList &records);

// Reads the character's record file from the data folder. Never throws a platform::Failure:
// what goes wrong is told by the failure, and the reading of the next character goes on.
CharacterFigures readCharacterFigures(const platform::ProgramPaths &paths, const QString &name);

// Each name once, in the order given: names that share one record file (those that differ only
// in letter case, where the data folder's file system ignores it) stand for one character, by
// its first name.
QStringList distinctCharacters(const platform::ProgramPaths &paths, const QStringList &names);

// The characters a reading of all characters reads, and the folders it reads them from, as the
// program's folders are when it begins: the listed names, each character once.
struct CharactersToRead
{
    platform::ProgramPaths paths;
    QStringList names;
};
CharactersToRead charactersToRead(const QStringList &listed);

// Reads every character's record file, one after the other, into figures in the order of the
// names. After each character, done(count so far) is called, on the calling thread. When stop
// becomes true, reading ends after the character at hand and the figures read so far come back.
std::vector<CharacterFigures> readAllCharacters(const platform::ProgramPaths &paths,
                                                const QStringList &names,
                                                const std::atomic_bool &stop,
                                                const std::function<void(qsizetype)> &done = {});

} // namespace records
