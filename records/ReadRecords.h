// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Convert.h"
#include "platform/LineList.h"
#include "records/RecordFields.h"
#include "records/SkillSummary.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace records {

// A record line read by the summary's rules: its level (field 3) as an integer, and for a level
// of 1 to 6 its score (field 1) and net coins (field 2) as decimal numbers. A line whose level is
// another integer has its score and coins left unread, as the summary leaves them.
struct RecordRead
{
    enum Outcome : std::uint8_t
    {
        Play,       // a skill level with its score and coins
        OtherLevel, // an integer that is no skill level
        LevelFails, // field 3 is no integer
        ScoreFails, // a skill level whose score is no decimal number
        CoinsFails, // a skill level and a score whose coins are no decimal number
    };
    Outcome outcome = LevelFails;
    int level = 0;
    double score = 0;
    double coins = 0;
};

// The conversions themselves, on the line's text: every form they accept (blanks, signs,
// hexadecimal levels, decimal separators, exponents) and every failure.
inline RecordRead readRecordByTheRules(QStringView line, QStringView decimalPoint)
{
    const RecordFields fields = recordFields(line);
    RecordRead read;
    std::int32_t level = 0;
    if (!platform::tryStrToInt(fields.level, level))
        return read;
    read.level = static_cast<int>(level);
    if (level < 1 || level > kSkillLevels) {
        read.outcome = RecordRead::OtherLevel;
        return read;
    }
    if (!platform::tryStrToFloat(fields.score, decimalPoint, read.score)) {
        read.outcome = RecordRead::ScoreFails;
        return read;
    }
    read.outcome = platform::tryStrToFloat(fields.coins, decimalPoint, read.coins)
                       ? RecordRead::Play
                       : RecordRead::CoinsFails;
    return read;
}

namespace detail {

// A field of the plain form that recording writes: an optional "-" and 1 to `most` ASCII
// digits, no more than 15, so that its value is exact in a double as the conversions read it.
// Returns the position behind its digits, or nullptr when the field does not start that way.
template <typename Char>
inline const Char *plainNumber(const Char *p, const Char *end, int most, bool &negative,
                               std::uint64_t &value)
{
    negative = p < end && *p == Char('-');
    p += negative ? 1 : 0;
    const Char *const digits = p;
    std::uint64_t v = 0;
    for (; p < end; ++p) {
        const auto digit = unsigned(static_cast<std::make_unsigned_t<Char>>(*p)) - unsigned('0');
        if (digit > 9)
            break;
        v = v * 10 + digit;
    }
    if (p == digits || p - digits > most)
        return nullptr;
    value = v;
    return p;
}

// Reads a record line of the plain form, score,coins,level with nothing else, up to its line
// break or the end, giving what the conversions give for it: the same integers, and the same
// doubles with the same sign ("-0" is -0.0). Returns the position of the line's end, or nullptr
// when the line is not of that form (any other line, which the rules then read).
template <typename Char>
inline const Char *readPlainRecord(const Char *p, const Char *end, RecordRead &read)
{
    bool negative = false;
    std::uint64_t value = 0;
    p = plainNumber(p, end, 15, negative, value);
    if (!p || p == end || *p != Char(','))
        return nullptr;
    const double score = negative ? -double(value) : double(value);
    p = plainNumber(p + 1, end, 15, negative, value);
    if (!p || p == end || *p != Char(','))
        return nullptr;
    const double coins = negative ? -double(value) : double(value);
    p = plainNumber(p + 1, end, 9, negative, value);
    if (!p || (p != end && *p != Char('\r') && *p != Char('\n')))
        return nullptr;
    const int level = negative ? -int(value) : int(value);
    read.level = level;
    if (level < 1 || level > kSkillLevels) {
        read.outcome = RecordRead::OtherLevel;
        return p;
    }
    read.outcome = RecordRead::Play;
    read.score = score;
    read.coins = coins;
    return p;
}

// Bytes of a text of plain ASCII, eight at a time: no byte has its top bit set, so adding to
// each byte never carries into the next.
struct EightBytes
{
    static std::uint64_t load(const char *p)
    {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    // The top bit of each byte below "-": the comma, CR and LF, and the blanks and signs that no
    // plain field holds.
    static std::uint64_t separators(std::uint64_t word)
    {
        return ~(word + 0x5353535353535353) & 0x8080808080808080;
    }
    // The top bit of each byte that is no digit.
    static std::uint64_t nonDigits(std::uint64_t word)
    {
        return (~(word + 0x5050505050505050) | (word + 0x4646464646464646)) & 0x8080808080808080;
    }
    // The top bits of the bytes as eight bits, the first byte's the lowest.
    static std::uint64_t bits(std::uint64_t topBits)
    {
        return ((topBits >> 7) * 0x0102040810204080) >> 56;
    }
    // The value of the word's first n digits, n from 1 to 8: moved up so that zeros lead, then
    // pairs, fours and eights of digits joined.
    static std::uint64_t value(std::uint64_t word, qsizetype n)
    {
        std::uint64_t x = word << (8 * (8 - n));
        x = ((x & 0x0F0F0F0F0F0F0F0F) * 2561) >> 8;
        x = ((x & 0x00FF00FF00FF00FF) * 6553601) >> 16;
        return ((x & 0x0000FFFF0000FFFF) * 42949672960001) >> 32;
    }
};

// A field of the plain form from `from` up to its separator at `to`, its value taken from the
// bytes at once; false when it is not of that form.
Q_ALWAYS_INLINE bool plainBytesField(const char *from, const char *to, qsizetype most,
                                     bool &negative, std::uint64_t &value)
{
    static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    negative = *from == '-';
    from += int(negative);
    const qsizetype digits = to - from;
    if (digits < 1 || digits > most)
        return false;
    const std::uint64_t word = EightBytes::load(from);
    const qsizetype first = std::min<qsizetype>(digits, 8);
    const std::uint64_t firstBytes =
        first == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * first)) - 1;
    if (EightBytes::nonDigits(word) & firstBytes)
        return false;
    value = EightBytes::value(word, first);
    if (digits > 8) {
        const std::uint64_t rest = EightBytes::load(from + 8);
        const std::uint64_t restBytes = (std::uint64_t(1) << (8 * (digits - 8))) - 1;
        if (EightBytes::nonDigits(rest) & restBytes)
            return false;
        value = value * kPowers[digits - 8] + EightBytes::value(rest, digits - 8);
    }
    return true;
}

