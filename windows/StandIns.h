// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Characters a text box cannot show as they are. Control and format characters (NUL, U+200B,
// U+FEFF, the bidirectional controls, ...) are invisible or reorder what is around them, U+2028
// and U+2029 would look like line breaks, and a raw byte (platform/RawBytes.h) is no character
// at all. In the record editor each such character stays in the text as itself and is drawn as
// a small label with its name in a box, as the text box draws a control character; saving
// writes the character itself.
namespace standins {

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

// What the label shows: the usual abbreviation of a control character (NUL, ESC, LS, PS), the
// byte a raw byte keeps (0x80), the character itself for one that looks like a part of a number
// (４), or the code point (U+200B).
QString label(char32_t c);

// Every character the text box shows as a stand-in, in order, but for the halves of surrogate
// pairs and CR, which the text box keeps for its own (a raw byte is held as its byte).
const QList<char32_t> &characters();

} // namespace standins
