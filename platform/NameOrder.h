// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>

namespace platform {

// The order of a sorted list box: the user's locale order with letter case ignored, but
// hiragana and katakana, and full- and half-width forms, kept apart. The character list sorts
// by it, and so does every other place that shows names in order.
class NameOrder
{
public:
    NameOrder();

    // What a name is sorted by: its case-folded text in the collator's order, with kana and
    // width variants folded together too, so that every system's collator (ICU's, Windows')
    // sees them alike; variants are then told apart by the case-folded text's code points.
    // The collator compares the texts themselves: Qt 6.4's sort keys on Windows are half
    // uninitialised memory (LCMapStringW gives bytes, counted there as characters). A key
    // refers to its order, which has to outlive it.
    class Key
    {
    public:
        Key(const NameOrder &order, const QString &name);
        bool operator<(const Key &other) const;

    private:
        const QCollator *m_collator;
        QString m_folded;
        QString m_collated;
    };

    Key key(const QString &name) const { return Key(*this, name); }
    bool lessThan(const QString &a, const QString &b) const { return key(a) < key(b); }
    // Stable: equal names keep the order they had.
    void sort(QStringList &names) const;

    // The name as the order sees it, case, kana and width folded: two names that differ only
    // there fold alike, so a part of a name typed in any of those forms is found in it.
    static QString folded(const QString &name);

private:
    QCollator m_collator;
};

} // namespace platform
