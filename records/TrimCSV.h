// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The fields of a comma-separated text, by one rule shared by every reader of record lines:
// only the comma delimits (no quoting, no trimming), and a comma at the very end closes its
// field but opens no further one. The empty text has no fields.
//
// Calls visit(field, n) for field n = 1, 2, ... in order, until visit returns false or the
// fields run out. A plain loop, because it runs for every record line of the summary.
template <typename Visit> void forEachCSVField(QStringView S, Visit &&visit)
{
    const QChar *p = S.data();
    const qsizetype size = S.size();
    qsizetype start = 0;
    int n = 1;
    for (qsizetype i = 0; i < size; ++i) {
        if (p[i] != u',')
            continue;
        if (!visit(S.sliced(start, i - start), n) || i + 1 == size)
            return;
        ++n;
        start = i + 1;
    }
    if (start < size)
        visit(S.sliced(start), n);
}

// Field n (counted from 1) of a comma-separated text. A missing field, n of 0 or below and the
// empty text give the empty string. Never fails.
QString trimCSV(const QString &S, int n);

// The same without copying, for loops over many lines.
QStringView trimCSVView(QStringView S, int n);
