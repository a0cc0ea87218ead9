// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace platform {

namespace detail {
struct FolderListing;
}

// The names a folder's file system keeps its files under. Where it takes two spellings for one
// file (FAT, exFAT and NTFS ignore letter case, so "alpha.csv" and "Alpha.csv" open the same
// file), the spelling a name was typed in says nothing about which file it is: the file system
// is asked, never a rule about names, as file systems differ in what they fold (and FUSE ones
// hand out a new inode number for each spelling).
class StoredNames
{
public:
    explicit StoredNames(QString folder);
    ~StoredNames();
    StoredNames(const StoredNames &) = delete;
    StoredNames &operator=(const StoredNames &) = delete;

    // The name under which the folder keeps the file that fileName leads to: fileName itself
    // where a file is stored under exactly that name, the stored spelling where the file system
    // took fileName for another ("alpha.csv" for "Alpha.csv" on FAT), and empty where fileName
    // leads to nothing. A link counts as the file it is, not as what it points to. Where the
    // system keeps a listing of the folder, it is read at the first name that leads to a file
    // and answers for every later name it holds: one StoredNames asked about many names reads
    // the folder once.
    QString of(const QString &fileName) const;

private:
    QString m_folder;
    // What the lookups keep of the folder between them, where the system needs anything kept
    // (StoredNames_p.h).
    mutable std::shared_ptr<detail::FolderListing> m_listing;
};

} // namespace platform
