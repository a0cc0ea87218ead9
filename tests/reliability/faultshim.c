// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into a child process (LD_PRELOAD) to make file operations fail the way a full disk,
 * a failing disk or a refused rename does, so the safe save can be seen keeping the old file.
 *
 *   ZZC_FAULT      which calls fail: any of "write", "fsync", "dirsync", "rename", "unlink",
 *                  separated by commas
 *   ZZC_FAULT_DIR  only paths starting with this text are affected (all paths when unset)
 *
 * write:  writes half of what is asked, then fails with ENOSPC once less than two bytes are
 *         left, as a disk does that fills up in the middle of a file;
 * fsync, fdatasync: fail with EIO;
 * dirsync: fsync and fdatasync fail with EIO on a folder only, as on file systems that refuse
 *         to sync a folder, after a new file has been renamed into it;
 * rename, renameat, renameat2, and linkat (which gives a file written without a name its
 *         name): fail with EIO.
 * unlink, unlinkat: fail with EIO, as a file that cannot be deleted.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int faultEnabled(const char *call)
{
    const char *list = getenv("ZZC_FAULT");
    const size_t length = strlen(call);
    if (!list)
        return 0;
    for (const char *p = list; (p = strstr(p, call)) != NULL; p += length) {
        const int starts = p == list || p[-1] == ',';
        const int ends = p[length] == '\0' || p[length] == ',';
        if (starts && ends)
            return 1;
    }
    return 0;
}

static int pathAffected(const char *path)
{
    const char *folder = getenv("ZZC_FAULT_DIR");
    return !folder || (path && strncmp(path, folder, strlen(folder)) == 0);
}

static int fdAffected(int fd)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return 0;
    path[length] = '\0';
    return pathAffected(path);
}

/* A path relative to a folder descriptor counts by that folder. */
static int atAffected(int folder, const char *path)
{
    char cwd[4096];
    if (path[0] == '/')
        return pathAffected(path);
    if (folder == AT_FDCWD)
        return getcwd(cwd, sizeof cwd) != NULL && pathAffected(cwd);
    return fdAffected(folder);
}

/* The libc function the shim stands in front of (through an integer, as ISO C has no cast from
 * an object pointer to a function pointer). */
#define REAL(name) ((__typeof__(&name))(uintptr_t)dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void *buffer, size_t count)
{
    if (fd > 2 && faultEnabled("write") && fdAffected(fd)) {
        if (count < 2) {
            errno = ENOSPC;
            return -1;
        }
        count /= 2;
    }
    return REAL(write)(fd, buffer, count);
}

static int isFolder(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

static int syncFails(int fd)
{
    return (faultEnabled("fsync") || (faultEnabled("dirsync") && isFolder(fd))) && fdAffected(fd);
}

int fsync(int fd)
{
    if (syncFails(fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (syncFails(fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(fdatasync)(fd);
}

int rename(const char *from, const char *to)
{
    if (faultEnabled("rename") && pathAffected(to)) {
        errno = EIO;
        return -1;
    }
    return REAL(rename)(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (faultEnabled("rename") && atAffected(toFolder, to)) {
        errno = EIO;
        return -1;
    }
    return REAL(renameat)(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    if (faultEnabled("rename") && atAffected(toFolder, to)) {
        errno = EIO;
        return -1;
    }
    return REAL(renameat2)(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (faultEnabled("rename") && atAffected(toFolder, to)) {
        errno = EIO;
        return -1;
    }
    return REAL(linkat)(fromFolder, from, toFolder, to, flags);
}

int unlink(const char *path)
{
    if (faultEnabled("unlink") && pathAffected(path)) {
        errno = EIO;
        return -1;
    }
    return REAL(unlink)(path);
}

int unlinkat(int folder, const char *path, int flags)
{
    if (faultEnabled("unlink") && atAffected(folder, path)) {
        errno = EIO;
        return -1;
    }
    return REAL(unlinkat)(folder, path, flags);
}
