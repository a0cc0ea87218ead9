// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/PlayDates.h"

#include "platform/RawBytes.h"
#include "platform/TextEncoding.h"
#include "records/EntryLines.h"
#include "records/JournalLine.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace records {

namespace {

using journalline::kRecordLineAt;

// The layout of a journal line's first 34 bytes as journalline::readShape takes them: D a digit,
// S the offset's sign, I an item's 0 or 1, anything else itself.
constexpr char kLayout[] = "DDDD-DD-DDTDD:DD:DDSDD:DD\tIIIIIII\t";
static_assert(sizeof kLayout - 1 == kRecordLineAt);

// The layout's first 32 bytes as four words of eight: which bits of each byte have to be what,
// and where the digits are.
struct LayoutWords
{
    std::array<std::uint64_t, 4> mask{};
    std::array<std::uint64_t, 4> expected{};
    std::array<std::uint64_t, 4> digitLows{};    // 0x0F in each digit's byte
    std::array<std::uint64_t, 4> digitSixes{};   // 6 in each digit's byte
    std::array<std::uint64_t, 4> digitCarries{}; // 0x10 in each digit's byte
};

constexpr LayoutWords kLayoutWords = [] {
    LayoutWords words;
    for (int i = 0; i < 32; ++i) {
        const char c = kLayout[i];
        std::uint64_t mask = 0xFF;
        std::uint64_t expected = static_cast<unsigned char>(c);
        if (c == 'D') {
            mask = 0xF0; // 0x30 to 0x3F, and the low half at most 9
            expected = 0x30;
            words.digitLows[i / 8] |= std::uint64_t(0x0F) << (8 * (i % 8));
            words.digitSixes[i / 8] |= std::uint64_t(0x06) << (8 * (i % 8));
            words.digitCarries[i / 8] |= std::uint64_t(0x10) << (8 * (i % 8));
        } else if (c == 'I') {
            mask = 0xFE; // 0x30 or 0x31
            expected = 0x30;
        } else if (c == 'S') {
            mask = 0; // told apart below
            expected = 0;
        }
        words.mask[i / 8] |= mask << (8 * (i % 8));
        words.expected[i / 8] |= expected << (8 * (i % 8));
    }
    return words;
}();

int twoDigits(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// Whether the line is a journal line but for its day, as journalline::readShape decides, and
// its ticks: the layout checked eight bytes at a time, for the millions of lines a reading of
// all characters meets.
bool quickShape(QByteArrayView line, unsigned &ticks)
{
    if constexpr (std::endian::native != std::endian::little) {
        journalline::Shape shape;
        if (!journalline::readShape(line, shape))
            return false;
        ticks = PlayMark::ticksOf(shape.items);
        return true;
    }
    if (line.size() < kRecordLineAt)
        return false;
    const char *p = line.data();
    std::uint64_t wrong = 0;
    for (std::size_t w = 0; w < 4; ++w) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + 8 * w, sizeof word);
        wrong |= (word & kLayoutWords.mask[w]) ^ kLayoutWords.expected[w];
        // A digit's low half above 9 carries into 0x10 when 6 is added.
        wrong |= ((word & kLayoutWords.digitLows[w]) + kLayoutWords.digitSixes[w]) &
                 kLayoutWords.digitCarries[w];
    }
    if (wrong != 0 || (p[19] != '+' && p[19] != '-') || (p[32] != '0' && p[32] != '1') ||
        p[33] != '\t')
        return false;
    // One test for the five: they are as good as always in range.
    const int outOfRange = int(twoDigits(p + 11) > 23) | int(twoDigits(p + 14) > 59) |
                           int(twoDigits(p + 17) > 59) | int(twoDigits(p + 20) > 18) |
                           int(twoDigits(p + 23) > 59);
    if (outOfRange != 0)
        return false;
    // The low bit of each of the seven items' bytes, gathered into the top byte by one
    // multiplication: byte i's bit lands on bit 56 + i, and no two terms meet.
    std::uint64_t items = 0;
    std::memcpy(&items, p + journalline::kItemsAt, sizeof items);
    ticks = unsigned(((items & 0x0001010101010101) * 0x0102040810204080) >> 56);
    return true;
}

