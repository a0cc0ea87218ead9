// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Journal.h"

#include "platform/FileSystem.h"
#include "platform/RawBytes.h"
#include "platform/SaveLock.h"
#include "platform/TextFile.h"
#include "records/EntryLines.h"
#include "records/FilesOnDisk.h"
#include "records/JournalLine.h"
#include "records/StorageLayout.h"

#include <QFileInfo>
#include <QHash>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>

namespace records {

namespace {

std::mutex clockMutex;
std::function<QDateTime()> testClock;

std::optional<JournalEntry> parseLine(QByteArrayView line)
{
    const std::optional<journalline::Shape> shape = journalline::shapeOf(line);
    if (!shape)
        return std::nullopt;
    const std::optional<QDate> day = journalline::dayOf(line);
    if (!day)
        return std::nullopt;
    JournalEntry entry;
    entry.stamp.savedAt = QDateTime(*day, QTime(shape->hour, shape->minute, shape->second),
                                    Qt::OffsetFromUTC, shape->offsetSeconds);
    entry.stamp.items = shape->items;
    entry.recordLine = platform::decodeUtf8Raw(line.sliced(journalline::kRecordLineAt));
    return entry;
}

bool somethingAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The journal's bytes as they are; empty when there is no journal.
QByteArray journalBytesOnDisk(const QString &journalFile)
{
    if (!somethingAtPath(journalFile))
        return {};
    return platform::readFileBytes(journalFile);
}

// Each distinct text as a number, so that lines compare as numbers.
class LineIds
{
public:
    std::vector<int> idsOf(const QStringList &lines)
    {
        std::vector<int> ids;
        ids.reserve(lines.size());
        for (const QString &line : lines) {
            auto id = m_ids.constFind(line);
            if (id == m_ids.constEnd())
                id = m_ids.insert(line, int(m_ids.size()));
            ids.push_back(id.value());
        }
        return ids;
    }

private:
    QHash<QStringView, int> m_ids;
};

// The longest common run of two line lists, as the saved line each loaded line stays as.
class LineMatcher
{
public:
    LineMatcher(const std::vector<int> &a, const std::vector<int> &b, std::vector<qsizetype> &match)
        : m_a(a), m_b(b), m_match(match)
    {
    }

    void run(qsizetype aLo, qsizetype aHi, qsizetype bLo, qsizetype bHi)
    {
        while (aLo < aHi && bLo < bHi && m_a[aLo] == m_b[bLo])
            m_match[bLo++] = aLo++;
        while (aLo < aHi && bLo < bHi && m_a[aHi - 1] == m_b[bHi - 1])
            m_match[--bHi] = --aHi;
        if (aLo == aHi || bLo == bHi)
            return;
        if ((aHi - aLo) * (bHi - bLo) <= kLargestTable)
            table(aLo, aHi, bLo, bHi);
        else
            anchors(aLo, aHi, bLo, bHi);
    }

private:
    // Small enough for a table of every pair: 4M cells of 16 bits, where the shorter side has at
    // most 2048 lines.
    static constexpr qsizetype kLargestTable = qsizetype(1) << 22;

    void table(qsizetype aLo, qsizetype aHi, qsizetype bLo, qsizetype bHi)
    {
        const qsizetype n = aHi - aLo;
        const qsizetype m = bHi - bLo;
        // length(i, j): the longest common run of a[aLo + i..] and b[bLo + j..].
        std::vector<std::uint16_t> length((n + 1) * (m + 1), 0);
        const auto at = [m](qsizetype i, qsizetype j) { return i * (m + 1) + j; };
        for (qsizetype i = n - 1; i >= 0; --i) {
            for (qsizetype j = m - 1; j >= 0; --j) {
                length[at(i, j)] = m_a[aLo + i] == m_b[bLo + j]
                                       ? length[at(i + 1, j + 1)] + 1
                                       : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
            }
        }
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < n && j < m) {
            if (m_a[aLo + i] == m_b[bLo + j]) {
                m_match[bLo + j] = aLo + i;
                ++i;
                ++j;
            } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
                ++i;
            } else {
                ++j;
            }
        }
    }

