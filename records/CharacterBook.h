// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Failure.h"
#include "platform/LineList.h"
#include "records/CharacterList.h"
#include "records/Journal.h"
#include "records/PlayRecord.h"
#include "records/RecordText.h"
#include "records/SkillSummary.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace records {

// A play as typed into the main window: character name, score, coins earned, skill level.
struct TypedPlay
{
    QString name;
    QString score;
    QString coins;
    QString level;
};

// What the windows work on: the character list, the record lines of the character last opened
// (the main window's hidden Memo1) with the skill buckets routed from them (Memo2 to Memo7), and
// every flow that reads or writes List.ls or a record file. The windows ask it and show what it
// reports through its signals; it knows no window, and asks the user through the functions a
// flow is given.
//
// Each flow works out the program's folders afresh. It throws platform::Failure (a
// CharacterNameRefused for a name no record file can have) and ends at the step that failed:
// what it did before stays done, and what changed has been reported.
class CharacterBook : public QObject
{
    Q_OBJECT

public:
    // What a list shown afresh does to the list's selection.
    enum class Selection
    {
        KeepName, // the name selected before stays selected, if the list still holds it
        Clear,
    };
    Q_ENUM(Selection)

    explicit CharacterBook(QObject *parent = nullptr);

    const CharacterList &list() const { return m_list; }
    const platform::LineList &recordLines() const { return m_recordLines; }
    const SkillBuckets &skillBuckets() const { return m_buckets; }
    // The record file of the named character.
    QString recordFile(const QString &name) const;

    // The program start: the list file's entries, put into order; nothing when there is none.
    void loadList();

    // A character chosen in the list: its record lines and their summary. The record lines
    // are emptied first, so a file that cannot be read leaves none.
    void openCharacter(const QString &name);
    // No character chosen: the record lines and buckets are emptied; the summary stays shown.
    void closeCharacter();

    // Recording a play, up to the item form, which chooseItems runs. A character without a
    // record file is listed first and List.ls written: the list as it is on disk now, so that
    // names another program added stay and a list that cannot be read is never written over,
    // with the name added once, since it may be listed already (typed into List.ls, or its
    // record file deleted). A first play not kept then takes the name off the list again: no
    // name stays listed without records. A character with records is recorded over only when
    // confirmOverwrite says so; its record lines are read from its file first.
    void startPlay(const QString &name, const std::function<bool()> &confirmOverwrite,
                   const std::function<void()> &chooseItems);
    // Appends the play, less the items used, to the character's record file as it is on disk
    // now: when another program has changed it since the record lines were read, they are read
    // again first. Another program saving the file at the same moment waits for this save, or
    // this one for it (platform::SaveLock); where it cannot be made to wait and puts its own
    // file in place of this one, the play is appended to that file again. Returns whether the
    // record file was there before. On a failed save the record
    // lines are as they were, so recording again records the play once; the score is checked
    // first (checkScore), and a new file is created by the save itself, so a failed save leaves
    // no empty file.
    bool recordPlay(const TypedPlay &play, const UsedItems &used);
    // Right after recordPlay saved a play: its entry in the journal beside the record file, with
    // the moment of the save and the items used (addPlayToJournal). A step of its own, as the
    // play is saved whatever becomes of its entry. Throws JournalFailure.
    void journalPlayed();
    // The steps after a play was recorded, each to be run whatever the other did: the play is
    // recorded whatever fails here, since recording it again would double it.
    //
    // The record file is reported saved and the summary rebuilt (refreshSkillSummary).
    void showPlayed(const QString &name);
    // The list is read afresh, put into order and given the name when it lacks it (a name whose
    // record file was restored from the trash, say), then written.
    void listPlayed(const QString &name);

    // Deletes the named character, whatever the list's selection: its record file, and its
    // journal with it, go to the trash, or for good once deleteForGood, given why no trash can
    // take it, says so, and every
    // entry of it leaves the list, which is read afresh from disk first so that a list that
    // cannot be read is never written over. A record file that can neither go to the trash nor
    // be deleted (a read-only file system, a file marked immutable) is never offered for
    // deleting: the failure says why, and the character stays. A name no record file can have
    // is only taken off the list, where another program put it; one that is not listed is
    // refused. Returns false when the user keeps the file.
    bool deleteCharacter(const QString &name,
                         const std::function<bool(const QString &)> &deleteForGood);

