#include "platform/StoredNames.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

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

// The folder's names, read once, when a spelling first leads to a file not stored under it.
struct StoredNames::Listing
{
    QSet<QString> names;
    // Filled when first needed: the stored names by the file they name, and by folded text.
    bool indexed = false;
    QHash<Identity, QString> byIdentity;
    QMultiHash<QString, QString> byFoldedText;
};

StoredNames::StoredNames(QString folder) : m_folder(std::move(folder)) {}

StoredNames::~StoredNames() = default;

const StoredNames::Listing &StoredNames::listing() const
{
    if (m_listing)
        return *m_listing;
    m_listing = std::make_unique<Listing>();
    if (DIR *dir = ::opendir(QFile::encodeName(m_folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name != u"." && name != u"..")
                m_listing->names.insert(name);
        }
        ::closedir(dir);
    }
    return *m_listing;
}

QString StoredNames::of(const QString &fileName) const
{
    const QString path = m_folder + u'/' + fileName;
    Identity identity;
    if (!identityOf(path, identity))
        return {};
    const Listing &names = listing();
    if (names.names.contains(fileName))
        return fileName;
    // The file system took the spelling for a file it keeps under another name.
    if (!names.indexed) {
        for (const QString &name : names.names) {
            Identity stored;
            if (identityOf(m_folder + u'/' + name, stored))
                m_listing->byIdentity.insert(stored, name);
            m_listing->byFoldedText.insert(folded(name), name);
        }
        m_listing->indexed = true;
    }
    if (const auto found = names.byIdentity.constFind(identity); found != names.byIdentity.cend())
        return *found;
    const QList<QString> alike = names.byFoldedText.values(folded(fileName));
    return alike.size() == 1 ? alike.first() : fileName;
}

} // namespace platform
