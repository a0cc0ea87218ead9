// The names a folder keeps its files under, on Windows.

#include "platform/StoredNames.h"

#include "platform/WindowsApi.h"
#include "platform/WindowsFiles.h"

namespace platform {

// Windows keeps no listing to read: the file system itself reports the name an entry is stored
// under, also for a short 8.3 name or a spelling in other letter case.
struct StoredNames::Listing
{
};

StoredNames::StoredNames(QString folder) : m_folder(std::move(folder)) {}

StoredNames::~StoredNames() = default;

const StoredNames::Listing &StoredNames::listing() const
{
    static const Listing none;
    return none;
}

QString StoredNames::of(const QString &fileName) const
{
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(apiName(m_folder + u'/' + fileName).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    return QString::fromWCharArray(found.cFileName);
}

} // namespace platform
