// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

// A file system mounted over a folder for one test, where the machine lets a test mount one
// (Linux, as root); unmounted again, with its image file removed, when it goes. What cannot be
// mounted is told by the reason, for the test to skip with.
class TestMount
{
public:
    enum class Kind
    {
        Tmpfs, // in memory, its own device
        Ext4,  // an image on a loop device: a file system with a top folder of its own
        Fat    // an image: vfat through the kernel, or through FUSE (fusefat) where the kernel
               // has no vfat; either takes "alpha" and "Alpha" for one file
    };

    static std::unique_ptr<TestMount> mount(Kind kind, const QString &folder, QString *whyNot);
    ~TestMount();

    // Makes the file system read-only, its files and folders kept.
    bool remountReadOnly();
    // What holds the file system, for messages: "tmpfs", "vfat", "fusefat"...
    QString type() const { return m_type; }

private:
    TestMount(QString folder, QString image, QString type);

    QString m_folder;
    QString m_image;
    QString m_type;
};
