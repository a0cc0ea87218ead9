// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/AllCharacters.h"

#include "platform/Failure.h"
#include "records/FilesOnDisk.h"
#include "records/StorageLayout.h"

#include <QLocale>

#include <algorithm>
#include <new>

namespace records {

bool CharacterFigures::hasPlays() const
{
    return std::any_of(levels.begin(), levels.end(),
                       [](const LevelFigures &level) { return level.plays() > 0; });
}

CharacterFigures figuresOfLines(const QString &name, const platform::LineList &records)
{
    CharacterFigures figures;
    figures.name = name;
    const QString decimalPoint = QLocale().decimalPoint();
    figures.leftOut =
        forEachPlay(records, decimalPoint, [&](int level, double score, double coins, qsizetype) {
            figures.levels[level - 1].add(score, coins);
        }).count;
    return figures;
}

CharacterFigures readCharacterFigures(const platform::ProgramPaths &paths, const QString &name)
{
    CharacterFigures figures;
    figures.name = name;
    const std::optional<QString> path = recordFileOf(paths, name);
    if (!path) {
        figures.failure = whyNotRecordName(paths, name);
        return figures;
    }
    std::optional<platform::StepFailure> failure;
    try {
        failure = platform::runStep([&] {
            platform::LineList lines;
            lines.loadFromFile(*path);
            figures = figuresOfLines(name, lines);
        });
    } catch (const std::bad_alloc &) {
        // A file near the size limit while memory is short: this character goes without.
        figures.failure = QStringLiteral("記録ファイルを読み込むメモリが足りません");
        return figures;
    }
    // Told apart only once reading failed, so a file that is there costs nothing more.
    if (failure)
        figures.failure =
            somethingAt(*path) ? failure->message() : QStringLiteral("記録ファイルがありません");
    return figures;
}

QStringList distinctCharacters(const platform::ProgramPaths &paths, const QStringList &names)
{
    QStringList distinct;
    distinct.reserve(names.size());
    for (const QString &name : names) {
        if (!holdsName(paths, distinct, name))
            distinct.append(name);
    }
    return distinct;
}

CharactersToRead charactersToRead(const QStringList &listed)
{
    CharactersToRead toRead;
    toRead.paths = programPaths();
    toRead.names = distinctCharacters(toRead.paths, listed);
    return toRead;
}

std::vector<CharacterFigures> readAllCharacters(const platform::ProgramPaths &paths,
                                                const QStringList &names,
                                                const std::atomic_bool &stop,
                                                const std::function<void(qsizetype)> &done)
{
    std::vector<CharacterFigures> all;
    all.reserve(names.size());
    for (const QString &name : names) {
        if (stop.load(std::memory_order_relaxed))
            break;
        all.push_back(readCharacterFigures(paths, name));
        if (done)
            done(qsizetype(all.size()));
    }
    return all;
}

} // namespace records
