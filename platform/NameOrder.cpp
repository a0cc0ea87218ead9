// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NameOrder.h"

#include <QLocale>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Full-width and half-width forms as their plain ones (NFKC), and katakana as hiragana.
QString withoutKanaAndWidth(const QString &text)
{
    QString plain = text.normalized(QString::NormalizationForm_KC);
    for (QChar &c : plain) {
        if (c >= u'\u30A1' && c <= u'\u30F6')
            c = QChar(c.unicode() - 0x60);
    }
    return plain;
}

} // namespace

NameOrder::NameOrder() : m_collator(QLocale())
{
    // Letter case is folded away before the collator sees the names, so the collator itself
    // compares with case: a case-insensitive collator would also stop telling hiragana from
    // katakana and full-width from half-width forms.
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
}

NameOrder::Key::Key(const NameOrder &order, const QString &name)
    : m_collator(&order.m_collator), m_folded(name.toCaseFolded()),
      m_collated(withoutKanaAndWidth(m_folded))
{
}

bool NameOrder::Key::operator<(const Key &other) const
{
    // Names that differ only in a kana or width variant are told apart by their code points:
    // hiragana before katakana, full-width katakana before half-width, plain letters before
    // full-width ones.
    const int order = m_collator->compare(m_collated, other.m_collated);
    return order != 0 ? order < 0 : m_folded < other.m_folded;
}

void NameOrder::sort(QStringList &names) const
{
    std::vector<std::pair<Key, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString &name : names)
        keyed.emplace_back(key(name), name);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = keyed[i].second;
}

QString NameOrder::folded(const QString &name)
{
    return withoutKanaAndWidth(name.toCaseFolded());
}

} // namespace platform
