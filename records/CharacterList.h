// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/NameOrder.h"
#include "platform/TextEncoding.h"
#include "records/CharacterListFile.h"

#include <QString>
#include <QStringList>

namespace records {

// The character list the main window shows. It behaves like a classic sorted list box: once its
// sorted flag is on, the entries stand in the user's locale order with letter case ignored (but
// hiragana and katakana, and full- and half-width forms, kept apart; platform::NameOrder) and
// every added entry goes straight to its place after its equals; equal entries are allowed and
// keep their order. Until the flag is on, entries stay in the order they came. It remembers the
// encoding of the list file it was read from, which is the one it writes, and the lines whose
// bytes that file keeps.
class CharacterList
{
public:
    const QStringList &entries() const { return m_entries; }
    // The entries as shown, in the encoding of the list file they came from.
    CharacterListFile shown() const;
    bool isSorted() const { return m_sorted; }

    // Puts the entries into order; the flag never goes off again. Equal entries keep their order.
    void turnSortingOn();
    // Adds the name, after every equal name once sorted, at the end before; returns its row.
    qsizetype addEntry(const QString &name);
    // Replaces the entries by those of a list read from its file, in sorted order once the
    // sorted flag is on, and remembers the list's encoding.
    void showList(const CharacterListFile &list);
    // Writes every entry followed by CR LF (see CharacterListFile.h), and remembers the
    // encoding written; returns what it wrote. Throws platform::FileFailure; the old file stays.
    CharacterListFile saveToFile(const QString &listFile);

private:
    platform::NameOrder m_order;
    QStringList m_entries;
    bool m_sorted = false;
    platform::TextEncoding m_encoding = platform::TextEncoding::Ansi;
    platform::KeptLines m_kept;
};

} // namespace records
