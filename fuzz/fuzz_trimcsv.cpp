// SPDX-License-Identifier: GPL-3.0-or-later
// The record-line splitter, and trimCSV built on it, against the plainest possible reading of
// their rule: split at every comma, drop the empty piece behind a final comma, and pick piece n.
#include "records/TrimCSV.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

QStringList referenceFields(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList pieces = text.split(u',');
    if (text.endsWith(u','))
        pieces.removeLast();
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the field, from -3 to 12, so both ends of the range get tried.
    const int n = int(data[0] % 16) - 3;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QStringList pieces = referenceFields(text);
    QStringList fields;
    forEachCSVField(text, [&](QStringView field, int k) {
        if (k != fields.size() + 1)
            std::abort();
        fields.append(field.toString());
        return true;
    });
    if (fields != pieces)
        std::abort();
    // A walk that stops at field n has seen exactly the fields up to n.
    int seen = 0;
    forEachCSVField(text, [&](QStringView, int k) {
        seen = k;
        return k < n;
    });
    if (seen != std::min<int>(std::max(n, 1), int(pieces.size())))
        std::abort();

    const QString expected = n >= 1 && n <= pieces.size() ? pieces[n - 1] : QString();
    if (trimCSV(text, n) != expected || trimCSVView(text, n) != expected)
        std::abort();
    return 0;
}