// The date and ticks of a journal line, when it is one: the line as the journal's reader takes
// it; false for a line it skips. Entries come in runs of one day, so the last day made is kept
// for the next line that writes it alike.
class LineMarks
{
public:
    bool read(QByteArrayView line, PlayMark &mark)
    {
        unsigned ticks = 0;
        if (!quickShape(line, ticks))
            return false;
        // The day's ten bytes, compared as two numbers rather than through memcmp.
        std::uint64_t head = 0;
        std::uint16_t tail = 0;
        std::memcpy(&head, line.data(), sizeof head);
        std::memcpy(&tail, line.data() + sizeof head, sizeof tail);
        if (!m_known || head != m_head || tail != m_tail) {
            m_day = journalline::dayOf(line);
            m_head = head;
            m_tail = tail;
            m_known = true;
        }
        if (!m_day)
            return false;
        mark.date = *m_day;
        mark.ticks = std::uint8_t(ticks);
        return true;
    }

private:
    bool m_known = false;
    std::uint64_t m_head = 0;
    std::uint16_t m_tail = 0;
    std::optional<QDate> m_day;
};

// Eight bytes as one number, the first the lowest on the systems that take the quick ways.
std::uint64_t wordAt(const char *p)
{
    std::uint64_t eight = 0;
    std::memcpy(&eight, p, sizeof eight);
    return eight;
}

// The high bit of each byte of the word that is CR or LF; the lowest one set is exact.
std::uint64_t breaksIn(std::uint64_t eight)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    const std::uint64_t cr = eight ^ (kOnes * '\r');
    const std::uint64_t lf = eight ^ (kOnes * '\n');
    return (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
}

