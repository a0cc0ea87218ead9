// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Dialogs.h"

#include "platform/ProgramPaths.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {

// Puts up the program's modal boxes, or hands the request to an installed handler instead.
// Messages, questions and errors go through show, which looks at the handler slot on each call and
// otherwise builds a box with createMessageBox and runs it until it closes; text input makes the
// same choice separately and runs a QInputDialog. The slot is one static pointer, null at first,
// returned by reference so that setDialogHandler can write it. It is neither locked nor owned
// here, so a handler must be uninstalled before it is destroyed.
DialogHandler *&installedHandler()
{
    static DialogHandler *handler = nullptr;
    return handler;
}

bool showReal(DialogKind kind, const QString &text)
{
    const std::unique_ptr<QMessageBox> box =
        createMessageBox(kind, text, QApplication::activeWindow());
    const bool asks = kind == DialogKind::Confirmation || kind == DialogKind::Question;
    // A Message box closes with Ok, which is not Yes, so !asks makes the result true; a
    // Confirmation closed with Cancel has asks set and gives false.
    return box->exec() == QMessageBox::Yes || !asks;
}

bool show(DialogKind kind, const QString &text)
{
    if (DialogHandler *handler = installedHandler())
        return handler->show(kind, text);
    return showReal(kind, text);
}

std::optional<QString> askTextReal(const QString &title, const QString &label, const QString &text)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    // Only a cancelled dialog gives nullopt: OK on an emptied field returns an empty string, which
    // callers can tell apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace

std::optional<QString> DialogHandler::askText(const QString &title, const QString &label,
                                              const QString &text)
{
    // Goes straight to the real box: the free askText would find this same handler installed and
    // call back here without end.
    return askTextReal(title, label, text);
}

std::unique_ptr<QMessageBox> createMessageBox(DialogKind kind, const QString &text, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setText(text);
    // Without this Qt guesses the format, and text that looks like HTML would lose its tags on
    // screen.
    box->setTextFormat(Qt::PlainText);
    switch (kind) {
    case DialogKind::Message:
        box->setWindowTitle(applicationTitle());
        box->setIcon(QMessageBox::NoIcon);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case DialogKind::Confirmation:
        box->setWindowTitle(QStringLiteral("確認"));
        box->setIcon(QMessageBox::Information);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case DialogKind::Question:
        box->setWindowTitle(QStringLiteral("確認"));
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
        break;
    case DialogKind::Error:
        box->setWindowTitle(applicationTitle());
        box->setIcon(QMessageBox::Critical);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case DialogKind::TextInput: // askText's own box
        box->setWindowTitle(applicationTitle());
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    return box;
}

void showMessage(const QString &text)
{
    show(DialogKind::Message, text);
}

bool confirm(const QString &text)
{
    return show(DialogKind::Confirmation, text);
}

bool ask(const QString &text)
{
    return show(DialogKind::Question, text);
}

void showError(const QString &text)
{
    show(DialogKind::Error, text);
}

std::optional<QString> askText(const QString &title, const QString &label, const QString &text)
{
    if (DialogHandler *handler = installedHandler())
        return handler->askText(title, label, text);
    return askTextReal(title, label, text);
}

void setDialogHandler(DialogHandler *handler)
{
    installedHandler() = handler;
}

} // namespace platform
