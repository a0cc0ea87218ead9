// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestMounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

// Runs a tool to its end; false, with what it said, when it is missing or fails.
bool run(const QString &program, const QStringList &arguments, QString *whyNot)
{
    // The sbin folders are searched as well because a user's PATH often leaves them out, and mkfs
    // tools tend to live there.
    if (QStandardPaths::findExecutable(program).isEmpty() &&
        QStandardPaths::findExecutable(program, {"/sbin", "/usr/sbin"}).isEmpty()) {
        *whyNot = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess process;
    // Tools explain a failure on stderr, so it is merged into the output that readAll returns
    // below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is false both for a tool that never started and for one still running after
    // 60 seconds. The exit code means something only after a normal exit, hence the order.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *whyNot = program + QStringLiteral(" failed: ") +
                  QString::fromLocal8Bit(process.readAll()).trimmed();
        return false;
    }
    return true;
}

// An image file of 16 MB, made with the tool; empty with the reason when it cannot be made.
QString makeImage(const QString &mkfs, const QStringList &options, QString *whyNot)
{
    QTemporaryFile image(QDir::tempPath() + QStringLiteral("/zzc-image-XXXXXX.img"));
    // The image has to outlive this object, so the caller takes over the file and must remove it.
    image.setAutoRemove(false);
    if (!image.open() || !image.resize(qint64(16) << 20)) {
        *whyNot = QStringLiteral("no image file could be made");
        return {};
    }
    image.close();
    if (!run(mkfs, options + QStringList{image.fileName()}, whyNot)) {
        QFile::remove(image.fileName());
        return {};
    }
    return image.fileName();
}

} // namespace

TestMount::TestMount(QString folder, QString image, QString type)
    : m_folder(std::move(folder)), m_image(std::move(image)), m_type(std::move(type))
{
}

// Null means failure; whyNot is written only then and must not be null. Each failure after an
// image is made removes that image here, since no TestMount exists yet to do it.
std::unique_ptr<TestMount> TestMount::mount(Kind kind, const QString &folder, QString *whyNot)
{
#ifdef Q_OS_LINUX
    if (::geteuid() != 0) {
        *whyNot = QStringLiteral("mounting a file system needs root");
        return nullptr;
    }
    const QByteArray at = QFile::encodeName(folder);
    switch (kind) {
    case Kind::Tmpfs:
        if (::mount("zzc-test", at.constData(), "tmpfs", 0, "size=16m") != 0) {
            *whyNot = QStringLiteral("tmpfs cannot be mounted here: ") +
                      QString::fromLocal8Bit(std::strerror(errno));
            return nullptr;
        }
        // make_unique cannot reach the private constructor. The empty image name tells the
        // destructor that there is no file to delete.
        return std::unique_ptr<TestMount>(new TestMount(folder, {}, "tmpfs"));
    case Kind::Ext4: {
        const QString image = makeImage("mkfs.ext4", {"-q", "-F"}, whyNot);
        if (image.isEmpty())
            return nullptr;
        // The mount tool is used instead of mount(2) because it sets up the loop device for the
        // image.
        if (!run("mount", {"-t", "ext4", "-o", "loop", image, folder}, whyNot)) {
            QFile::remove(image);
            *whyNot = QStringLiteral("an ext4 image cannot be mounted here (") + *whyNot + u')';
            return nullptr;
        }
        return std::unique_ptr<TestMount>(new TestMount(folder, image, "ext4"));
    }
    case Kind::Fat: {
        const QString image = makeImage("mkfs.vfat", {}, whyNot);
        if (image.isEmpty())
            return nullptr;
        // Both attempts keep their own reason, so the final message can give the two together.
        QString kernel;
        if (run("mount", {"-t", "vfat", "-o", "loop", image, folder}, &kernel))
            return std::unique_ptr<TestMount>(new TestMount(folder, image, "vfat"));
        QString fuse;
        if (run("fusefat", {"-o", "rw+", image, folder}, &fuse))
            return std::unique_ptr<TestMount>(new TestMount(folder, image, "fusefat"));
        QFile::remove(image);
        *whyNot = QStringLiteral("a FAT image cannot be mounted here: the kernel's vfat (") +
                  kernel + QStringLiteral("), FUSE (") + fuse + u')';
        return nullptr;
    }
    }
    return nullptr;
#else
    Q_UNUSED(kind);
    Q_UNUSED(folder);
    *whyNot = QStringLiteral("mounting a file system for a test works on Linux only");
    return nullptr;
#endif
}

// Unmounting comes before the image is deleted. After a lazy detach the folder is free at once,
// while the deleted image's data lasts until its last user lets go.
TestMount::~TestMount()
{
#ifdef Q_OS_LINUX
    const QByteArray at = QFile::encodeName(m_folder);
    // A file system still busy goes once the last file on it is closed.
    if (::umount(at.constData()) != 0)
        ::umount2(at.constData(), MNT_DETACH);
#endif
    if (!m_image.isEmpty())
        QFile::remove(m_image);
}

bool TestMount::remountReadOnly()
{
#ifdef Q_OS_LINUX
    // With MS_REMOUNT the kernel ignores source and type and changes the mount already there. It
    // refuses while a file is open for writing, which gives false.
    return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
    return false;
#endif
}
