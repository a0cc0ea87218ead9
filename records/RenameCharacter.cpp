// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming a character, and merging it into another one: CharacterBook::renameCharacter.
#include "records/CharacterBook.h"

#include "platform/FileSystem.h"
#include "platform/ProgramPaths.h"
#include "platform/SaveLock.h"
#include "platform/TextFile.h"
#include "records/CharacterListFile.h"
#include "records/FilesOnDisk.h"
#include "records/Journal.h"
#include "records/StorageLayout.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace records {

namespace {

// The entries that are the character, and whether there is any.
bool isListed(const QStringList &entries, const CharacterOnDisk &character)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&character](const QString &entry) { return character.isEntry(entry); });
}

// The list with every entry of one character replaced by one entry of the name, unless the
// list holds that name's character already.
CharacterListFile renamedList(CharacterListFile list, const CharacterOnDisk &from,
                              const CharacterOnDisk &to, const QString &newName)
{
    list.removeIf([&from](const QString &entry) { return from.isEntry(entry); });
    if (!isListed(list.entries(), to))
        list.append(newName);
    return list;
}

} // namespace

void CharacterBook::checkCharacter(const QString &name) const
{
    const platform::ProgramPaths paths = programPaths();
    const CharacterOnDisk character(paths, name);
    if (character.recordFile().isEmpty() &&
        !isListed(readCharacterList(characterListPath(paths)).entries(), character))
        throw CharacterNotFound(name + QStringLiteral(" はリストにありません"));
}

std::optional<QString> CharacterBook::renameCharacter(const QString &name, const QString &newName,
                                                      const std::function<bool()> &confirmMerge)
{
    const platform::ProgramPaths paths = programPaths();
    const QString newFile = recordFilePath(paths, newName); // refuses a name no file can have
    if (newName == name)
        return name;
    const QString listFile = characterListPath(paths);
    const CharacterListFile onDisk = readCharacterList(listFile);
    const CharacterOnDisk from(paths, name);
    const CharacterOnDisk to(paths, newName);
    if (from.recordFile().isEmpty() && !isListed(onDisk.entries(), from))
        throw CharacterNotFound(name + QStringLiteral(" はリストにありません"));

    const bool respelling = !from.recordFile().isEmpty() && from.recordFile() == to.recordFile();
    const bool merging =
        !respelling && (!to.recordFile().isEmpty() || isListed(onDisk.entries(), to));
    if (merging && !confirmMerge())
        return std::nullopt;

    // Which entries are whose is asked of the file system before any file changes name.
    const CharacterListFile renamed = renamedList(onDisk, from, to, newName);
    // The record files first: until the list is written, the old entries still lead to them.
    QString shownName = newName;
    if (merging) {
        // The other character keeps its spelling in the list.
        for (const QString &entry : onDisk.entries()) {
            if (to.isEntry(entry)) {
                shownName = entry;
                break;
            }
        }
        if (!from.recordFile().isEmpty())
            mergeRecords(from.recordFile(), to.recordFile().isEmpty() ? newFile : to.recordFile());
    } else if (!from.recordFile().isEmpty()) {
        moveRecords(from.recordFile(), newFile);
    }

    showList(renamed, Selection::Clear);
    turnSortingOn();
    try {
        m_list.saveToFile(listFile);
    } catch (const platform::Failure &) {
        // A renamed file whose new name is not listed would be lost to the user: it gets its old
        // name back. Merged lines are in a listed character's file already.
        if (!merging && !from.recordFile().isEmpty()) {
            try {
                moveRecords(newFile, from.recordFile());
            } catch (const platform::Failure &) {
            }
        }
        showList(onDisk, Selection::Clear);
        throw;
    }

    closeCharacter();
    return shownName;
}

void CharacterBook::openRenamed(const QString &name)
{
    const QString file = recordFile(name);
    if (platform::FileExists(file))
        openCharacter(name);
}

