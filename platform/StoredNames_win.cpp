// SPDX-License-Identifier: GPL-3.0-or-later
// The names a folder keeps its files under, on Windows.

#include "platform/StoredNames_p.h"

#include "platform/WindowsApi.h"
#include "platform/WindowsFiles.h"

namespace platform::detail {

// Windows keeps no listing to read: the file system itself reports the name an entry is stored
// under, also for a short 8.3 name or a spelling in other letter case.
QString storedNameOf(const QString &folder, const QString &fileName,
                     std::shared_ptr<FolderListing> &)
{
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(apiName(folder + u'/' + fileName).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    return QString::fromWCharArray(found.cFileName);
}

} // namespace platform::detail