    // Too large for a table: the lines found once on each side are the anchors, in the longest
    // run whose order both sides share, and the stretches between them are matched in turn.
    void anchors(qsizetype aLo, qsizetype aHi, qsizetype bLo, qsizetype bHi)
    {
        struct Seen
        {
            int inA = 0;
            int inB = 0;
            qsizetype at = -1; // in a
        };
        QHash<int, Seen> seen;
        for (qsizetype i = aLo; i < aHi; ++i) {
            Seen &s = seen[m_a[i]];
            ++s.inA;
            s.at = i;
        }
        for (qsizetype j = bLo; j < bHi; ++j)
            ++seen[m_b[j]].inB;
        // Unique pairs in b's order; the longest run of them rising in a (patience sorting).
        std::vector<std::pair<qsizetype, qsizetype>> pairs; // (a, b)
        for (qsizetype j = bLo; j < bHi; ++j) {
            const Seen &s = seen[m_b[j]];
            if (s.inA == 1 && s.inB == 1)
                pairs.emplace_back(s.at, j);
        }
        if (pairs.empty())
            return;
        std::vector<qsizetype> tops;                    // index into pairs, pile by pile
        std::vector<qsizetype> below(pairs.size(), -1); // the pair before it in the run
        for (qsizetype k = 0; k < qsizetype(pairs.size()); ++k) {
            const auto pile = std::lower_bound(
                tops.begin(), tops.end(), pairs[k].first,
                [&pairs](qsizetype top, qsizetype a) { return pairs[top].first < a; });
            if (pile != tops.begin())
                below[k] = *(pile - 1);
            if (pile == tops.end())
                tops.push_back(k);
            else
                *pile = k;
        }
        std::vector<std::pair<qsizetype, qsizetype>> chain;
        for (qsizetype k = tops.back(); k >= 0; k = below[k])
            chain.push_back(pairs[k]);
        std::reverse(chain.begin(), chain.end());
        for (const auto &[a, b] : chain) {
            run(aLo, a, bLo, b);
            m_match[b] = a;
            aLo = a + 1;
            bLo = b + 1;
        }
        run(aLo, aHi, bLo, bHi);
    }

    const std::vector<int> &m_a;
    const std::vector<int> &m_b;
    std::vector<qsizetype> &m_match; // per line of b, its line in a or -1
};

void writeJournal(const QString &journalFile, const QByteArray &before, const QByteArray &after)
{
    if (after != before)
        platform::writeFileSafely(journalFile, after);
}

} // namespace

QString journalFileFor(const QString &recordFile)
{
    QString base = recordFile;
    if (base.endsWith(kRecordFileSuffix, Qt::CaseInsensitive))
        base.chop(kRecordFileSuffix.size());
    return base + kJournalFileSuffix;
}

JournalRead parseJournal(const QByteArray &bytes)
{
    JournalRead read;
    journalline::forEachLine(bytes, [&read](QByteArrayView line) {
        if (std::optional<JournalEntry> entry = parseLine(line))
            read.entries.push_back(std::move(*entry));
        else
            ++read.unreadableLines;
    });
    return read;
}

std::optional<QByteArray> readJournalBytes(const QString &journalFile)
{
    QByteArray bytes;
    if (!readJournalBytes(journalFile, bytes))
        return std::nullopt;
    return bytes;
}

bool readJournalBytes(const QString &journalFile, QByteArray &bytes)
{
    bytes.resize(0);
    if (!somethingAtPath(journalFile))
        return false;
    platform::readFileBytes(journalFile, bytes);
    return true;
}

JournalRead readJournal(const QString &journalFile)
{
    return parseJournal(journalBytesOnDisk(journalFile));
}

