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

NameCompleter::NameCompleter(QObject *parent) : QCompleter(parent)
{
    setCompletionRole(kFoldedRole);
    // Both sides are folded already.
    setCaseSensitivity(Qt::CaseSensitive);
    setFilterMode(Qt::MatchContains);
    setCompletionMode(QCompleter::PopupCompletion);
}

void NameCompleter::setNames(const QStringList &names)
{
    m_given = names;
}

void NameCompleter::offerGivenNames()
{
    if (!m_given)
        return;
    const QStringList names = *std::exchange(m_given, std::nullopt);
    // Made with the first names: the completer connects to every change a model tells of.
    if (!m_names) {
        m_names = new QStandardItemModel(this);
        setModel(m_names);
    }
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
    // Every completion starts here, with the text typed, before the names are matched. The
    // names are this completer's own, which QCompleter asks it to split the text by.
    const_cast<NameCompleter *>(this)->offerGivenNames();
    return {platform::NameOrder::folded(path)};
}

QString NameCompleter::pathFromIndex(const QModelIndex &index) const
{
    return index.data(Qt::DisplayRole).toString();
}
