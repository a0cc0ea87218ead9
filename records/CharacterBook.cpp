// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CharacterBook.h"

#include "platform/Convert.h"
#include "platform/FileSystem.h"
#include "platform/ProgramPaths.h"
#include "platform/SaveLock.h"
#include "records/CharacterListFile.h"
#include "records/FilesOnDisk.h"
#include "records/StorageLayout.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <tuple>
#include <utility>

namespace records {

namespace {

// A play saved over and over, each time replaced by another program's save that did not hold
// it, is given up on at last: the other program keeps saving, and would not stop for this one.
constexpr int kSaveAttempts = 5;

// The twelve summary texts, each kept and reported the moment it is set.
class SummaryTexts : public SummaryLabels
{
public:
    using Texts = std::array<QString, 2 * kSkillLevels>; // score, coins, level by level

    SummaryTexts(CharacterBook &book, Texts &kept) : m_book(book), m_kept(kept) {}

    void setScoreText(int level, const QString &text) override
    {
        m_kept[2 * (level - 1)] = text;
        emit m_book.scoreTextChanged(level, text);
    }
    void setCoinText(int level, const QString &text) override
    {
        m_kept[2 * (level - 1) + 1] = text;
        emit m_book.coinTextChanged(level, text);
    }

private:
    CharacterBook &m_book;
    Texts &m_kept;
};

// The record file under the name the data folder keeps it, where it is there: every spelling
// opens it on a disk that ignores letter case, but fusefat gives each spelling a node of its
// own, and a spelling looked up before a save (which replaces the file under the name it is
// kept under) reads the longer file with zeros past its old end. Read and saved under that one
// name, the file is always read as it was last written. A name no file can have is refused.
QString storedRecordFile(const platform::ProgramPaths &paths, const QString &name)
{
    const QString file = recordFilePath(paths, name);
    const QString stored = CharacterOnDisk(paths, name).recordFile();
    return stored.isEmpty() ? file : stored;
}

} // namespace

CharacterBook::CharacterBook(QObject *parent) : QObject(parent) {}

QString CharacterBook::recordFile(const QString &name) const
{
    return storedRecordFile(programPaths(), name);
}

void CharacterBook::loadList()
{
    const QString listFile = characterListPath(programPaths());
    if (!platform::FileExists(listFile))
        return;
    showList(CharacterListFile::read(listFile), Selection::KeepName);
    turnSortingOn();
}

void CharacterBook::openCharacter(const QString &name)
{
    const platform::ProgramPaths paths = programPaths();
    clearRecordLines();
    m_recordLines.loadFromFile(storedRecordFile(paths, name));
    refreshSkillSummary(name);
}

void CharacterBook::closeCharacter()
{
    clearRecordLines();
}

void CharacterBook::startPlay(const QString &name, const std::function<bool()> &confirmOverwrite,
                              const std::function<void()> &chooseItems)
{
    const platform::ProgramPaths paths = programPaths();
    const QString file = storedRecordFile(paths, name);
    if (platform::FileExists(file)) {
        if (!confirmOverwrite())
            return;
        m_recordLines.loadFromFile(file);
        chooseItems();
        return;
    }

    const QString listFile = characterListPath(paths);
    const CharacterListSnapshot before = snapshotCharacterList(listFile, m_list.shown());
    showList(before.list, Selection::KeepName);
    const bool listed = holdsName(paths, before.list.entries(), name);
    if (!listed)
        addEntry(name);
    turnSortingOn();
    CharacterListFile written;
    if (!listed)
        written = m_list.saveToFile(listFile);
    clearRecordLines();
    chooseItems();
    if (!listed && !platform::FileExists(file))
        showList(unlistName(listFile, before, written, name), Selection::KeepName);
}

bool CharacterBook::recordPlay(const TypedPlay &play, const UsedItems &used)
{
    // A score the summary could not read, or one whose comma would shift the fields, would
    // spoil the character's records for good.
    checkScore(play.score);
    const platform::ProgramPaths paths = programPaths();
    const std::int64_t coins = netCoins(platform::strToInt(play.coins), used);
    const QString line = recordLine(play.score, coins, play.level);
    const QString file = storedRecordFile(paths, play.name);

    // Another program saving this record file meanwhile waits, so that neither writes over
    // the other's play.
    const platform::SaveLock lock(file, lockFileFor(file));
    bool existed = false;
    for (int attempt = 1;; ++attempt) {
        const platform::LineList onDisk = readRecordLines(file);
        const bool exists = platform::FileExists(file);
        if (attempt == 1)
            existed = exists;
        // A new character's record lines are empty (and keep the encoding they had, as they
        // always have).
        if (exists ? !sameContent(onDisk, m_recordLines) : !m_recordLines.text().isEmpty())
            m_recordLines = onDisk;
        const platform::LineList before = m_recordLines;
        m_recordLines.append(line);
        const auto saveStarted = std::chrono::steady_clock::now();
        try {
            m_recordLines.saveToFile(file);
        } catch (const platform::Failure &) {
            m_recordLines = before;
            throw;
        }
        // Where the lock may not reach the other program (on a share whose locks stay with
        // each mount, a lock file this program did not make, or one a crash left that it took
        // over), its save may put a file without this play in place of this one: the play is
        // then added to that file. Where it does reach it, nothing can have taken this file's
        // place, and the check and its wait are left out.
        const QDateTime savedAt = journalNow();
        if (lock.keepsEveryProgramOut() || attempt == kSaveAttempts ||
            keepsSaved(file, m_recordLines, std::chrono::steady_clock::now() - saveStarted)) {
            // The journal keeps the seven ticks of the item form; a further item would need a
            // journal of its own format.
            static_assert(std::tuple_size_v<UsedItems> ==
                          std::tuple_size_v<decltype(PlayStamp::items)>);
            PlayStamp stamp{savedAt, {}};
            std::copy(used.begin(), used.end(), stamp.items.begin());
            // Spelt as the data folder keeps it, so that every spelling of the name on a disk
            // that ignores letter case has the one journal.
            const QString stored = CharacterOnDisk(paths, play.name).recordFile();
            m_playToJournal = PlayToJournal{stored.isEmpty() ? file : stored,
                                            recordLinesOf(m_recordLines), stamp};
            return existed;
        }
    }
}

void CharacterBook::journalPlayed()
{
    if (std::optional<PlayToJournal> play = std::exchange(m_playToJournal, std::nullopt))
        addPlayToJournal(play->recordFile, play->lines, play->stamp);
}

void CharacterBook::showPlayed(const QString &name)
{
    emit recordFileSaved(recordFile(name));
    refreshSkillSummary(name);
}

void CharacterBook::listPlayed(const QString &name)
{
    const platform::ProgramPaths paths = programPaths();
    const QString listFile = characterListPath(paths);
    const bool missing = !somethingAt(listFile);
    const CharacterListFile fromDisk = readCharacterList(listFile, m_list.shown());
    turnSortingOn();
    showList(fromDisk, Selection::KeepName);
    const bool listed = holdsName(paths, fromDisk.entries(), name);
    if (!listed)
        addEntry(name);
    if (!listed || missing)
        m_list.saveToFile(listFile);
}

bool CharacterBook::deleteCharacter(const QString &name,
                                    const std::function<bool(const QString &)> &deleteForGood)
{
    const platform::ProgramPaths paths = programPaths();
    // The list as it is on disk now, read before anything changes.
    const QString listFile = characterListPath(paths);
    CharacterListFile onDisk = readCharacterList(listFile, m_list.shown());
    const CharacterOnDisk character(paths, name);
    const qsizetype entries =
        onDisk.removeIf([&character](const QString &entry) { return character.isEntry(entry); });
    // A name no record file can have is refused unless it was listed.
    if (const std::optional<QString> why = whyNotRecordName(paths, name); why && entries == 0)
        throw CharacterNameRefused(*why);
    if (!removeRecordFile(character.recordFile(), deleteForGood))
        return false;
    showList(onDisk, Selection::Clear);
    m_list.saveToFile(listFile);
    turnSortingOn();
    return true;
}

RecordText CharacterBook::readRecordText(const QString &name) const
{
    platform::LineList read;
    read.loadFromFile(recordFile(name));
    const platform::TextEncoding encoding = read.encoding();
    return RecordText(encoding, std::move(read));
}

RecordText CharacterBook::saveRecordText(const QString &name, const QString &edited,
                                         const RecordText &from)
{
    platform::LineList text;
    text.setText(edited);
    text.setEncoding(from.m_encoding);
    // The lines the file keeps the bytes of, which an unedited line is written as.
    text.setKeptLines(from.m_read.keptLines());
    const QString file = recordFile(name);
    const platform::SaveLock lock(file, lockFileFor(file));
    checkUnchangedSince(file, from.m_read);
    m_editToJournal.reset();
    text.saveToFile(file);
    // Spelt as the data folder keeps it once saved, also where the file was written anew.
    m_editToJournal =
        EditToJournal{recordFile(name), recordLinesOf(from.m_read), recordLinesOf(text)};
    // Written in the encoding the save chose, which need not be the one the bytes read as.
    return RecordText(text.encoding(), asReadBack(text));
}

void CharacterBook::journalEdited()
{
    if (std::optional<EditToJournal> edit = std::exchange(m_editToJournal, std::nullopt))
        carryJournalOverEdit(edit->recordFile, edit->loaded, edit->saved);
}

void CharacterBook::reloadRecordLines(const QString &name)
{
    const QString file = recordFile(name);
    emit recordFileSaved(file);
    m_recordLines.loadFromFile(file);
    refreshSkillSummary(name);
}

void CharacterBook::refreshSkillSummary(const QString &name)
{
    SummaryTexts texts(*this, m_summaryTexts);
    // Whose figures the texts show, also when the summary stops on a line: the texts it set
    // before are this character's, and the rest are empty.
    const auto reportName = [this, &name] {
        const bool shown = std::any_of(m_summaryTexts.begin(), m_summaryTexts.end(),
                                       [](const QString &text) { return !text.isEmpty(); });
        const QString shownName = shown ? name : QString();
        if (shownName == m_summaryName)
            return;
        m_summaryName = shownName;
        emit summaryNameChanged(m_summaryName);
    };
    try {
        records::refreshSkillSummary(m_recordLines, m_buckets, texts);
    } catch (const platform::Failure &) {
        reportName();
        throw;
    }
    reportName();
}

void CharacterBook::turnSortingOn()
{
    // Makes repeated calls harmless: listSorted is emitted only when sorting is switched on, not
    // each time an action asks for it.
    if (m_list.isSorted())
        return;
    m_list.turnSortingOn();
    emit listSorted(m_list.entries());
}

void CharacterBook::showList(const CharacterListFile &fromDisk, Selection selection)
{
    m_list.showList(fromDisk);
    emit listShown(m_list.entries(), selection);
}

void CharacterBook::addEntry(const QString &name)
{
    // The row comes from m_list, so a listener can insert the name at the same place.
    const qsizetype row = m_list.addEntry(name);
    emit entryAdded(row, name);
}

void CharacterBook::clearRecordLines()
{
    // Lines and buckets are emptied together, as the buckets are sums over the lines. No signal is
    // emitted, so texts already shown stay until the next summary.
    m_recordLines.clear();
    for (SkillBucket &bucket : m_buckets)
        bucket.clear();
}

bool CharacterBook::removeRecordFile(const QString &file,
                                     const std::function<bool(const QString &)> &deleteForGood)
{
    QString whyNoTrash;
    if (file.isEmpty())
        return true;
    if (platform::trashFile(file, &whyNoTrash) != platform::TrashResult::NoTrash) {
        removeJournal(file, true);
        return true;
    }
    // Offering to delete for good a file that cannot be deleted either would only fail next.
    if (const QString reason = platform::whyNotRemovable(file); !reason.isEmpty())
        throw platform::FileFailure(
            QStringLiteral("ファイル \"%1\" をごみ箱に移すことも削除することもできません。%2"
                           "キャラクターはリストに残しました。")
                .arg(QDir::toNativeSeparators(file), reason));
    if (!deleteForGood(whyNoTrash))
        return false;
    platform::deleteFileForGood(file);
    removeJournal(file, false);
    emit recordFileDeletedForGood();
    return true;
}

void CharacterBook::removeJournal(const QString &recordFile, bool toTrash)
{
    // Once its record file is gone, a journal says nothing: where it cannot follow the record
    // file into the trash it is deleted, and where it cannot be deleted either it stays, to be
    // emptied by the first play recorded under the name again (its entries have no lines).
    const QString journal = journalFileFor(recordFile);
    if (!platform::FileExists(journal))
        return;
    try {
        if (!toTrash || platform::trashFile(journal) == platform::TrashResult::NoTrash)
            platform::deleteFileForGood(journal);
    } catch (const platform::Failure &) {
    }
}

} // namespace records