// -value as the conversions give it, -0.0 for "-0" too, without a branch on the sign, which
// half the coin fields of a record file have and which no processor could foretell.
inline double signedValue(bool negative, std::uint64_t value)
{
    // Through a signed integer, which the processor converts in one step (its 15 digits at most
    // are far below 2^63); an unsigned one takes a branch and several.
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(double(std::int64_t(value))) |
                                 (std::uint64_t(negative) << 63));
}

// The separators of a text of plain ASCII, one after the other, found 64 bytes at a time: the
// lines' fields are then read apart from one another, rather than each waiting for the length
// of the one before. It never finds one closer than 16 bytes to the end, so that the fields up
// to it can be read eight bytes at a time.
class SeparatorCursor
{
public:
    SeparatorCursor(const char *from, const char *end) : m_end(end) { start(from); }

    void start(const char *from)
    {
        m_base = from;
        m_bits = m_base + kReach <= m_end ? blockBits(m_base) : 0;
    }
    // The next separator; nullptr near the end.
    Q_ALWAYS_INLINE const char *next()
    {
        while (m_bits == 0) {
            if (m_base + 64 + kReach > m_end)
                return nullptr;
            m_base += 64;
            m_bits = blockBits(m_base);
        }
        const char *found = m_base + std::countr_zero(m_bits);
        m_bits &= m_bits - 1;
        return found;
    }

private:
    static constexpr qsizetype kReach = 64 + 16;

    static std::uint64_t blockBits(const char *block)
    {
        std::uint64_t bits = 0;
        for (int word = 0; word < 8; ++word)
            bits |= EightBytes::bits(EightBytes::separators(EightBytes::load(block + 8 * word)))
                    << (8 * word);
        return bits;
    }

    const char *m_base = nullptr;
    const char *m_end;
    std::uint64_t m_bits = 0;
};

