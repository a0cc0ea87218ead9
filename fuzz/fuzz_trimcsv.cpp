// trimCSV against the plainest possible reading of its rule: split at every comma, drop the
// empty piece behind a final comma, and pick piece n.
#include "TrimCSV.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

QString referenceField(const QString &text, int n)
{
    if (text.isEmpty() || n < 1)
        return {};
    QStringList pieces = text.split(u',');
    if (text.endsWith(u','))
        pieces.removeLast();
    return n <= pieces.size() ? pieces[n - 1] : QString();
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

    const QString expected = referenceField(text, n);
    if (trimCSV(text, n) != expected || trimCSVView(text, n) != expected)
        std::abort();
    return 0;
}
