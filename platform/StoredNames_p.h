// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names a folder keeps its files under, as the system tells them: StoredNames_posix.cpp
// and StoredNames_win.cpp.

#include <QString>

#include <memory>

namespace platform::detail {

// The folder's names as StoredNames_posix.cpp reads them, once, the first time a spelling
// leads to a file not stored under it. Windows reports the stored name of each file itself and
// keeps none.
struct FolderListing;

// StoredNames::of for the folder: listing is what earlier lookups in it kept, empty at first.
QString storedNameOf(const QString &folder, const QString &fileName,
                     std::shared_ptr<FolderListing> &listing);

} // namespace platform::detail
