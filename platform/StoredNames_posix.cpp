// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoredNames_p.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

namespace platform::detail {

namespace {

struct Identity
{
    dev_t device;
    ino_t inode;
    bool operator==(const Identity &) const = default;
};

size_t qHash(const Identity &identity, size_t seed = 0)
{
    return qHashMulti(seed, quint64(identity.device), quint64(identity.inode));
}

bool identityOf(const QString &path, Identity &identity)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    identity = {st.st_dev, st.st_ino};
    return true;
}

// Letter case and composition folded away. Only used among the names a folding file system
// keeps, to find the one it took a spelling for when it gives each spelling an inode number of
// its own: there, at most one stored name can fold to a spelling it accepted.
QString folded(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

struct FolderListing
{
    QSet<QString> names;
    // Filled when first needed: the stored names by the file they name, and by folded text.
    bool indexed = false;
    QHash<Identity, QString> byIdentity;
    QMultiHash<QString, QString> byFoldedText;
};

namespace {

FolderListing &listingOf(const QString &folder, std::shared_ptr<FolderListing> &listing)
{
    if (listing)
        return *listing;
    listing = std::make_shared<FolderListing>();
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name != u"." && name != u"..")
                listing->names.insert(name);
        }
        ::closedir(dir);
    }
    return *listing;
}

} // namespace

QString storedNameOf(const QString &folder, const QString &fileName,
                     std::shared_ptr<FolderListing> &listing)
{
    // A name the folder was listed with needs no asking.
    if (listing && listing->names.contains(fileName))
        return fileName;
    const QString path = folder + u'/' + fileName;
    Identity identity;
    if (!identityOf(path, identity))
        return {};
    FolderListing &names = listingOf(folder, listing);
    if (names.names.contains(fileName))
        return fileName;
    // The file system took the spelling for a file it keeps under another name.
    if (!names.indexed) {
        for (const QString &name : std::as_const(names.names)) {
            Identity stored;
            if (identityOf(folder + u'/' + name, stored))
                names.byIdentity.insert(stored, name);
            names.byFoldedText.insert(folded(name), name);
        }
        names.indexed = true;
    }
    if (const auto found = names.byIdentity.constFind(identity); found != names.byIdentity.cend())
        return *found;
    const QList<QString> alike = names.byFoldedText.values(folded(fileName));
    return alike.size() == 1 ? alike.first() : fileName;
}

} // namespace platform::detail
