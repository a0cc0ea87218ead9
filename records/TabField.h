// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace records {

// A text as one field of a tab-separated line, as the all-characters figures are copied and
// printed: a tab or a line break in a name or a message would start another field or line, so
// each stands as a space.
inline QString tabField(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

} // namespace records
