// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/AllCharacters.h"

#include "platform/Failure.h"
#include "records/FilesOnDisk.h"
#include "records/Journal.h"
#include "records/PlayDates.h"
#include "records/StorageLayout.h"

#include "platform/FileSystem.h"
#include "platform/StoredNames.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <system_error>
#include <thread>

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
            // Levels count from 1 and the array from 0, so level 6 goes to levels[5]. The index
            // relies on forEachPlay handing over no level outside that range.
            figures.levels[level - 1].add(score, coins);
        }).count;
    return figures;
}

CharacterFigures readCharacterFigures(const platform::ProgramPaths &paths, const QString &name)
{
    return readCharacterFigures(characterFiles(paths, {name}, false).front());
}

QStringList distinctCharacters(const platform::ProgramPaths &paths, const QStringList &names)
{
    QStringList distinct;
    for (const CharacterFile &file : characterFiles(paths, names, true))
        distinct.append(file.name);
    return distinct;
}

std::vector<CharacterFile> characterFiles(const platform::ProgramPaths &paths,
                                          const QStringList &names, bool distinct)
{
    const platform::FileNameRoom room(paths.Dir);
    const platform::StoredNames stored(paths.Dir);
    // The texts met so far, and the names the data folder keeps the record files of their
    // characters under: a name is a character met before when it is the same text, or leads to
    // the same stored file (CharacterOnDisk::isEntry).
    QSet<QString> texts;
    QSet<QString> storedNames;
    std::vector<CharacterFile> files;
    files.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        if (distinct && texts.contains(name))
            continue;
        CharacterFile file{name, std::nullopt, {}};
        if (const std::optional<QString> why = whyNotRecordName(name, room))
            file.refusal = *why;
        else
            file.path = recordFileOf(paths, name, room);
        if (distinct) {
            texts.insert(name);
            const QString storedName = file.path ? stored.of(name + kRecordFileSuffix) : QString();
            if (!storedName.isEmpty()) {
                if (storedNames.contains(storedName))
                    continue;
                storedNames.insert(storedName);
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

CharacterFigures figuresOfLines(const QString &name, const platform::LineList &records,
                                const Period &period, const std::vector<PlayMark> &marks,
                                bool itemPayoff)
{
    CharacterFigures figures;
    figures.name = name;
    const QString decimalPoint = QLocale().decimalPoint();
    ItemPayoff payoff;
    const PlayMark noMark;
    // Asked once, not at each of the plays.
    const bool everyPlay = period.isAll();
    const QDate from = period.from();
    const QDate to = period.to();
    figures.leftOut =
        forEachPlay(records, decimalPoint, [&](int level, double score, double coins, qsizetype i) {
            const PlayMark &mark = std::size_t(i) < marks.size() ? marks[std::size_t(i)] : noMark;
            if (!everyPlay && !(mark.stamped() && mark.date >= from && mark.date <= to))
                return;
            figures.levels[level - 1].add(score, coins);
            if (itemPayoff && mark.stamped())
                payoff[level - 1].add(coins, unsigned(mark.ticks));
        }).count;
    if (itemPayoff)
        figures.payoff = payoff;
    return figures;
}

namespace {

// Record files up to this size are read side by side, a larger one alone: a million plays make
// 16 MB.
constexpr qint64 kReadSideBySide = qint64(4) << 20;

// The room one reading thread reads journals into, one character after the other: used again
// for each, as fresh memory for every journal would cost as much as reading it. What a large
// journal took goes with it.
struct JournalRoom
{
    QByteArray bytes;
    std::vector<PlayMark> marks;

    void release()
    {
        if (bytes.capacity() > kReadSideBySide)
            bytes = QByteArray();
        if (marks.capacity() * sizeof(PlayMark) > std::size_t(kReadSideBySide))
            marks = std::vector<PlayMark>();
    }
};

CharacterFigures readFigures(const CharacterFile &file, const Period &period, bool itemPayoff,
                             JournalRoom &room)
{
    CharacterFigures figures;
    figures.name = file.name;
    if (!file.path) {
        figures.failure = file.refusal;
        return figures;
    }
    std::optional<platform::StepFailure> failure;
    try {
        failure = platform::runStep([&] {
            platform::LineList lines;
            lines.loadFromFile(*file.path);
            if (period.isAll() && !itemPayoff) {
                figures = figuresOfLines(file.name, lines);
                return;
            }
            bool journal = false;
            std::optional<QString> journalFailure;
            const QString journalFile = journalFileFor(*file.path);
            if (period.isAll()) {
                // 全期間 counts every play without the journal: one that cannot be read takes
                // only the payoff.
                if (const auto unread = platform::runStep(
                        [&] { journal = readJournalBytes(journalFile, room.bytes); }))
                    journalFailure = unread->message();
            } else {
                // A journal that cannot be read leaves this character without figures for the
                // period, its reason told, rather than showing its dated plays as none.
                journal = readJournalBytes(journalFile, room.bytes);
            }
            room.marks.clear();
            if (journal)
                playMarks(lines, room.bytes, room.marks);
            figures =
                figuresOfLines(file.name, lines, period, room.marks, itemPayoff && !journalFailure);
            figures.payoffFailure = journalFailure;
        });
    } catch (const std::bad_alloc &) {
        // A file near the size limit while memory is short: this character goes without.
        room = JournalRoom();
        figures = CharacterFigures();
        figures.name = file.name;
        figures.failure = QStringLiteral("記録ファイルを読み込むメモリが足りません");
        return figures;
    }
    room.release();
    // Told apart only once reading failed, so a file that is there costs nothing more.
    if (failure) {
        figures = CharacterFigures();
        figures.name = file.name;
        figures.failure = somethingAt(*file.path) ? failure->message()
                                                  : QStringLiteral("記録ファイルがありません");
    }
    return figures;
}

} // namespace

CharacterFigures readCharacterFigures(const CharacterFile &file, const Period &period)
{
    JournalRoom room;
    return readFigures(file, period, false, room);
}

namespace {

// What the reading threads share: the next character to read, and the figures in the order of
// the characters as each is read.
struct SharedReading
{
    explicit SharedReading(const std::vector<CharacterFile> &files)
        : files(files), figures(files.size()), read(files.size(), false)
    {
    }

    const std::vector<CharacterFile> &files;
    std::atomic<std::size_t> next{0};
    std::shared_mutex largeFile; // held alone while a large file is read, shared otherwise
    std::mutex mutex;            // guards what follows
    std::condition_variable changed;
    std::vector<CharacterFigures> figures;
    std::vector<bool> read;
    std::size_t finished = 0;
    int running = 0;
};

void readSideBySide(SharedReading &shared, const std::atomic_bool &stop, const Period &period,
                    bool itemPayoff)
{
    JournalRoom room;
    while (!stop.load(std::memory_order_relaxed)) {
        const std::size_t i = shared.next.fetch_add(1);
        if (i >= shared.files.size())
            break;
        const CharacterFile &file = shared.files[i];
        CharacterFigures figures;
        if (file.path && QFileInfo(*file.path).size() > kReadSideBySide) {
            const std::unique_lock alone(shared.largeFile);
            figures = readFigures(file, period, itemPayoff, room);
        } else {
            const std::shared_lock sideBySide(shared.largeFile);
            figures = readFigures(file, period, itemPayoff, room);
        }
        {
            const std::lock_guard lock(shared.mutex);
            shared.figures[i] = std::move(figures);
            shared.read[i] = true;
            ++shared.finished;
        }
        shared.changed.notify_one();
    }
    {
        const std::lock_guard lock(shared.mutex);
        --shared.running;
    }
    shared.changed.notify_one();
}

} // namespace

std::vector<CharacterFigures> readAllCharacters(const std::vector<CharacterFile> &files,
                                                const std::atomic_bool &stop,
                                                const std::function<void(qsizetype)> &done,
                                                int threads, const Period &period, bool itemPayoff)
{
    SharedReading shared(files);
    std::vector<std::thread> readers;
    threads = int(std::min(std::size_t(std::max(threads, 1)), files.size()));
    if (threads > 1) {
        shared.running = threads;
        for (int t = 0; t < threads; ++t) {
            try {
                readers.emplace_back(readSideBySide, std::ref(shared), std::cref(stop),
                                     std::cref(period), itemPayoff);
            } catch (const std::system_error &) {
                // No more threads to be had: those started read every file.
                const std::lock_guard lock(shared.mutex);
                shared.running -= threads - t;
                break;
            }
        }
    }
    if (readers.empty()) {
        std::vector<CharacterFigures> all;
        all.reserve(files.size());
        JournalRoom room;
        for (const CharacterFile &file : files) {
            if (stop.load(std::memory_order_relaxed))
                break;
            all.push_back(readFigures(file, period, itemPayoff, room));
            if (done)
                done(qsizetype(all.size()));
        }
        return all;
    }

    // This thread tells the progress while the others read.
    std::size_t reported = 0;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.changed.wait(lock,
                            [&] { return shared.finished != reported || shared.running == 0; });
        if (shared.finished == reported)
            break;
        reported = shared.finished;
        lock.unlock();
        if (done)
            done(qsizetype(reported));
        lock.lock();
    }
    lock.unlock();
    for (std::thread &reader : readers)
        reader.join();
    // Told to stop, the characters read from the first on.
    const auto unread = std::find(shared.read.begin(), shared.read.end(), false);
    shared.figures.resize(std::size_t(unread - shared.read.begin()));
    return std::move(shared.figures);
}

std::vector<CharacterFigures> readAllCharacters(const platform::ProgramPaths &paths,
                                                const QStringList &names,
                                                const std::atomic_bool &stop,
                                                const std::function<void(qsizetype)> &done)
{
    return readAllCharacters(characterFiles(paths, names, false), stop, done);
}

CharactersToRead charactersToRead(const QStringList &listed)
{
    return {programPaths(), listed};
}

std::vector<CharacterFigures> readListedCharacters(const CharactersToRead &toRead,
                                                   const std::atomic_bool &stop,
                                                   const std::function<void(qsizetype)> &done,
                                                   int threads)
{
    const std::vector<CharacterFile> files = characterFiles(toRead.paths, toRead.listed, true);
    const qsizetype merged = toRead.listed.size() - qsizetype(files.size());
    if (done)
        done(merged);
    return readAllCharacters(
        files, stop,
        [&](qsizetype count) {
            if (done)
                done(merged + count);
        },
        threads, toRead.period, toRead.itemPayoff);
}

} // namespace records
