// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/ModalForm.h"

#include "windows/ScreenFit.h"
#include "windows/TitleBarButtons.h"

#include <QKeyEvent>
#include <QPushButton>

ModalForm::ModalForm(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | kTitleBarButtons);
}

void ModalForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    screenfit::keepOnScreen(this);
}

void ModalForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc and press a default button on Enter; here the keys only do
    // what the focused control makes of them. The buttons are not auto-default, so none is
    // drawn as the default button; Enter on a focused button still presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button && button->isEnabled())
            button->click();
        else
            event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
