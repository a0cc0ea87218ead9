// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/PlaysInParts.h"

#include "platform/SideBySide.h"

#include <algorithm>
#include <utility>

namespace records {

namespace {

// [from, to) ranges of whole lines covering [0, size), each at least minChars long but the
// last, at most `parts` of them. A part ends just after a LF: whether a CR goes before it or not,
// a line ends there, and a lone CR never stands in its way.
template <typename Char>
std::vector<std::pair<qsizetype, qsizetype>> splitAtBreaks(const Char *text, qsizetype size,
                                                           int parts, qsizetype minChars)
{
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    minChars = std::max<qsizetype>(minChars, 1);
    parts = int(std::clamp<qsizetype>(size / minChars, 1, std::max(parts, 1)));
    const qsizetype step = size / parts;
    qsizetype from = 0;
    for (int k = 1; k < parts; ++k) {
        const qsizetype target = std::max(k * step, from + minChars);
        if (target >= size)
            break;
        const Char *lf = std::find(text + target, text + size, Char('\n'));
        if (lf == text + size)
            break;
        const qsizetype to = lf + 1 - text;
        ranges.emplace_back(from, to);
        from = to;
    }
    if (from < size || ranges.empty())
        ranges.emplace_back(from, size);
    return ranges;
}

// How much of a part is read first to foretell how many plays of each level it holds, so that
// each level's plays are allocated once rather than grown step by step, which copies them.
constexpr qsizetype kSampleChars = 1 << 16;

} // namespace

PlaysInParts::PlaysInParts(const platform::LineList &records, QStringView decimalPoint, int parts,
                           qsizetype minPartChars)
{
    if (const std::optional<QByteArrayView> bytes = records.asciiBytes()) {
        read(bytes->data(), bytes->size(), decimalPoint, parts, minPartChars);
        return;
    }
    const QString &text = records.text();
    read(reinterpret_cast<const char16_t *>(text.constData()), text.size(), decimalPoint, parts,
         minPartChars);
}

template <typename Char>
void PlaysInParts::read(const Char *text, qsizetype size, QStringView decimalPoint, int parts,
                        qsizetype minPartChars)
{
    const auto ranges = splitAtBreaks(text, size, parts, minPartChars);
    m_parts.resize(ranges.size());
    platform::runSideBySide(int(ranges.size()), int(ranges.size()), [&](int k) {
        Part &part = m_parts[std::size_t(k)];
        const Char *from = text + ranges[std::size_t(k)].first;
        const Char *to = text + ranges[std::size_t(k)].second;
        qsizetype first = 0; // the line number of the first line visited, in the part
        auto visit = [&](const RecordRead &read, qsizetype i) {
            const qsizetype line = first + i;
            part.lines = line + 1;
            if (read.outcome != RecordRead::Play) {
                if (part.leftOut.count++ == 0)
                    part.leftOut.first = line + 1;
                return true;
            }
            part.levels[std::size_t(read.level - 1)].add(read.score, read.coins,
                                                         std::uint32_t(line));
            return true;
        };
        const Char *sampleEnd = from + std::min<qsizetype>(to - from, kSampleChars);
        sampleEnd = std::find(sampleEnd, to, Char('\n'));
        sampleEnd += int(sampleEnd < to);
        detail::forEachRecordIn(from, sampleEnd, decimalPoint, visit);
        const double scale = double(to - from) / double(std::max<qsizetype>(sampleEnd - from, 1));
        for (LevelPlays &plays : part.levels)
            plays.plays.reserve(std::size_t(double(plays.plays.size()) * scale * 1.02) + 64);
        first = part.lines;
        detail::forEachRecordIn(sampleEnd, to, decimalPoint, visit);
    });
    for (Part &part : m_parts) {
        part.firstLine = m_lineCount;
        if (part.leftOut.count > 0 && m_leftOut.count == 0)
            m_leftOut.first = m_lineCount + part.leftOut.first;
        m_leftOut.count += part.leftOut.count;
        m_lineCount += part.lines;
        for (std::size_t level = 0; level < m_plays.size(); ++level)
            m_plays[level] += qsizetype(part.levels[level].plays.size());
    }
}

qsizetype PlaysInParts::plays() const
{
    qsizetype plays = 0;
    for (const qsizetype each : m_plays)
        plays += each;
    return plays;
}

} // namespace records
