// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSortFilterProxyModel>

// The name filter the figures' views share: rows narrowed to the names that hold a typed part,
// case, kana and width aside. Each view tells which name a row stands for.
class NamePartFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The part of a name to look for, case, kana and width aside; empty for every name.
    void setNamePart(const QString &part);

protected:
    // Whether a name, folded as platform::NameOrder::folded folds it, holds the part.
    bool holdsNamePart(const QString &foldedName) const
    {
        return m_namePart.isEmpty() || foldedName.contains(m_namePart);
    }

private:
    QString m_namePart;
};
