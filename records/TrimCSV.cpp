// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/TrimCSV.h"

// Both lookups stop the shared field walk at field n; the view borrows S's characters, which must
// outlive it.
QStringView trimCSVView(QStringView S, int n)
{
    QStringView found;
    if (n <= 0)
        return found;
    forEachCSVField(S, [&](QStringView field, int k) {
        // For "a,b,c" and n = 2, "a" is passed over and "b" ends the walk.
        if (k < n)
            return true;
        found = field;
        return false;
    });
    return found;
}

QString trimCSV(const QString &S, int n)
{
    return trimCSVView(S, n).toString();
}