// Reads the line that starts at p, of the plain form, by the separators the cursor finds after
// it; returns its end (its break), or nullptr when it is not of that form or the cursor came
// near the end. Always inline, as the cursor's bits then stay in a register from one line to the
// next rather than going through memory, which every line would wait for.
Q_ALWAYS_INLINE const char *readPlainBytes(const char *p, SeparatorCursor &cursor, RecordRead &read)
{
    const char *const first = cursor.next();
    const char *const second = first ? cursor.next() : nullptr;
    const char *const third = second ? cursor.next() : nullptr;
    if (!third || *first != ',' || *second != ',' || (*third != '\r' && *third != '\n'))
        return nullptr;
    bool scoreNegative = false;
    bool coinsNegative = false;
    bool levelNegative = false;
    std::uint64_t score = 0;
    std::uint64_t coins = 0;
    std::uint64_t level = 0;
    if (!plainBytesField(p, first, 15, scoreNegative, score) ||
        !plainBytesField(first + 1, second, 15, coinsNegative, coins) ||
        !plainBytesField(second + 1, third, 9, levelNegative, level))
        return nullptr;
    read.level = levelNegative ? -int(level) : int(level);
    if (read.level < 1 || read.level > kSkillLevels) {
        read.outcome = RecordRead::OtherLevel;
    } else {
        read.outcome = RecordRead::Play;
        read.score = signedValue(scoreNegative, score);
        read.coins = signedValue(coinsNegative, coins);
    }
    // CR LF is two separators.
    if (*third == '\r' && third[1] == '\n')
        cursor.next();
    return third;
}

// The end of the line that starts at p: its break, or the end of the text.
template <typename Char> const Char *lineEndOf(const Char *p, const Char *end)
{
    while (p < end && *p != Char('\r') && *p != Char('\n'))
        ++p;
    return p;
}

// Past the break at p: CR LF, a lone CR or a lone LF.
template <typename Char> const Char *pastBreak(const Char *p, const Char *end)
{
    if (p == end)
        return p;
    return p + (*p == Char('\r') && p + 1 < end && p[1] == Char('\n') ? 2 : 1);
}

// Every line up to the end of the text, which is as many as the text's count: a final break
// starts no further line.
template <typename Char, typename Visit>
void forEachRecordIn(const Char *p, const Char *end, QStringView decimalPoint, Visit &visit)
{
    QString latin1; // a line of bytes that is not of the plain form, as text
    qsizetype i = 0;
    const auto byTheRules = [&](const Char *lineEnd) {
        if constexpr (sizeof(Char) == 1) {
            latin1 = QLatin1StringView(p, lineEnd - p);
            return readRecordByTheRules(latin1, decimalPoint);
        } else {
            return readRecordByTheRules(QStringView(p, lineEnd - p), decimalPoint);
        }
    };
    if constexpr (sizeof(Char) == 1 && std::endian::native == std::endian::little) {
        SeparatorCursor cursor(p, end);
        while (p < end) {
            RecordRead read;
            const char *lineEnd = readPlainBytes(p, cursor, read);
            if (!lineEnd) {
                // Near the end the lines are read one by one below.
                if (end - p < 256)
                    break;
                lineEnd = lineEndOf(p, end);
                read = byTheRules(lineEnd);
                cursor.start(pastBreak(lineEnd, end));
            }
            if (!visit(read, i++))
                return;
            p = pastBreak(lineEnd, end);
        }
    }
    for (; p < end; ++i) {
        RecordRead read;
        const Char *lineEnd = readPlainRecord(p, end, read);
        if (!lineEnd) {
            lineEnd = lineEndOf(p, end);
            read = byTheRules(lineEnd);
        }
        if (!visit(read, i))
            return;
        p = pastBreak(lineEnd, end);
    }
}

} // namespace detail

// Calls visit(read, i) for record line i, in order, until it returns false: each line read as
// readRecordByTheRules reads it. A line of the plain form recording writes (digits, a "-" before
// them, two commas) is read in the same pass that finds its end, straight from the bytes a file of
// plain ASCII is held as (LineList::asciiBytes) or from the text; only the other lines are
// handed to the conversions.
template <typename Visit>
void forEachRecord(const platform::LineList &records, QStringView decimalPoint, Visit visit)
{
    if (const std::optional<QByteArrayView> bytes = records.asciiBytes()) {
        detail::forEachRecordIn(bytes->data(), bytes->data() + bytes->size(), decimalPoint, visit);
        return;
    }
    const QString &text = records.text();
    const auto *begin = reinterpret_cast<const char16_t *>(text.constData());
    detail::forEachRecordIn(begin, begin + text.size(), decimalPoint, visit);
}

} // namespace records
