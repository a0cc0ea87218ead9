// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoredNames.h"

#include "platform/StoredNames_p.h"

namespace platform {

StoredNames::StoredNames(QString folder) : m_folder(std::move(folder)) {}

StoredNames::~StoredNames() = default;

QString StoredNames::of(const QString &fileName) const
{
    // m_listing goes in by reference and is mutable, so this const lookup can fill it for later
    // ones.
    return detail::storedNameOf(m_folder, fileName, m_listing);
}

} // namespace platform
