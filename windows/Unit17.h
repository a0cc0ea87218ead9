#pragma once

#include "LineList.h"
#include "ProgramPaths.h"
#include "SkillSummary.h"

#include <QWidget>

#include <memory>

class QMenu;

namespace Ui {
class TForm17;
}

// The main window: the character list, the boxes of a play, the per-skill summary, and the
// record lines every flow shares. The item form and the record editor work on its controls
// directly, through Form17.
class TForm17 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm17(QWidget *parent = nullptr);
    ~TForm17() override;

    Ui::TForm17 *ui() const { return m_ui.get(); }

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

private:
    platform::ProgramPaths rebuildPaths();
    void clearSkillBuckets();

    const std::unique_ptr<Ui::TForm17> m_ui;
};

extern TForm17 *Form17;

// Rebuilds the skill buckets and the twelve summary labels of Form17 from its record lines.
// Throws platform::ConversionFailure on a field that does not convert; buckets and labels
// then stand as far as it got.
void refreshSkillSummary();
