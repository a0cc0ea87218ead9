// SPDX-License-Identifier: GPL-3.0-or-later
// strToInt and strToFloat against a grammar written out as regular expressions, with values
// computed another way: every text is accepted exactly when the grammar says so, with the
// same value, and nothing but ConversionFailure is ever thrown.
#include "platform/Convert.h"

#include <QRegularExpression>
#include <QString>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Blanks, a sign, then hexadecimal digits behind a prefix or decimal digits; nothing else.
std::optional<std::int32_t> referenceInt(const QString &text)
{
    static const QRegularExpression grammar(QRegularExpression::anchoredPattern(
        QStringLiteral("[ \\t]*([+-]?)(?:(?:\\$|x|X|0x|0X)([0-9A-Fa-f]+)|([0-9]+))")));
    const QRegularExpressionMatch match = grammar.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    const QString hex = match.captured(2);
    QString decimal = match.captured(3);
    if (!hex.isEmpty()) {
        // At most eight digits, leading zeros counted.
        if (hex.size() > 8)
            return std::nullopt;
        std::uint32_t pattern = hex.toUInt(nullptr, 16);
        if (negative)
            pattern = 0u - pattern;
        return std::int32_t(pattern);
    }
    while (decimal.size() > 1 && decimal.startsWith(u'0'))
        decimal.remove(0, 1);
    if (decimal.size() > 10)
        return std::nullopt;
    const std::int64_t value = (negative ? -1 : 1) * decimal.toLongLong();
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

// Blanks around, a sign, digits with at most one separator (not alone), an optional exponent;
// the value must be a finite double, and a value too small to hold is refused too (a subnormal
// is held; only what would become zero is not).
std::optional<double> referenceFloat(const QString &text, const QString &point)
{
    const QString p = QRegularExpression::escape(point);
    const QRegularExpression grammar(QRegularExpression::anchoredPattern(
        QStringLiteral("[ \\t]*([+-]?(?:[0-9]+(?:%1[0-9]*)?|%1[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \\t]*")
            .arg(p)));
    const QRegularExpressionMatch match = grammar.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString number = match.captured(1).replace(point, QStringLiteral("."));
    const QByteArray plain = number.toLatin1();
    errno = 0;
    char *end = nullptr;
    const double value = std::strtod(plain.constData(), &end);
    if (end != plain.constData() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    // A number too small to hold is refused as well, unless it is zero to begin with.
    static const QRegularExpression nonZero(QStringLiteral("^[+-]?[0.]*[1-9]"));
    if (errno == ERANGE && value == 0 && number.contains(nonZero))
        return std::nullopt;
    return value;
}

template <typename Convert> auto attempt(Convert convert) -> std::optional<decltype(convert())>
{
    try {
        return convert();
    } catch (const platform::ConversionFailure &failure) {
        // A message quotes the text, but only so much of it that the error box stays readable.
        if (failure.message().isEmpty() || failure.message().size() > 200)
            std::abort();
        return std::nullopt;
    }
}

bool sameDouble(double a, double b)
{
    // Same value, and the same sign for zero too.
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the decimal separator, as a user's locale would.
    const QString point = data[0] & 1 ? QStringLiteral(",") : QStringLiteral(".");
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const auto integer = attempt([&] { return platform::strToInt(text); });
    if (integer != referenceInt(text))
        std::abort();

    const auto decimal = attempt([&] { return platform::strToFloat(text, point); });
    const auto expected = referenceFloat(text, point);
    if (decimal.has_value() != expected.has_value() ||
        (decimal && !sameDouble(*decimal, *expected)))
        std::abort();
    return 0;
}
