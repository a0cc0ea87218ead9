// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/SkillChooser.h"

#include "windows/HalfWidthNumber.h"

#include <QCompleter>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

SkillChooser::SkillChooser(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    // Qt's combo box chooses an item by its own matching once editing ends (the focus leaves,
    // Enter); here the text decides as it changes, by one rule.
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
    // A change that came without a key: a paste by menu or middle click, a drop.
    applyEdit();
}

void SkillChooser::applyEdit()
{
    QLineEdit *edit = lineEdit();
    const QString typed = edit->text();
    const QString text = halfWidthNumber(typed);
    const int item = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item == currentIndex() && text == typed)
        return;
    // Changing the index rewrites the text; keep what the user sees, in its plain form, and
    // where the cursor is (the plain form has as many characters).
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = int(edit->selectedText().size());
    const QSignalBlocker blocker(edit);
    setCurrentIndex(item);
    if (edit->text() != text)
        edit->setText(text);
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}
