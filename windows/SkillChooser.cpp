#include "windows/SkillChooser.h"

#include <QCompleter>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// A key that inserts its text, as opposed to editing keys and shortcuts.
bool insertsText(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste))
        return false;
    const Qt::KeyboardModifiers shortcutModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->modifiers() & shortcutModifiers)
        return false;
    const QString text = event->text();
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

SkillChooser::SkillChooser(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    // Qt's combo box chooses the item whose text the line reads once editing ends (the focus
    // leaves, Enter), which would turn "3x" and a Backspace, or a pasted "3", into level 3.
    // Here only typing with completion or a pick from the list chooses an item.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &SkillChooser::textEditedByUser);
}

void SkillChooser::showUnchosen(const QString &text)
{
    setCurrentIndex(-1);
    setEditText(text);
}

void SkillChooser::keyPressEvent(QKeyEvent *event)
{
    m_inKeyEvent = true;
    m_typing = insertsText(event);
    m_edited = false;
    QComboBox::keyPressEvent(event);
    m_inKeyEvent = false;
    // Decided once the key, and the completion it started, are done.
    if (m_edited)
        applyEdit();
}

void SkillChooser::inputMethodEvent(QInputMethodEvent *event)
{
    m_inKeyEvent = true;
    m_typing = !event->commitString().isEmpty();
    m_edited = false;
    QComboBox::inputMethodEvent(event);
    m_inKeyEvent = false;
    if (m_edited)
        applyEdit();
}

void SkillChooser::textEditedByUser()
{
    if (m_inKeyEvent) {
        m_edited = true;
        return;
    }
    // A change that came without a key (a middle-click paste, a drop) is never a choice.
    m_typing = false;
    applyEdit();
}

void SkillChooser::applyEdit()
{
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const int item = m_typing ? findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
    m_typing = false;
    if (item == currentIndex())
        return;
    // Changing the index rewrites the text; keep what the user sees and where the cursor is.
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    const QSignalBlocker blocker(edit);
    setCurrentIndex(item);
    if (edit->text() != text)
        edit->setText(text);
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}
