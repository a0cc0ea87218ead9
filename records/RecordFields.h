// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/TrimCSV.h"

#include <QStringView>

namespace records {

struct RecordFields
{
    QStringView score;
    QStringView coins;
    QStringView level;
};

// Fields 1 to 3 of a record line, found in one walk by trimCSV's own splitter, so the summary,
// the trends and trimCSV can never disagree on a field. Inline: the summary and the trends call
// it once for each of a million lines.
inline RecordFields recordFields(QStringView line)
{
    QStringView fields[3];
    forEachCSVField(line, [&](QStringView field, int n) {
        fields[n - 1] = field;
        return n < 3;
    });
    return {fields[0], fields[1], fields[2]};
}

} // namespace records