std::vector<std::optional<PlayStamp>> stampPlays(const QStringList &recordLines,
                                                 const std::vector<JournalEntry> &entries)
{
    std::vector<std::optional<PlayStamp>> stamps(recordLines.size());
    LinePlaces<QStringView> places;
    qsizetype next = 0; // the first line the next entry may take
    for (const JournalEntry &entry : entries) {
        const qsizetype found = entryLine(
            next, recordLines.size(),
            [&](qsizetype i) { return recordLines[i] == entry.recordLine; },
            [&](qsizetype from) {
                if (places.isEmpty()) {
                    for (qsizetype i = 0; i < recordLines.size(); ++i)
                        places.add(recordLines[i], i);
                }
                return places.firstFrom(entry.recordLine, from);
            });
        if (found < 0)
            continue;
        stamps[found] = entry.stamp;
        next = found + 1;
    }
    return stamps;
}

std::vector<JournalEntry> entriesFor(const QStringList &recordLines,
                                     const std::vector<std::optional<PlayStamp>> &stamps)
{
    std::vector<JournalEntry> entries;
    for (qsizetype i = 0; i < recordLines.size() && i < qsizetype(stamps.size()); ++i) {
        if (stamps[i])
            entries.push_back({*stamps[i], recordLines[i]});
    }
    return entries;
}

QString journalDateTime(const QDateTime &savedAt)
{
    const QDate date = savedAt.date();
    const QTime time = savedAt.time();
    const int offset = savedAt.offsetFromUtc();
    const int offsetMinutes = std::abs(offset) / 60;
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3T%4:%5:%6%7%8:%9")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(two(date.month()), two(date.day()), two(time.hour()), two(time.minute()),
             two(time.second()), offset < 0 ? QStringLiteral("-") : QStringLiteral("+"),
             two(offsetMinutes / 60), two(offsetMinutes % 60));
}

QByteArray journalBytes(const std::vector<JournalEntry> &entries)
{
    QByteArray bytes;
    for (const JournalEntry &entry : entries) {
        bytes += journalDateTime(entry.stamp.savedAt).toLatin1();
        bytes += '\t';
        for (const bool item : entry.stamp.items)
            bytes += item ? '1' : '0';
        bytes += '\t';
        bytes += platform::encodeUtf8Raw(entry.recordLine);
        bytes += "\r\n";
    }
    return bytes;
}

QDateTime journalNow()
{
    {
        const std::lock_guard lock(clockMutex);
        if (testClock)
            return testClock();
    }
    return QDateTime::currentDateTime();
}

void setJournalClock(std::function<QDateTime()> clock)
{
    const std::lock_guard lock(clockMutex);
    testClock = std::move(clock);
}

std::vector<std::optional<qsizetype>> keptLines(const QStringList &loaded, const QStringList &saved)
{
    LineIds ids;
    const std::vector<int> a = ids.idsOf(loaded);
    const std::vector<int> b = ids.idsOf(saved);
    std::vector<qsizetype> match(b.size(), -1);
    LineMatcher(a, b, match).run(0, qsizetype(a.size()), 0, qsizetype(b.size()));

    // What is left on either side: a line taken out here and put in there is one line moved.
    std::vector<bool> stayed(a.size(), false);
    for (const qsizetype i : match) {
        if (i >= 0)
            stayed[i] = true;
    }
    QHash<int, std::deque<qsizetype>> takenOut;
    for (qsizetype i = 0; i < qsizetype(a.size()); ++i) {
        if (!stayed[i])
            takenOut[a[i]].push_back(i);
    }
    std::vector<std::optional<qsizetype>> kept(b.size());
    for (qsizetype j = 0; j < qsizetype(b.size()); ++j) {
        if (match[j] >= 0) {
            kept[j] = match[j];
            continue;
        }
        const auto lines = takenOut.find(b[j]);
        if (lines != takenOut.end() && !lines->empty()) {
            kept[j] = lines->front();
            lines->pop_front();
        }
    }
    return kept;
}