void CharacterBook::moveRecords(const QString &from, const QString &to)
{
    // A play another program saves meanwhile would bring the old name back as a file of its own.
    const platform::SaveLock lock(from, lockFileFor(from));
    const QString fromJournal = journalFileFor(from);
    const QString toJournal = journalFileFor(to);
    const platform::SaveLock journalLock(fromJournal, lockFileFor(fromJournal));
    // A journal left under the new name belongs to no record file; kept, its entries would be
    // taken for plays of the renamed character's equal lines.
    if (!sameFile(fromJournal, toJournal) && somethingAt(toJournal)) {
        if (platform::trashFile(toJournal) == platform::TrashResult::NoTrash)
            platform::deleteFileForGood(toJournal);
    }
    platform::renameFile(from, to);
    if (!somethingAt(fromJournal))
        return;
    try {
        platform::renameFile(fromJournal, toJournal);
    } catch (const platform::Failure &) {
        // The record file goes back to its journal, and the rename ends as not done.
        try {
            platform::renameFile(to, from);
        } catch (const platform::Failure &) {
        }
        throw;
    }
}

void CharacterBook::mergeRecords(const QString &from, const QString &into)
{
    // Both files as they are, while no other program saves a play into either.
    const platform::SaveLock intoLock(into, lockFileFor(into));
    const platform::SaveLock fromLock(from, lockFileFor(from));
    const QString intoJournal = journalFileFor(into);
    const QString fromJournal = journalFileFor(from);
    const platform::SaveLock intoJournalLock(intoJournal, lockFileFor(intoJournal));
    const platform::SaveLock fromJournalLock(fromJournal, lockFileFor(fromJournal));
    const bool existed = platform::FileExists(into);
    const std::optional<QByteArray> before =
        existed ? std::optional(platform::readFileBytes(into)) : std::nullopt;
    platform::LineList merged = readRecordLines(into);
    const platform::LineList moved = readRecordLines(from);
    if (!existed)
        merged.setEncoding(moved.encoding());
    // The journals as they are: one that cannot be read ends the merge before anything changed.
    const std::optional<QByteArray> journalBefore = readJournalBytes(intoJournal);
    const std::optional<QByteArray> movedJournal = readJournalBytes(fromJournal);
    const QByteArray mergedJournal = journalBytes(mergedEntries(
        recordLinesOf(merged), parseJournal(journalBefore.value_or(QByteArray())).entries,
        recordLinesOf(moved), parseJournal(movedJournal.value_or(QByteArray())).entries));
    // The lines of `from` as they are, after a line break that ends the last line of `into`.
    QString text = merged.text();
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += QStringLiteral("\r\n");
    merged.setText(text + moved.text());

    // Each step that fails gives the files before it their bytes back, so no play is in two
    // listed characters' files, nor an entry in two journals.
    const bool journalChanges = (journalBefore || movedJournal) && journalBefore != mergedJournal;
    const auto restoreJournal = [&] {
        try {
            if (!journalChanges)
                return;
            if (journalBefore)
                platform::writeFileSafely(intoJournal, *journalBefore);
            else
                platform::deleteFileForGood(intoJournal);
        } catch (const platform::Failure &) {
        }
    };
    if (journalChanges)
        platform::writeFileSafely(intoJournal, mergedJournal);
    try {
        merged.saveToFile(into);
    } catch (const platform::Failure &) {
        restoreJournal();
        throw;
    }

    // Only once its lines are in the other file does `from` go.
    try {
        if (platform::trashFile(from) == platform::TrashResult::NoTrash)
            platform::deleteFileForGood(from);
    } catch (const platform::Failure &) {
        try {
            if (before)
                platform::writeFileSafely(into, *before);
            else
                platform::deleteFileForGood(into);
        } catch (const platform::Failure &) {
        }
        restoreJournal();
        throw;
    }
    if (movedJournal)
        removeJournal(from, true);
    emit recordFileSaved(into);
}

} // namespace records