// The lines of a record file as its LineList holds them: the text (char16_t), whose breaks are
// CR LF, or the bytes of a file of plain ASCII (char), whose breaks are CR LF, a lone CR or a
// lone LF; each line ends at its first CR or LF. Walked forward from a line's start, without
// first splitting the whole, as the entries mostly belong to the lines one after the other; and,
// once an entry has to be looked for far away, indexed whole.
template <typename Char> class RecordLines
{
public:
    RecordLines(const Char *data, qsizetype size, qsizetype count)
        : m_data(data), m_size(size), m_count(count)
    {
    }

    qsizetype count() const { return m_count; }

    // Where the line starting at pos ends: its first CR or LF, or the end.
    qsizetype lineEnd(qsizetype pos) const
    {
        if constexpr (sizeof(Char) == 1 && std::endian::native == std::endian::little) {
            // Bytes eight at a time: the lowest byte that is CR or LF, in plain integers.
            for (; pos + 8 <= m_size; pos += 8) {
                if (const std::uint64_t found = breaksIn(wordAt(m_data + pos)))
                    return pos + std::countr_zero(found) / 8;
            }
        }
        while (pos < m_size && m_data[pos] != Char('\r') && m_data[pos] != Char('\n'))
            ++pos;
        return pos;
    }
    // Where the line after the one starting at pos starts.
    qsizetype nextStart(qsizetype pos) const { return pastBreak(lineEnd(pos)); }

    // Whether the line starting at pos is exactly the needle, which holds no CR or LF; where
    // its break starts.
    template <typename Needle>
    bool isAt(qsizetype pos, const Needle *needle, qsizetype length, qsizetype &end) const
    {
        if (length > m_size - pos)
            return false;
        // Most lines compared are the one looked for: the whole needle is taken without a
        // branch, which lets the compiler take many characters per step.
        unsigned differ = 0;
        for (qsizetype k = 0; k < length; ++k) {
            differ |= unsigned(std::make_unsigned_t<Char>(m_data[pos + k])) ^
                      unsigned(std::make_unsigned_t<Needle>(needle[k]));
        }
        end = pos + length;
        return differ == 0 && endsAt(end);
    }

    // Whether the line starting at pos is exactly the bytes, all of them ASCII and none a CR;
    // where its break starts. False also where the bytes are not such: then isAt tells.
    bool isAsciiAt(qsizetype pos, QByteArrayView bytes, qsizetype &end) const
    {
        const qsizetype length = bytes.size();
        if (length > m_size - pos)
            return false;
        const char *data = bytes.data();
        if constexpr (sizeof(Char) == 1) {
            // Bytes of plain ASCII against bytes: equal ones are ASCII too, and a CR among
            // them would end the line before.
            end = pos + length;
            return std::memcmp(m_data + pos, data, std::size_t(length)) == 0 && endsAt(end) &&
                   !std::memchr(data, '\r', std::size_t(length));
        } else {
            const Char *text = m_data + pos;
            std::uint64_t high = 0;
            std::uint64_t crs = 0;
            std::uint64_t differ = 0;
            qsizetype k = 0;
            if constexpr (std::endian::native == std::endian::little) {
                // Eight bytes at a time against eight characters, in plain integers: the bytes
                // spread to 16 bits each are the characters they stand for.
                constexpr std::uint64_t kOnes = 0x0101010101010101;
                constexpr std::uint64_t kHighs = 0x8080808080808080;
                const auto spread = [](std::uint64_t four) {
                    four = (four | (four << 16)) & 0x0000FFFF0000FFFF;
                    return (four | (four << 8)) & 0x00FF00FF00FF00FF;
                };
                for (; k + 8 <= length; k += 8) {
                    std::uint64_t eight = 0;
                    std::uint64_t first = 0;
                    std::uint64_t second = 0;
                    std::memcpy(&eight, data + k, sizeof eight);
                    std::memcpy(&first, text + k, sizeof first);
                    std::memcpy(&second, text + k + 4, sizeof second);
                    high |= eight;
                    const std::uint64_t cr = eight ^ (kOnes * '\r'); // a zero byte where a CR is
                    crs |= (cr - kOnes) & ~cr & kHighs;
                    differ |= (spread(eight & 0xFFFFFFFF) ^ first) | (spread(eight >> 32) ^ second);
                }
                high &= kHighs;
            }
            for (; k < length; ++k) {
                const auto byte = static_cast<unsigned char>(data[k]);
                high |= byte & 0x80U;
                crs |= byte == '\r';
                differ |= unsigned(text[k]) ^ byte;
            }
            end = pos + length;
            return (differ | high | crs) == 0 && endsAt(end);
        }
    }

    // Whether the journal's bytes begin with an entry of the line starting at pos, ending in
    // LF or CR LF: then how many bytes the entry takes, its mark and where the next line starts;
    // otherwise 0. Only where the lines are bytes.
    template <typename Marks>
    qsizetype entryAt(qsizetype pos, QByteArrayView journal, Marks &lineMarks, PlayMark &mark,
                      qsizetype &past) const
    {
        if (!lineMarks.read(journal, mark))
            return 0;
        // The line's end and whether the entry differs before it, found together. Record
        // lines are short: their first 24 bytes are taken whole and without a branch on where
        // the line ends, which differs from one line to the next; a longer line goes byte by
        // byte.
        const char *line = m_data + pos;
        const char *entry = journal.data() + kRecordLineAt;
        const qsizetype lineRoom = m_size - pos;
        const qsizetype entryRoom = journal.size() - kRecordLineAt;
        qsizetype end = -1;
        if constexpr (std::endian::native == std::endian::little) {
            if (lineRoom >= 24 && entryRoom >= 24) {
                const std::array<std::uint64_t, 3> ours{wordAt(line), wordAt(line + 8),
                                                        wordAt(line + 16)};
                const std::uint64_t breaks0 = breaksIn(ours[0]);
                const std::uint64_t breaks1 = breaksIn(ours[1]);
                const std::uint64_t breaks2 = breaksIn(ours[2]);
                const int lineEnds = breaks0 != 0   ? std::countr_zero(breaks0) / 8
                                     : breaks1 != 0 ? 8 + std::countr_zero(breaks1) / 8
                                     : breaks2 != 0 ? 16 + std::countr_zero(breaks2) / 8
                                                    : 24;
                if (lineEnds < 24) {
                    std::uint64_t differ = 0;
                    for (int w = 0; w < 3; ++w) {
                        const int held = std::clamp(lineEnds - 8 * w, 0, 8); // bytes of the line
                        const std::uint64_t mask =
                            held == 0 ? 0 : ~std::uint64_t(0) >> (64 - 8 * held);
                        differ |= (ours[std::size_t(w)] ^ wordAt(entry + 8 * w)) & mask;
                    }
                    if (differ != 0)
                        return 0;
                    end = pos + lineEnds;
                }
            }
        }
        for (qsizetype k = 0; end < 0; ++k) {
            if (k == lineRoom || line[k] == '\r' || line[k] == '\n') {
                end = pos + k;
                break;
            }
            if (k == entryRoom || entry[k] != line[k])
                return 0;
        }
        const qsizetype after = kRecordLineAt + (end - pos); // where the entry's line break is
        if (after >= journal.size())
            return 0;
        // The entry's record line holds what the line holds, so no CR and no LF.
        const char *p = journal.data() + after;
        qsizetype lineBreak = 0;
        if (p[0] == '\n')
            lineBreak = 1;
        else if (p[0] == '\r' && after + 1 < journal.size() && p[1] == '\n')
            lineBreak = 2;
        else
            return 0;
        past = pastBreak(end);
        return after + lineBreak;
    }

    // Where the line after the one whose break starts at end starts.
    qsizetype pastBreak(qsizetype end) const
    {
        if (end >= m_size)
            return end;
        return end + (m_data[end] == Char('\r') && end + 1 < m_size && m_data[end + 1] == Char('\n')
                          ? 2
                          : 1);
    }

    // The first line from `from` on that is the needle; -1 when there is none. Where the line
    // after it starts.
    template <typename Needle>
    qsizetype findFrom(qsizetype from, const Needle *needle, qsizetype length, qsizetype &nextStart)
    {
        if (m_places.isEmpty())
            index();
        const qsizetype found = m_places.firstFrom(View(needle, length), from);
        if (found >= 0)
            nextStart = found + 1 < m_count ? m_starts[std::size_t(found + 1)] : m_size;
        return found;
    }

private:
    using View = std::conditional_t<sizeof(Char) == 1, QByteArrayView, QStringView>;

    bool endsAt(qsizetype end) const
    {
        return end == m_size || m_data[end] == Char('\r') || m_data[end] == Char('\n');
    }

    void index()
    {
        m_starts.reserve(std::size_t(m_count));
        qsizetype pos = 0;
        for (qsizetype i = 0; i < m_count; ++i) {
            m_starts.push_back(pos);
            const qsizetype end = lineEnd(pos);
            m_places.add(View(m_data + pos, end - pos), i);
            pos = pastBreak(end);
        }
    }

    const Char *m_data;
    qsizetype m_size;
    qsizetype m_count;
    std::vector<qsizetype> m_starts;
    LinePlaces<View> m_places;
};

