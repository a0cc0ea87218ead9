// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever bytes a record file and its journal hold, the quick reading of the journal's dates
// and ticks (playMarks, over the record file held as its bytes or as its text) gives each record
// line the date and the ticks of the stamp the journal's full reader matches to it.
// The input: the record file's bytes, a zero byte, the journal's bytes.
#include "platform/LineList.h"
#include "platform/TextEncoding.h"
#include "records/Journal.h"
#include "records/PlayDates.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(const platform::LineList &lines, const QByteArray &journal)
{
    const auto stamps =
        records::stampPlays(records::recordLinesOf(lines), records::parseJournal(journal).entries);
    const std::vector<records::PlayMark> marks = records::playMarks(lines, journal);
    if (marks.size() != stamps.size())
        std::abort();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const records::PlayMark expected =
            stamps[i] ? records::PlayMark{stamps[i]->savedAt.date(),
                                          records::PlayMark::ticksOf(stamps[i]->items)}
                      : records::PlayMark();
        if (!(marks[i] == expected))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype zero = input.indexOf('\0');
    const QByteArray recordFile = zero < 0 ? input : input.first(zero);
    const QByteArray journal = zero < 0 ? QByteArray() : input.sliced(zero + 1);

    platform::LineList held; // of plain ASCII: held as its bytes
    held.setFileBytes(recordFile);
    check(held, journal);
    platform::LineList text;
    text.setText(platform::decodeText(recordFile).text);
    check(text, journal);
    return 0;
}
