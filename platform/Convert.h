// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Failure.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace platform {

// Integer from text, as the program reads a coin count or a skill level. Blanks may stand
// before the number and a sign before the digits; nothing may follow them. Decimal digits must
// give a value within the signed 32-bit range. After "$", "x", "X", "0x" or "0X" the digits are
// hexadecimal, at most eight of them, leading zeros included, taken as a 32-bit
// two's-complement pattern ("$FFFFFFFF" is -1). Throws ConversionFailure naming the text.
std::int32_t strToInt(QStringView text);

// Decimal number from text, with the decimal separator of the user's locale (the default
// QLocale, which is the system's unless a test sets another). Accepted: blanks before and
// after, a sign, digits with at most one decimal separator ("5." and ".5" too, but not the
// separator alone), and an exponent such as "1e5" or "2.5E-3". Thousands separators, "inf",
// "nan" and values beyond the double range are refused (too large, or too small even for a
// subnormal double, such as "1e-400"; "1e-310" is a subnormal and is read). Throws
// ConversionFailure naming the text.
double strToFloat(QStringView text);

// The same with the decimal separator given, for loops that convert many numbers.
double strToFloat(QStringView text, QStringView decimalPoint);

// The conversions without the failure: false when the text does not convert.
bool tryStrToInt(QStringView text, std::int32_t &result);
bool tryStrToFloat(QStringView text, QStringView decimalPoint, double &result);

// The failures strToInt and strToFloat throw for a text that is not an integer or not a
// decimal number.
ConversionFailure notAnInteger(QStringView text);
ConversionFailure notADecimalNumber(QStringView text);

// Plain decimal digits, a leading "-" when negative.
inline QString intToStr(qint64 value)
{
    return QString::number(value);
}

} // namespace platform