// The line an entry's record line belongs to when it is not simply the next one, as stampPlays
// finds it (entryLine); -1 when there is none. Where the line after it starts.
template <typename Char>
qsizetype findEntryLine(RecordLines<Char> &lines, QByteArrayView recordLine, qsizetype next,
                        qsizetype nextStart, qsizetype &foundNext)
{
    // Record lines are mostly digits and commas: those compare as they are, byte for character.
    // A CR is in no record line.
    const bool ascii = platform::isAscii(recordLine);
    QString decoded;
    if (ascii ? recordLine.contains('\r')
              : (decoded = platform::decodeUtf8Raw(recordLine)).contains(u'\r'))
        return -1;
    if constexpr (sizeof(Char) == 1) {
        // Lines of plain ASCII hold no other text.
        if (!ascii)
            return -1;
    }
    const auto isAt = [&](qsizetype pos, qsizetype &end) {
        return ascii ? lines.isAt(pos, recordLine.data(), recordLine.size(), end)
                     : lines.isAt(pos, decoded.utf16(), decoded.size(), end);
    };
    // The nearby lines are walked from the next one's start, line by line.
    qsizetype pos = nextStart;
    return entryLine(
        next, lines.count(),
        [&](qsizetype) {
            qsizetype end = 0;
            if (isAt(pos, end)) {
                foundNext = lines.pastBreak(end);
                return true;
            }
            pos = lines.nextStart(pos);
            return false;
        },
        [&](qsizetype from) {
            if constexpr (sizeof(Char) == 1) {
                return lines.findFrom(from, recordLine.data(), recordLine.size(), foundNext);
            } else {
                if (ascii)
                    decoded = QString::fromLatin1(recordLine);
                return lines.findFrom(from, reinterpret_cast<const char16_t *>(decoded.utf16()),
                                      decoded.size(), foundNext);
            }
        });
}