QStringList recordLinesOf(const platform::LineList &lines)
{
    QStringList result;
    result.reserve(lines.count());
    lines.forEachLine([&result](QStringView line, qsizetype) {
        result.append(line.toString());
        return true;
    });
    return result;
}

std::vector<JournalEntry> mergedEntries(const QStringList &intoLines,
                                        const std::vector<JournalEntry> &intoEntries,
                                        const QStringList &fromLines,
                                        const std::vector<JournalEntry> &fromEntries)
{
    std::vector<std::optional<PlayStamp>> stamps = stampPlays(intoLines, intoEntries);
    const std::vector<std::optional<PlayStamp>> moved = stampPlays(fromLines, fromEntries);
    stamps.insert(stamps.end(), moved.begin(), moved.end());
    return entriesFor(intoLines + fromLines, stamps);
}

JournalFailure::JournalFailure(const platform::Failure &cause)
    : Failure(QStringLiteral("記録は保存しましたが、プレイの日時と使用アイテムを記録できません"
                             "でした。%1")
                  .arg(cause.message()))
{
}

void addPlayToJournal(const QString &recordFile, const QStringList &recordLines,
                      const PlayStamp &stamp)
{
    if (recordLines.isEmpty() || !platform::FileExists(recordFile))
        return;
    const QString journalFile = journalFileFor(recordFile);
    try {
        // The record file is read while no other program saves it (on Windows a file open for
        // reading cannot be replaced), then the journal is written while no other program
        // writes it: the locks in the order every flow takes them.
        const platform::SaveLock recordLock(recordFile, lockFileFor(recordFile));
        const platform::SaveLock lock(journalFile, lockFileFor(journalFile));
        const QByteArray before = journalBytesOnDisk(journalFile);
        // The record file as it is now: another program may have recorded a play behind this
        // one and written its entry meanwhile, which must stay.
        const QStringList now = recordLinesOf(readRecordLines(recordFile));
        // This play's line: where it was saved or behind, as only plays are added meanwhile;
        // else the last of its text.
        const QString &line = recordLines.last();
        qsizetype at = now.indexOf(line, recordLines.size() - 1);
        if (at < 0)
            at = now.lastIndexOf(line);
        // The other lines take their entries without it, so that an entry of a line another
        // program took out never takes the new play's line for its own.
        QStringList others = now;
        if (at >= 0)
            others.removeAt(at);
        std::vector<std::optional<PlayStamp>> stamps =
            stampPlays(others, parseJournal(before).entries);
        if (at >= 0)
            stamps.insert(stamps.begin() + at, stamp);
        writeJournal(journalFile, before, journalBytes(entriesFor(now, stamps)));
    } catch (const platform::Failure &failure) {
        throw JournalFailure(failure);
    }
}

void carryJournalOverEdit(const QString &recordFile, const QStringList &loaded,
                          const QStringList &saved)
{
    if (!platform::FileExists(recordFile))
        return;
    const QString journalFile = journalFileFor(recordFile);
    try {
        if (!somethingAtPath(journalFile))
            return; // no line has an entry to keep
        const platform::SaveLock lock(journalFile, lockFileFor(journalFile));
        const QByteArray before = journalBytesOnDisk(journalFile);
        const std::vector<std::optional<PlayStamp>> loadedStamps =
            stampPlays(loaded, parseJournal(before).entries);
        const std::vector<std::optional<qsizetype>> kept = keptLines(loaded, saved);
        std::vector<std::optional<PlayStamp>> stamps(saved.size());
        for (qsizetype j = 0; j < saved.size(); ++j) {
            if (kept[j])
                stamps[j] = loadedStamps[*kept[j]];
        }
        writeJournal(journalFile, before, journalBytes(entriesFor(saved, stamps)));
    } catch (const platform::Failure &failure) {
        throw JournalFailure(failure);
    }
}

} // namespace records
