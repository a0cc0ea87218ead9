#pragma once

#include "platform/LineList.h"
#include "platform/ProgramPaths.h"
#include "records/SkillSummary.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AllCharactersWindow;
class OpenTrendWindows;
class QMenu;
class TForm10;
class TForm18;

namespace Ui {
class TForm17;
}

// The main window: the character list, the boxes of a play, the per-skill summary, and the
// record lines every flow shares. The item form and the record editor it opens are given to it
// at the program start; they reach the play and the record lines through the members below.
class TForm17 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm17(QWidget *parent = nullptr);
    ~TForm17() override;

    // The windows its buttons and menu entries open; both are set before the first event.
    void setItemForm(TForm18 *form) { m_itemForm = form; }
    void setRecordEditor(TForm10 *editor) { m_recordEditor = editor; }

    // The play as the user typed it: character name, score, coins earned, skill level.
    QString characterName() const;
    QString scoreText() const;
    QString coinText() const;
    QString skillText() const;

    // A play was saved to the character's record file from the record lines: the summary and
    // the list are brought up to date (a name the list lacks, such as one whose record file was
    // restored from the trash, is listed again) and the score and coin boxes are emptied for
    // the next play. The play is recorded whatever fails here, since recording it again would
    // double it: a failure is shown in the error box, and the rest still runs.
    void playSaved(const platform::ProgramPaths &paths);
    // The character's record file was rewritten from elsewhere: the record lines are read back
    // from it and the summary follows. Throws platform::Failure.
    void recordFileRewritten(const QString &recordFile);

    // Rebuilds the skill buckets and the twelve summary labels from the record lines.
    // Throws platform::ConversionFailure on a field that does not convert; buckets and labels
    // then stand as far as it got, and the labels it did not reach are empty.
    void refreshSkillSummary();

    // The record lines of the current character, never shown.
    platform::LineList Memo1;
    // The skill buckets of levels 1 to 6 (Memo2 to Memo7).
    records::SkillBuckets skillBuckets;
    records::SkillBucket &Memo2 = skillBuckets[0];
    records::SkillBucket &Memo3 = skillBuckets[1];
    records::SkillBucket &Memo4 = skillBuckets[2];
    records::SkillBucket &Memo5 = skillBuckets[3];
    records::SkillBucket &Memo6 = skillBuckets[4];
    records::SkillBucket &Memo7 = skillBuckets[5];

    // Worked out afresh by each handler that works with a file; empty until then.
    QString FileName;
    QString ListDir;
    QString Dir;

    QMenu *PopupMenu1 = nullptr;

    void FormCreate();
    void ListBox1Click();
    void Button1Click();
    void Button3Click();
    void N1Click();
    void N2Click();
#ifdef ZZC_HAVE_TRENDS
    // The trends window; a build without Qt Charts (the Windows one) has no such entry.
    void N3Click();
#endif
    // Every character's figures in a window of its own; needs no name.
    void N4Click();

    // Selects the character's entry in the list and shows the character as a click on the
    // entry does, the main window in front; a message when the list has no such entry.
    void selectCharacter(const QString &name);

signals:
    // A play was saved to this record file, or the record editor saved it.
    void recordFileSaved(const QString &recordFile);

private:
    platform::ProgramPaths rebuildPaths();
    void clearSkillBuckets();

    const std::unique_ptr<Ui::TForm17> m_ui;
    TForm18 *m_itemForm = nullptr;
    TForm10 *m_recordEditor = nullptr;
    QPointer<AllCharactersWindow> m_allCharacters; // while it is open
#ifdef ZZC_HAVE_TRENDS
    OpenTrendWindows *m_trendWindows = nullptr;
#endif
};
