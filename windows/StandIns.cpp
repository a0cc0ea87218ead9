// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/StandIns.h"

#include "platform/RawBytes.h"

#include <iterator>

namespace standins {

namespace {

constexpr const char *kControlNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                         "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                         "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                         "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

} // namespace

bool looksLikeNumberPart(char32_t c)
{
    if (c < 0x80)
        return false;
    switch (c) {
    case U'\u00B2': // ²
    case U'\u00B3': // ³
    case U'\u00B9': // ¹
    case U'\u2212': // − minus sign
    case U'\u3001': // 、
    case U'\u3002': // 。
    case U'\u30FC': // ー, which the minus key types in kana mode
    case U'\uFE62': // ﹢
    case U'\uFE63': // ﹣
    case U'\uFF0B': // ＋
    case U'\uFF0C': // ，
    case U'\uFF0D': // －
    case U'\uFF0E': // ．
    case U'\uFF70': // ｰ
        return true;
    default:
        break;
    }
    if (c >= U'\u2010' && c <= U'\u2015') // hyphens and dashes
        return true;
    if ((c >= U'\u2070' && c <= U'\u2079') || (c >= U'\u2080' && c <= U'\u2089'))
        return true;                                         // superscript and subscript digits
    return QChar::category(c) == QChar::Number_DecimalDigit; // ０ to ９, ٣, ...
}

bool needsStandIn(char32_t c)
{
    if (c >= 0x20 && c < 0x7F)
        return false;
    if (looksLikeNumberPart(c))
        return true;
    if (c == u'\t' || c == u'\n')
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:       // C0, DEL, C1
    case QChar::Other_Format:        // U+200B, U+FEFF, bidirectional controls, soft hyphen, ...
    case QChar::Other_Surrogate:     // half of a pair without its other half
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
        return true;
    default:
        break;
    }
    // U+FDD0 to U+FDEF and the last two of every plane; U+FFFC marks an object in the document.
    return QChar::isNonCharacter(c) || c == QChar::ObjectReplacementCharacter;
}

QString label(char32_t c)
{
    if (c < std::size(kControlNames))
        return QString::fromLatin1(kControlNames[c]);
    if (c == 0x7F)
        return QStringLiteral("DEL");
    if (c == QChar::LineSeparator)
        return QStringLiteral("LS");
    if (c == QChar::ParagraphSeparator)
        return QStringLiteral("PS");
    // A byte of the file that no reading can show (platform/RawBytes.h).
    if (c >= platform::kFirstRawByte && c <= platform::kLastRawByte)
        return QStringLiteral("0x") + QString::number(uint(c & 0xFF), 16).toUpper();
    if (looksLikeNumberPart(c))
        return QString::fromUcs4(&c, 1);
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

const QList<char32_t> &characters()
{
    static const QList<char32_t> list = [] {
        QList<char32_t> out;
        const auto scan = [&out](char32_t from, char32_t to) {
            for (char32_t c = from; c <= to; ++c) {
                if (c != u'\r' && needsStandIn(c))
                    out.append(c);
            }
        };
        scan(0, 0xD7FF);
        scan(0xE000, 0x2FFFF);
        // Past U+2FFFF only the tags of plane 14 and the two non-characters at the end of every
        // plane are characters a stand-in is for.
        scan(0xE0000, 0xEFFFF);
        for (char32_t plane = 3; plane <= 16; ++plane) {
            if (plane != 14)
                scan(plane << 16 | 0xFFFE, plane << 16 | 0xFFFF);
        }
        return out;
    }();
    return list;
}

} // namespace standins
