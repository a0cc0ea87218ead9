#pragma once

#include <QComboBox>

// The skill level chooser: an editable combo box with auto-completion, whose chosen item means
// "a skill level is chosen". An item counts as chosen when it was picked from the list (mouse,
// wheel or arrow keys) or when typing, with auto-completion, made the text equal to it. Any
// other change of the text (a key that matches no item, deleting, pasting, undo) leaves no
// item chosen, whatever the text then reads, also once the focus leaves the box or Enter is
// pressed. A digit an input method commits counts as typed. Qt itself would keep the old index
// while the text is edited, and choose a matching item when editing ends; this class does
// neither.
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
    bool m_typing = false;
    bool m_edited = false;
};
