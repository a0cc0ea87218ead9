// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/NamePartFilter.h"

#include "platform/NameOrder.h"

// Folds the typed part and filters the rows again only if that changes it: さくら retyped as サクラ does
// not.
void NamePartFilter::setNamePart(const QString &part)
{
    const QString folded = platform::NameOrder::folded(part);
    if (folded == m_namePart)
        return;
    m_namePart = folded;
    invalidateRowsFilter();
}
