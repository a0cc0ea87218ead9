// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/CharacterList.h"

namespace records {

void CharacterList::turnSortingOn()
{
    if (m_sorted)
        return;
    m_sorted = true;
    m_order.sort(m_entries);
}

qsizetype CharacterList::addEntry(const QString &name)
{
    if (!m_sorted) {
        m_entries.append(name);
        return m_entries.size() - 1;
    }
    // After every equal name, as a classic sorted list box adds it.
    const platform::NameOrder::Key key = m_order.key(name);
    qsizetype low = 0;
    qsizetype high = m_entries.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (key < m_order.key(m_entries.at(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    m_entries.insert(low, name);
    return low;
}

void CharacterList::showList(const CharacterListFile &list)
{
    m_entries = list.entries();
    if (m_sorted)
        m_order.sort(m_entries);
    m_encoding = list.encoding();
    m_kept = list.keptLines();
}

CharacterListFile CharacterList::shown() const
{
    return CharacterListFile(m_entries, m_encoding, m_kept);
}

CharacterListFile CharacterList::saveToFile(const QString &listFile)
{
    CharacterListFile list = shown();
    list.write(listFile);
    // A list that had to fall back to UTF-8 stays UTF-8, as the record lines do, also once the
    // name that needed it is gone.
    m_encoding = list.encoding();
    m_kept = list.keptLines();
    return list;
}

} // namespace records
