// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/RecordText.h"
#include "windows/ModalForm.h"

#include <memory>

namespace records {
class CharacterBook;
}

namespace Ui {
class TForm10;
}

class RecordTextBox;
class RecordTextEdit;

// The record editor: the record file of a character as plain text, saved back over the file
// through the character book or closed without saving.
class TForm10 : public ModalForm
{
    Q_OBJECT

public:
    TForm10(records::CharacterBook &book, QWidget *parent);
    ~TForm10() override;

    // Shows the character's record file, as read into text, until the editor is closed.
    void edit(const QString &name, const records::RecordText &text);

    // Replaces the text box's content by the text, and keeps what it says of its file.
    void setEditorText(const records::RecordText &text);

    // The text box, Memo1, made the first time it is asked for. Throws platform::Failure where
    // its module cannot be loaded.
    RecordTextEdit *textBox();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();
    void Button2Click();

    RecordTextBox &box();

    records::CharacterBook &m_book;
    const std::unique_ptr<Ui::TForm10> m_ui;
    std::unique_ptr<RecordTextBox> m_box; // a child, made by box()
    QString m_name;                       // whose record file the text is
    // The text last given or saved, and what it says of the file.
    records::RecordText m_text;
};
