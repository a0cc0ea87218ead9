// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Convert.h"

#include "platform/Failure.h"
#include "platform/RawBytes.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace platform {

namespace {

// Only space and tab count, so a line break or an ideographic space makes a number invalid.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// ASCII digits only, unlike QChar::isDigit, which also accepts full-width ones; the callers rely
// on this when they subtract u'0'.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The value as the message quotes it, a byte no reading could show as U+FFFD. A field can be a
// whole corrupted line of megabytes, which would make the error box unreadable, so a long one is
// cut short.
QString quoted(QStringView text)
{
    constexpr qsizetype kLongest = 64;
    if (text.size() <= kLongest)
        return withRawBytesShown(text);
    return withRawBytesShown(text.first(kLongest)) + QStringLiteral("…");
}

[[noreturn]] void failInteger(QStringView text)
{
    throw notAnInteger(text);
}

[[noreturn]] void failDecimal(QStringView text)
{
    throw notADecimalNumber(text);
}

} // namespace

ConversionFailure notAnInteger(QStringView text)
{
    return ConversionFailure(
        QStringLiteral("\"%1\" は有効な整数ではありません。").arg(quoted(text)));
}

ConversionFailure notADecimalNumber(QStringView text)
{
    return ConversionFailure(
        QStringLiteral("\"%1\" は有効な数値ではありません。").arg(quoted(text)));
}

bool tryStrToInt(QStringView text, std::int32_t &result)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    const QStringView rest = text.sliced(i);
    qsizetype hexStart = -1;
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        hexStart = i + 1;
    else if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        hexStart = i + 2;

    if (hexStart >= 0) {
        i = hexStart;
        if (i == n)
            return false;
        // Eight digits at most, leading zeros counted: "$000000010" is refused like
        // "$100000000".
        if (n - i > 8)
            return false;
        std::uint32_t pattern = 0;
        for (; i < n; ++i) {
            const int digit = hexValue(text[i]);
            if (digit < 0)
                return false;
            pattern = (pattern << 4) | std::uint32_t(digit);
        }
        // The pattern is a two's-complement 32-bit value; a sign negates it modulo 2^32.
        if (negative)
            pattern = ~pattern + 1;
        result = static_cast<std::int32_t>(pattern);
        return true;
    }

    if (i == n)
        return false;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (!isDigit(text[i]))
            return false;
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > limit)
            return false;
    }
    result = static_cast<std::int32_t>(negative ? -value : value);
    return true;
}

std::int32_t strToInt(QStringView text)
{
    std::int32_t result = 0;
    if (!tryStrToInt(text, result))
        failInteger(text);
    return result;
}

double strToFloat(QStringView text)
{
    const QString decimalPoint = QLocale().decimalPoint();
    return strToFloat(text, decimalPoint);
}

bool tryStrToFloat(QStringView text, QStringView decimalPoint, double &result)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    // Unlike in tryStrToInt, blanks may also follow; lowering n hides them from the later checks.
    while (n > i && isBlank(text[n - 1]))
        --n;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    // Plain integers of up to 15 digits, by far the most common field, are exact as they are
    // read. Everything else is checked against the grammar, copied in the C locale's form and
    // handed to from_chars, which rounds correctly.
    const qsizetype numberStart = i;
    // Unsigned, so that a longer run of digits, which is not taken from here, wraps harmlessly.
    std::uint64_t quick = 0;
    for (; i < n && isDigit(text[i]); ++i)
        quick = quick * 10 + (text[i].unicode() - u'0');
    const qsizetype intDigits = i - numberStart;
    // Fifteen digits stay below 2^53, so the conversion is exact. Negating the double rather than
    // the integer turns "-0" into -0.0.
    if (i == n && intDigits > 0 && intDigits <= 15) {
        result = negative ? -double(quick) : double(quick);
        return true;
    }

    // The sign is left out here and applied to the parsed value at the end: "-2,5E3" with "," as
    // the separator becomes "2.5e3", then 2500, then -2500.
    std::string plain(text.sliced(numberStart, intDigits).toLatin1().constData());
    qsizetype fracDigits = 0;
    // An empty separator must be excluded, since any text starts with an empty string and a '.'
    // would be added without one being read.
    if (!decimalPoint.isEmpty() && text.sliced(i, n - i).startsWith(decimalPoint)) {
        i += decimalPoint.size();
        plain.push_back('.');
        for (; i < n && isDigit(text[i]); ++i, ++fracDigits)
            plain.push_back(char(text[i].unicode()));
    }
    if (intDigits + fracDigits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        plain.push_back('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            plain.push_back(char(text[i++].unicode()));
        const qsizetype expStart = i;
        for (; i < n && isDigit(text[i]); ++i)
            plain.push_back(char(text[i].unicode()));
        if (i == expStart)
            return false;
    }
    if (i != n)
        return false;

    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A value such as "1e999" comes back as a range error.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return false;
    result = negative ? -value : value;
    return true;
}

double strToFloat(QStringView text, QStringView decimalPoint)
{
    double result = 0;
    if (!tryStrToFloat(text, decimalPoint, result))
        failDecimal(text);
    return result;
}

} // namespace platform
