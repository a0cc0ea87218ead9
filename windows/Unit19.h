#pragma once

#include "platform/LineList.h"
#include "windows/ModalForm.h"

#include <memory>

namespace records {
class CharacterBook;
}

namespace Ui {
class TForm10;
}

// The record editor: the record file of a character as plain text, saved back over the file
// through the character book or closed without saving.
class TForm10 : public ModalForm
{
    Q_OBJECT

public:
    TForm10(records::CharacterBook &book, QWidget *parent);
    ~TForm10() override;

    // Shows the character's record file, as read into text, until the editor is closed.
    void edit(const QString &name, const platform::LineList &text);

    // The text box's content with CR LF line breaks, in the encoding of the text last given.
    platform::LineList editorText() const;
    // Replaces the text box's content by these lines and remembers their encoding.
    void setEditorText(const platform::LineList &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();
    void Button2Click();

    records::CharacterBook &m_book;
    const std::unique_ptr<Ui::TForm10> m_ui;
    QString m_name; // whose record file the text is
    platform::TextEncoding m_encoding = platform::TextEncoding::Ansi;
    // What reading the record file gave when the editor was given its text, or gives since the
    // editor's last save wrote it: a file that reads as anything else was changed by another
    // program.
    platform::LineList m_loaded;
};
