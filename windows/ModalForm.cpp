#include "ModalForm.h"

#include <QKeyEvent>

ModalForm::ModalForm(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void ModalForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc and press a default button on Enter; here the keys only do
    // what the focused control makes of them.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
