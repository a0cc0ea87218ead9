// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCompleter>
#include <QStringList>

#include <optional>

class QStandardItemModel;

// Offers the listed names in the name box as the player types: every name that holds what was
// typed, letter case, hiragana or katakana and full or half width aside, as the 全キャラクター
// window's filter finds names (platform::NameOrder::folded). So サクラ typed offers さくら,
// and a typo need not make a new character. A name offered goes into the box as listed.
class NameCompleter : public QCompleter
{
    Q_OBJECT

public:
    explicit NameCompleter(QObject *parent = nullptr);

    // The names offered, each once, in the list's order.
    void setNames(const QStringList &names);

    QStringList splitPath(const QString &path) const override;
    QString pathFromIndex(const QModelIndex &index) const override;

private:
    // Puts the names last given into the model, where they are not yet.
    void offerGivenNames();

    QStandardItemModel *m_names = nullptr; // a child, made with the first names offered
    // Given by setNames and not yet in the model: a start gives the list twice, read and then
    // sorted, and a model filled makes the completer match every name each time, before anyone
    // has typed. So the names go in with the first keystroke after they were given.
    std::optional<QStringList> m_given;
};
