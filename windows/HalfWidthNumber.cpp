// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/HalfWidthNumber.h"

#include <QLineEdit>

// Swaps full-width digits, signs and points one for one, leaving other characters alone, and
// applies this to a line edit on each user edit.
QString halfWidthNumber(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'＋')
            c = u'+';
        else if (u == u'－' || u == u'−')
            c = u'-';
        else if (u == u'．')
            c = u'.';
    }
    return plain;
}

void keepHalfWidth(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString plain = halfWidthNumber(text);
        if (plain == text)
            return;
        // setText moves the cursor to the end, so its place is kept first; it emits no textEdited,
        // so nothing loops.
        const int cursor = edit->cursorPosition();
        edit->setText(plain);
        edit->setCursorPosition(cursor);
    });
}
