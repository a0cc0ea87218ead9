// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QTextObjectInterface>

#include <optional>

// Characters a text box cannot show as they are. QTextDocument takes U+2029, U+FDD0 and U+FDD1
// for its own paragraph and frame marks and U+2028 for a line break, and control and format
// characters (NUL, U+200B, U+FEFF, the bidirectional controls, ...) are invisible or reorder
// what is around them. In the record editor each such character stands in the text as one
// U+FFFC whose format names it, drawn as a small label with its name; saving writes the
// character itself. The character lives in the format, not in the text, so a record file that
// holds U+FFFC, or any other character, is never mistaken for a stand-in.
namespace standins {

// The object type of a stand-in's format.
constexpr int kObjectType = QTextFormat::UserObject + 1;

// Whether the character looks like a digit, a sign, a decimal point or the comma between fields
// of a record line but is another character, which the summary cannot read: the full-width
// forms an input method in Japanese mode types (４, －, ．, ，), its 、 and 。 and the long
// vowel mark ー of the minus key, the minus sign, the dashes, superscript digits and the digits
// of other scripts.
bool looksLikeNumberPart(char32_t c);

// Whether the text box shows the character as a stand-in: one it cannot show, or one that looks
// like a part of a number (looksLikeNumberPart), which would look exactly like it. Tabs stay
// tabs, and line breaks are the text's own.
bool needsStandIn(char32_t c);

// The format of the U+FFFC that stands in for the character.
QTextCharFormat format(char32_t c);

// The character a U+FFFC of this format stands for; nothing when it is no stand-in.
std::optional<char32_t> standsFor(const QTextCharFormat &format);

// What the label shows: the usual abbreviation of a control character (NUL, ESC, LS, PS), the
// byte a raw byte keeps (0x80), the character itself for one that looks like a part of a number
// (４), or the code point (U+200B).
QString label(char32_t c);

// Draws the stand-ins of a document: a label in a box, as high as the text's capitals.
class Painter : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
};

} // namespace standins
