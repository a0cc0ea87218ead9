// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/NameCompleter.h"

#include "platform/NameOrder.h"

#include <QSet>
#include <QStandardItemModel>

#include <utility>

namespace {

// Where each name is kept as the match sees it.
constexpr int kFoldedRole = Qt::UserRole + 1;

} // namespace

NameCompleter::NameCompleter(QObject *parent)
    : QCompleter(parent), m_names(new QStandardItemModel(this))
{
    setModel(m_names);
    setCompletionRole(kFoldedRole);
    // Both sides are folded already.
    setCaseSensitivity(Qt::CaseSensitive);
    setFilterMode(Qt::MatchContains);
    setCompletionMode(QCompleter::PopupCompletion);
}

void NameCompleter::setNames(const QStringList &names)
{
    m_given = names;
    m_namesGiven = true;
}

void NameCompleter::offerGivenNames() const
{
    if (!m_namesGiven)
        return;
    m_namesGiven = false;
    const QStringList names = std::exchange(m_given, {});
    m_names->clear();
    QSet<QString> seen;
    for (const QString &name : names) {
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        auto *item = new QStandardItem(name);
        item->setData(platform::NameOrder::folded(name), kFoldedRole);
        item->setEditable(false);
        m_names->appendRow(item);
    }
}

QStringList NameCompleter::splitPath(const QString &path) const
{
    // Every completion starts here, with the text typed, before the names are matched.
    offerGivenNames();
    return {platform::NameOrder::folded(path)};
}

QString NameCompleter::pathFromIndex(const QModelIndex &index) const
{
    return index.data(Qt::DisplayRole).toString();
}
