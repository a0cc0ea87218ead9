// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// The skill level chooser: an editable combo box with auto-completion, whose chosen item means
// "a skill level is chosen". Its text decides: whenever the user changes it (typing, an input
// method, pasting, deleting, undo), full-width digits and signs become plain ones, as in the
// score and coin boxes, and the item the text then reads exactly as is chosen, or none when it
// reads as no item ("4" and "４" choose level 4, "34" and "スキル3" choose none). A pick from
// the list chooses its item. Qt itself would keep the old index while the text is edited, and
// choose an item by its own matching once editing ends; this class does neither.
class SkillChooser : public QComboBox
{
    Q_OBJECT

public:
    explicit SkillChooser(QWidget *parent = nullptr);

    // Shows the text with no item chosen, as at start.
    void showUnchosen(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void textEditedByUser();
    void applyEdit();

    bool m_inKeyEvent = false;
    bool m_edited = false;
};
