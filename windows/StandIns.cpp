// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/StandIns.h"

#include "platform/RawBytes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <iterator>

namespace standins {

namespace {

// The character a stand-in names, kept in its format.
constexpr int kCharacterProperty = QTextFormat::UserProperty + 2;

constexpr const char *kControlNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                         "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                         "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                         "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Labels are drawn a little smaller than the text, so they stand out as what they are.
QFont labelFont(const QTextDocument *document)
{
    QFont font = document->defaultFont();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.8);
    else
        font.setPixelSize(std::max(1, font.pixelSize() * 4 / 5));
    return font;
}

char32_t characterOf(const QTextFormat &format)
{
    return char32_t(format.property(kCharacterProperty).toUInt());
}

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

QTextCharFormat format(char32_t c)
{
    QTextCharFormat format;
    format.setObjectType(kObjectType);
    format.setProperty(kCharacterProperty, uint(c));
    return format;
}

std::optional<char32_t> standsFor(const QTextCharFormat &format)
{
    if (format.objectType() != kObjectType || !format.hasProperty(kCharacterProperty))
        return std::nullopt;
    return characterOf(format);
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

QSizeF Painter::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    // As high as the text above its baseline, so a row holding a stand-in is no taller.
    const QFontMetricsF text(document->defaultFont());
    const QFontMetricsF small(labelFont(document));
    return {small.horizontalAdvance(label(characterOf(format))) + 4, text.ascent()};
}

void Painter::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                         const QTextFormat &format)
{
    const QFontMetricsF text(document->defaultFont());
    const QRectF box(rect.left() + 0.5, rect.top() + 1.5, rect.width() - 1,
                     rect.height() + text.descent() - 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(0xB0, 0x30, 0x30));
    painter->setBrush(QColor(0xFF, 0xEC, 0xE6));
    painter->drawRoundedRect(box, 2, 2);
    painter->setFont(labelFont(document));
    painter->drawText(box, Qt::AlignCenter, label(characterOf(format)));
    painter->restore();
}

} // namespace standins
