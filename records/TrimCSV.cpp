#include "TrimCSV.h"

QStringView trimCSVView(QStringView S, int n)
{
    if (n <= 0 || S.isEmpty())
        return {};
    // Skip n - 1 commas; the field runs to the next comma or to the end. Past a comma that is
    // the last character there is no further field.
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype comma = S.indexOf(u',', start);
        if (comma < 0 || comma + 1 == S.size())
            return {};
        start = comma + 1;
    }
    const qsizetype comma = S.indexOf(u',', start);
    return S.sliced(start, (comma < 0 ? S.size() : comma) - start);
}

QString trimCSV(const QString &S, int n)
{
    return trimCSVView(S, n).toString();
}