    // Gives the named character a new name: its record file and every entry of it in the list,
    // which is read afresh from disk first. A new name no record file can have is refused
    // (CharacterNameRefused), and so is a name that is neither listed nor has records. Where
    // the new name is another spelling of the same record file (FAT ignores letter case), the
    // file takes the new spelling. Where it is another character already (listed, or with a
    // record file), confirmMerge is asked first; Yes merges the two: the renamed character's
    // record lines follow the other's in the other's record file, written safely, before the
    // renamed one's file goes to the trash (or, where none can take it, is deleted: its lines
    // are in the other file), and its entries leave the list. A failure at any step undoes the
    // steps before it, so that every play stays in the record file of exactly one listed
    // character. Returns the name the character now has in the list; nothing when the user
    // keeps the two apart. Its record lines are emptied, for openRenamed to read.
    //
    // A character's journal of plays goes with its record file: renamed with it, and merged
    // into the other's journal, its entries after the other's.
    std::optional<QString> renameCharacter(const QString &name, const QString &newName,
                                           const std::function<bool()> &confirmMerge);
    // After a rename: the character's record lines and their summary, when it has records.
    void openRenamed(const QString &name);
    // Throws CharacterNotFound unless the name is listed or has a record file.
    void checkCharacter(const QString &name) const;

    // The named character's record file as text, read afresh.
    RecordText readRecordText(const QString &name) const;
    // Saves edited text (line breaks of any kind) over the character's record file, in the
    // encoding of the text it was edited from, never over what another program wrote since that
    // was read from the file or saved there. Returns the text as now saved, to be edited on.
    RecordText saveRecordText(const QString &name, const QString &edited, const RecordText &from);
    // Right after saveRecordText: the journal keeps the entries of the lines that stayed or
    // moved (carryJournalOverEdit). A step of its own, as the text is saved whatever becomes of
    // the journal. Throws JournalFailure.
    void journalEdited();
    // The character's record file was rewritten: it is reported saved, and the record lines are
    // read back from it and summed up again.
    void reloadRecordLines(const QString &name);

    // Rebuilds the skill buckets and the twelve summary texts from the record lines, which are
    // the named character's, and reports whose figures the texts now show. Throws
    // platform::ConversionFailure on a field that does not convert; buckets and texts then
    // stand as far as it got, and the texts it did not reach are empty.
    void refreshSkillSummary(const QString &name);

signals:
    // The list's entries were replaced.
    void listShown(const QStringList &entries, records::CharacterBook::Selection selection);
    // The same entries were put into order; equal ones kept their order.
    void listSorted(const QStringList &entries);
    void entryAdded(qsizetype row, const QString &name);
    void scoreTextChanged(int level, const QString &text); // level 1 to 6
    void coinTextChanged(int level, const QString &text);
    // The character whose figures the twelve summary texts show changed: the one of the last
    // summary, empty while every text is empty.
    void summaryNameChanged(const QString &name);
    // A play was saved to this record file, or edited text was.
    void recordFileSaved(const QString &file);
    void recordFileDeletedForGood();

private:
    void turnSortingOn();
    void showList(const CharacterListFile &fromDisk, Selection selection);
    void addEntry(const QString &name);
    void clearRecordLines();
    // The record file of `from` takes the name `to` (renameCharacter).
    static void moveRecords(const QString &from, const QString &to);
    // Appends the record lines of `from` to those of `into`, then removes `from` (renameCharacter).
    void mergeRecords(const QString &from, const QString &into);
    // Moves a deleted character's record file away; false when the user keeps it.
    bool removeRecordFile(const QString &file,
                          const std::function<bool(const QString &)> &deleteForGood);
    // The journal of a record file just removed follows it: into the trash, or for good.
    static void removeJournal(const QString &recordFile, bool toTrash);

    // What the journal is still to be told of the last save (journalPlayed, journalEdited).
    struct PlayToJournal
    {
        QString recordFile; // as the data folder spells it
        QStringList lines;  // the record file's, the play's the last
        PlayStamp stamp;
    };
    struct EditToJournal
    {
        QString recordFile;
        QStringList loaded;
        QStringList saved;
    };

    CharacterList m_list;
    std::optional<PlayToJournal> m_playToJournal;
    std::optional<EditToJournal> m_editToJournal;
    platform::LineList m_recordLines;
    SkillBuckets m_buckets;
    std::array<QString, 2 * kSkillLevels> m_summaryTexts; // score, coins, level by level
    QString m_summaryName;                                // as summaryNameChanged last reported it
};

} // namespace records
