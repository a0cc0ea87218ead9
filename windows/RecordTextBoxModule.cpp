// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's side of windows/RecordTextBoxDoor.h: QScintilla's box, made for the editor's
// window when the editor's code is loaded.

#include "windows/RecordTextBoxDoor.h"
#include "windows/RecordTextEdit.h"

namespace {

class ModuleRecordTextBox final : public RecordTextBox
{
public:
    // A child of the window: it goes with it.
    explicit ModuleRecordTextBox(QWidget *window) : m_box(new RecordTextEdit(window)) {}

    QAbstractScrollArea *widget() const override { return m_box; }
    RecordTextEdit *textEdit() const override { return m_box; }

    void setFileText(const QString &text) override { m_box->setFileText(text); }
    QString fileText() const override { return m_box->fileText(); }
    void markLine(qsizetype line) override { m_box->markLine(line); }

private:
    RecordTextEdit *m_box;
};

} // namespace

std::unique_ptr<RecordTextBox> makeRecordTextBox(QWidget *window)
{
    return std::make_unique<ModuleRecordTextBox>(window);
}

#ifdef ZZC_EDITOR_MODULE
// Loaded, the module tells the program its text box is here.
namespace {
const bool registered = (registerRecordTextBox(&makeRecordTextBox), true);
} // namespace
#endif
