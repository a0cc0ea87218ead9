// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The boxes are for the windows alone: the records core and the rest of this layer report
// failures by throwing, and a window catches them and shows them.

#include <QString>

#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace platform {

enum class DialogKind
{
    Message,      // a plain message, one OK button
    Confirmation, // a question, Yes and Cancel, Yes the default
    Question,     // a question before something that cannot be undone, Yes and No, No the default
    Error,        // a failure, error icon, one OK button
    TextInput     // a line of text asked for, OK and Cancel
};

// The one place where the program talks to the user through a modal box. Tests install their
// own handler to answer and record the boxes; otherwise the real boxes are shown.
class DialogHandler
{
public:
    virtual ~DialogHandler() = default;
    // Returns true for Yes (only a confirmation and a question ask); the other kinds return
    // true.
    virtual bool show(DialogKind kind, const QString &text) = 0;
    // The text typed, from the text given; nothing for Cancel. The real box's answer unless a
    // handler gives its own.
    virtual std::optional<QString> askText(const QString &title, const QString &label,
                                           const QString &text);
};

// Shows a plain message and waits until the user closes it.
void showMessage(const QString &text);
// Asks a question; true only for Yes. Esc and the close button answer Cancel.
bool confirm(const QString &text);
// Asks before something that cannot be undone; true only for Yes. Enter, Esc and the close
// button answer No.
bool ask(const QString &text);
// Reports a failure in the standard error box.
void showError(const QString &text);
// Asks for one line of text in a box with the title, the label above its edit box, and the text
// to start from, selected; OK gives the text typed, Cancel, Esc and the close button nothing.
std::optional<QString> askText(const QString &title, const QString &label, const QString &text);

// Installs a handler (nullptr restores the real boxes). The caller keeps ownership.
void setDialogHandler(DialogHandler *handler);

// The real box for a kind, as the program shows it; exposed so tests can look at one.
std::unique_ptr<QMessageBox> createMessageBox(DialogKind kind, const QString &text,
                                              QWidget *parent = nullptr);

} // namespace platform
