// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QAbstractScrollArea;
class QWidget;
class RecordTextEdit;

// The record editor's text box as the editor reaches it (windows/RecordTextEdit.h). It is
// QScintilla's, which brings Qt PrintSupport along; on Linux it is a module of its own,
// zzc-editor.so beside the program, loaded the first time the editor is used, so that a start
// loads neither. On Windows it is part of the program.
class RecordTextBox
{
public:
    virtual ~RecordTextBox() = default;

    // The box itself, a child of the editor's window, which owns it.
    virtual QAbstractScrollArea *widget() const = 0;
    virtual RecordTextEdit *textEdit() const = 0;

    // What the editor asks of it: see RecordTextEdit.
    virtual void setFileText(const QString &text) = 0;
    virtual QString fileText() const = 0;
    virtual void markLine(qsizetype line) = 0;
};

// Makes a text box in the editor's window.
using MakeRecordTextBox = std::unique_ptr<RecordTextBox> (*)(QWidget *window);

// Makes one: the text box's own code, windows/RecordTextBoxModule.cpp, reached through
// loadRecordTextBox.
std::unique_ptr<RecordTextBox> makeRecordTextBox(QWidget *window);

// Called by the text box's code as it is loaded: a module when it is loaded, and a program or
// test that links it, before main.
void registerRecordTextBox(MakeRecordTextBox make);

// The module's file: in the program's own folder, never looked for elsewhere.
QString recordEditorModulePath();

// A text box in the editor's window: from the code the program holds, or else from the module
// at modulePath, loaded once. Throws platform::Failure naming the file and why it cannot be
// loaded; the rest of the program goes on without it.
std::unique_ptr<RecordTextBox>
loadRecordTextBox(QWidget *window, const QString &modulePath = recordEditorModulePath());
