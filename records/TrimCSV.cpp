#include "TrimCSV.h"

QStringView trimCSVView(QStringView S, int n)
{
    if (n <= 0)
        return {};
    // Walk the commas: field k starts after the (k-1)-th. A comma that is the last character
    // closes its field and opens no further one. A plain loop, because the fields are short
    // and this runs three times for every record line of the summary.
    const QChar *p = S.data();
    const qsizetype size = S.size();
    qsizetype start = 0;
    int field = 1;
    for (qsizetype i = 0; i < size; ++i) {
        if (p[i] != u',')
            continue;
        if (field == n)
            return S.sliced(start, i - start);
        if (i + 1 == size)
            return {};
        ++field;
        start = i + 1;
    }
    return field == n && start < size ? S.sliced(start) : QStringView();
}

QString trimCSV(const QString &S, int n)
{
    return trimCSVView(S, n).toString();
}
