// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// A window shown modally over the main window, as a classic form: resizable with minimize and
// maximize buttons, no default or cancel button (Esc closes nothing), and every way of closing
// it only hides it, so its controls keep their state for the next showing.
class ModalForm : public QDialog
{
    Q_OBJECT

public:
    explicit ModalForm(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Placed as a dialog is, over its parent, and kept on the screen, frame and all.
    void showEvent(QShowEvent *event) override;
};
