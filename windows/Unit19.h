#pragma once

#include "platform/LineList.h"
#include "windows/ModalForm.h"

#include <memory>

class TForm17;

namespace Ui {
class TForm10;
}

// The record editor: the record file of the character named in the main window, as plain
// text, saved back over the file or closed without saving.
class TForm10 : public ModalForm
{
    Q_OBJECT

public:
    explicit TForm10(TForm17 &mainWindow);
    ~TForm10() override;

    // The text box's content with CR LF line breaks, in the encoding of the file last loaded
    // into it.
    platform::LineList editorText() const;
    // Replaces the text box's content by these lines and remembers their encoding.
    void setEditorText(const platform::LineList &text);

    void Button1Click();
    void Button2Click();

private:
    TForm17 &m_main;
    const std::unique_ptr<Ui::TForm10> m_ui;
    platform::TextEncoding m_encoding = platform::TextEncoding::Ansi;
    // What reading the record file gave when the editor was given its text, or gives since the
    // editor's last save wrote it: a file that reads as anything else was changed by another
    // program.
    platform::LineList m_loaded;
};
