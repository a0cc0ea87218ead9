#pragma once

#include <QStringView>

namespace records {

struct RecordFields
{
    QStringView score;
    QStringView coins;
    QStringView level;
};

// Fields 1 to 3 of a record line, found in one walk, by the same rules as trimCSV. Inline: the
// summary and the trends call it once for each of a million lines.
inline RecordFields recordFields(QStringView line)
{
    QStringView fields[3];
    const QChar *p = line.data();
    const qsizetype size = line.size();
    qsizetype start = 0;
    int field = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (p[i] != u',')
            continue;
        fields[field] = line.sliced(start, i - start);
        if (++field == 3 || i + 1 == size)
            return {fields[0], fields[1], fields[2]};
        start = i + 1;
    }
    if (start < size)
        fields[field] = line.sliced(start);
    return {fields[0], fields[1], fields[2]};
}

} // namespace records
