// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever bytes a record file holds, the walk over its record lines (straight from the bytes
// of a file of plain ASCII, or over its text) reads every line as the conversions read that
// line's text on its own, and the file held as bytes is the same text as the file decoded.
#include "platform/LineList.h"
#include "platform/TextEncoding.h"
#include "records/ReadRecords.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool sameRead(const records::RecordRead &a, const records::RecordRead &b)
{
    if (a.outcome != b.outcome)
        return false;
    if (a.outcome == records::RecordRead::LevelFails)
        return true;
    if (a.level != b.level)
        return false;
    return a.outcome != records::RecordRead::Play ||
           (std::bit_cast<std::uint64_t>(a.score) == std::bit_cast<std::uint64_t>(b.score) &&
            std::bit_cast<std::uint64_t>(a.coins) == std::bit_cast<std::uint64_t>(b.coins));
}

void check(const QByteArray &bytes, QStringView decimalPoint)
{
    platform::LineList held;
    held.setFileBytes(bytes);
    std::vector<records::RecordRead> walked;
    records::forEachRecord(held, decimalPoint, [&](const records::RecordRead &read, qsizetype i) {
        if (i != qsizetype(walked.size()))
            std::abort();
        walked.push_back(read);
        return true;
    });
    platform::LineList text;
    text.setText(platform::decodeText(bytes).text);
    if (held.count() != text.count() || qsizetype(walked.size()) != text.count())
        std::abort();
    for (qsizetype i = 0; i < text.count(); ++i) {
        if (!sameRead(walked[std::size_t(i)],
                      records::readRecordByTheRules(text.lineView(i), decimalPoint)))
            std::abort();
    }
    if (held.text() != text.text())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Alone, and behind enough plain lines that it is read where the walk takes eight bytes at a
    // time; with the first byte choosing the decimal separator.
    QByteArray padded;
    for (int i = 0; i < 24; ++i)
        padded += QByteArray::number(1000 + i * 91) + ',' + QByteArray::number(i * 13 - 150) + ',' +
                  QByteArray::number(i % 7) + "\r\n";
    const QStringView decimalPoint =
        size > 0 && data[0] % 2 ? QStringView(u",") : QStringView(u".");
    check(bytes, decimalPoint);
    check(padded + bytes + padded + bytes, decimalPoint);
    return 0;
}