template <typename Char>
void markLines(RecordLines<Char> lines, QByteArrayView journal, std::vector<PlayMark> &marks)
{
    const qsizetype count = lines.count();
    marks.assign(static_cast<std::size_t>(count), PlayMark());

    // A plain loop over locals, the rare cases in calls of their own: this runs for each of
    // millions of entries.
    journalline::LineReader reader(journal);
    LineMarks lineMarks;
    PlayMark mark;
    QByteArrayView line;
    qsizetype next = 0;      // the first line the next entry may belong to
    qsizetype nextStart = 0; // where it starts
    while (next < count) {
        if constexpr (sizeof(Char) == 1) {
            // The bytes of plain ASCII: an entry of the next line is told where it stands, its
            // end found with the line's, in one pass over the two.
            qsizetype past = 0;
            if (const qsizetype taken =
                    lines.entryAt(nextStart, reader.rest(), lineMarks, mark, past)) {
                reader.skip(taken);
                marks[std::size_t(next)] = mark;
                ++next;
                nextStart = past;
                continue;
            }
        }
        if (!reader.next(line))
            break;
        if (!lineMarks.read(line, mark))
            continue;
        const QByteArrayView recordLine = line.sliced(kRecordLineAt);
        // Mostly the entry is the next line's, in ASCII: that is told in one pass over it.
        qsizetype end = 0;
        if (lines.isAsciiAt(nextStart, recordLine, end)) {
            marks[std::size_t(next)] = mark;
            ++next;
            nextStart = lines.pastBreak(end);
            continue;
        }
        qsizetype foundNext = 0;
        const qsizetype found = findEntryLine(lines, recordLine, next, nextStart, foundNext);
        if (found < 0)
            continue;
        marks[std::size_t(found)] = mark;
        next = found + 1;
        nextStart = foundNext;
    }
}

} // namespace

std::vector<PlayMark> playMarks(const platform::LineList &records, QByteArrayView journal)
{
    std::vector<PlayMark> marks;
    playMarks(records, journal, marks);
    return marks;
}

void playMarks(const platform::LineList &records, QByteArrayView journal,
               std::vector<PlayMark> &marks)
{
    // A file of plain ASCII is matched in the bytes it is held as, which stay so for the figures.
    if (const std::optional<QByteArrayView> bytes = records.asciiBytes()) {
        markLines(RecordLines<char>(bytes->data(), bytes->size(), records.count()), journal, marks);
        return;
    }
    const QString &text = records.text();
    markLines(RecordLines<char16_t>(reinterpret_cast<const char16_t *>(text.constData()),
                                    text.size(), records.count()),
              journal, marks);
}

std::vector<QDate> playDates(const platform::LineList &records, QByteArrayView journal)
{
    const std::vector<PlayMark> marks = playMarks(records, journal);
    std::vector<QDate> dates;
    dates.reserve(marks.size());
    for (const PlayMark &mark : marks)
        dates.push_back(mark.date);
    return dates;
}

} // namespace records
