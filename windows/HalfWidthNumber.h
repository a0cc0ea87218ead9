// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLineEdit;

// An input method in Japanese mode types full-width digits and signs; the boxes that hold
// numbers (score, coins, skill level) take their plain forms. "＄" stays as typed: as "$" it
// would make the coins hexadecimal ("＄１０" recorded as 16), which no one typing full-width
// digits means.
QString halfWidthNumber(const QString &text);

// The box's text becomes its plain form as it is typed or pasted, the cursor where it was.
void keepHalfWidth(QLineEdit *edit);
