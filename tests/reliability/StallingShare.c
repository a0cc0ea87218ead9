// SPDX-License-Identifier: GPL-3.0-or-later
// A share that stops answering, as a network share does when its server or the network goes
// away: a FUSE file system, spoken to through /dev/fuse without any library, whose one folder
// holds the named files. It answers everything until a file is opened; from then on it answers
// nothing, and every later request on it (the read of that file first) waits in the kernel
// until this program ends. A request this program never took can be given up by the process
// that made it when that process is killed, as with a hard NFS mount whose server is gone.
// Closing a file needs no answer either (the kernel is told at the start that this file system
// has nothing to flush, by a file it opens and closes itself), as on a share where a file that
// was only read is closed without a word to the server.
//   zzc-stalling-share MOUNT_POINT NAME...
// Prints "mounted" once the file system is there and "stalled NAME" when it stops answering.
// Needs root (it mounts with mount(2)); ends, and with it every waiting request, on SIGTERM.
// Unmount the mount point afterwards (umount -l).
#include <linux/fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum
{
    kRoot = FUSE_ROOT_ID,
    kMaxWrite = 65536,
    kContentSize = 12
};
// The hidden file this program opens and closes itself at the start, and its node.
static const char kPrimer[] = ".zzc-primer";
static const uint64_t kPrimerNode = 1000000;

static char **names;
static int nameCount;

static void reply(int device, uint64_t unique, int error, const void *body, size_t size)
{
    struct fuse_out_header out = {0};
    out.len = (uint32_t)(sizeof out + (error ? 0 : size));
    out.error = -error;
    out.unique = unique;
    struct iovec parts[2] = {{&out, sizeof out}, {(void *)body, error ? 0 : size}};
    if (writev(device, parts, error || !size ? 1 : 2) < 0 && errno != ENOENT)
        perror("zzc-stalling-share: writev");
}

static void attributesOf(uint64_t node, struct fuse_attr *attr)
{
    memset(attr, 0, sizeof *attr);
    attr->ino = node;
    attr->nlink = 1;
    attr->blksize = 4096;
    attr->mtime = attr->atime = attr->ctime = (uint64_t)time(NULL);
    if (node == kRoot) {
        attr->mode = S_IFDIR | 0755;
        attr->nlink = 2;
    } else {
        attr->mode = S_IFREG | 0644;
        attr->size = kContentSize;
        attr->blocks = 1;
    }
}

static void replyEntry(int device, uint64_t unique, uint64_t node)
{
    struct fuse_entry_out entry = {0};
    entry.nodeid = node;
    entry.entry_valid = entry.attr_valid = 3600;
    attributesOf(node, &entry.attr);
    reply(device, unique, 0, &entry, sizeof entry);
}

static void replyDirectory(int device, uint64_t unique, uint64_t offset, uint32_t size)
{
    char buffer[kMaxWrite];
    size_t used = 0;
    // Entry i + 1 is the i-th name; "." and ".." are left to the kernel.
    for (uint64_t i = offset; i < (uint64_t)nameCount; ++i) {
        const size_t length = strlen(names[i]);
        const size_t entrySize = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + length);
        if (used + entrySize > size || used + entrySize > sizeof buffer)
            break;
        struct fuse_dirent *dirent = (struct fuse_dirent *)(buffer + used);
        memset(dirent, 0, entrySize);
        dirent->ino = kRoot + 1 + i;
        dirent->off = i + 1;
        dirent->namelen = (uint32_t)length;
        dirent->type = DT_REG;
        memcpy(dirent->name, names[i], length);
        used += entrySize;
    }
    reply(device, unique, 0, buffer, used);
}

static void endOnSignal(int signal)
{
    (void)signal;
    _exit(0);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: zzc-stalling-share MOUNT_POINT NAME...\n");
        return 2;
    }
    names = argv + 2;
    nameCount = argc - 2;
    signal(SIGTERM, endOnSignal);
    signal(SIGINT, endOnSignal);

    const int device = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) {
        perror("zzc-stalling-share: /dev/fuse");
        return 1;
    }
    char options[128];
    snprintf(options, sizeof options, "fd=%d,rootmode=40755,user_id=0,group_id=0,allow_other",
             device);
    if (mount("zzc-stalling-share", argv[1], "fuse.zzc-stalling-share", MS_NOSUID | MS_NODEV,
              options) != 0) {
        perror("zzc-stalling-share: mount");
        return 1;
    }

    // The primer: opened and closed by a child while this loop answers, so that the kernel
    // learns from the answer to its flush that it need not flush here.
    const pid_t primer = fork();
    if (primer == 0) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", argv[1], kPrimer);
        const int fd = open(path, O_RDONLY);
        if (fd >= 0)
            close(fd);
        _exit(fd >= 0 ? 0 : 1);
    }

    static char request[kMaxWrite + 4096];
    for (;;) {
        const ssize_t got = read(device, request, sizeof request);
        if (got < 0) {
            if (errno == EINTR || errno == ENOENT) // a request given up before it was read
                continue;
            if (errno == ENODEV) // unmounted
                return 0;
            perror("zzc-stalling-share: read");
            return 1;
        }
        const struct fuse_in_header *in = (const struct fuse_in_header *)request;
        const void *body = request + sizeof *in;
        switch (in->opcode) {
        case FUSE_INIT: {
            const struct fuse_init_in *init = body;
            // The reply as a 7.22 kernel knows it: it fits every kernel since.
            struct fuse_init_out out = {0};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = 22;
            out.max_readahead = init->max_readahead;
            out.max_background = 16;
            out.congestion_threshold = 12;
            out.max_write = kMaxWrite;
            reply(device, in->unique, 0, &out, FUSE_COMPAT_22_INIT_OUT_SIZE);
            break;
        }
        case FUSE_LOOKUP: {
            const char *name = body;
            int found = -1;
            for (int i = 0; in->nodeid == kRoot && i < nameCount; ++i) {
                if (strcmp(names[i], name) == 0)
                    found = i;
            }
            if (in->nodeid == kRoot && strcmp(name, kPrimer) == 0)
                replyEntry(device, in->unique, kPrimerNode);
            else if (found < 0)
                reply(device, in->unique, ENOENT, NULL, 0);
            else
                replyEntry(device, in->unique, kRoot + 1 + (uint64_t)found);
            break;
        }
        case FUSE_GETATTR: {
            struct fuse_attr_out out = {0};
            out.attr_valid = 3600;
            attributesOf(in->nodeid, &out.attr);
            reply(device, in->unique, 0, &out, sizeof out);
            break;
        }
        case FUSE_OPENDIR:
        case FUSE_OPEN: {
            struct fuse_open_out out = {0};
            reply(device, in->unique, 0, &out, sizeof out);
            if (in->opcode == FUSE_OPEN && in->nodeid != kPrimerNode) {
                printf("stalled %s\n", names[in->nodeid - kRoot - 1]);
                fflush(stdout);
                // No further request is taken: each waits in the kernel, where the process
                // that made it can still be killed.
                for (;;)
                    pause();
            }
            break;
        }
        case FUSE_READDIR: {
            const struct fuse_read_in *read = body;
            replyDirectory(device, in->unique, read->offset, read->size);
            break;
        }
        case FUSE_FLUSH:
            reply(device, in->unique, ENOSYS, NULL, 0);
            break;
        case FUSE_RELEASE:
            reply(device, in->unique, 0, NULL, 0);
            // The primer is closed: the kernel flushes nothing here from now on.
            if (in->nodeid == kPrimerNode) {
                int status = 1;
                waitpid(primer, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    fprintf(stderr, "zzc-stalling-share: the primer could not be opened\n");
                    return 1;
                }
                printf("mounted\n");
                fflush(stdout);
            }
            break;
        case FUSE_RELEASEDIR:
            reply(device, in->unique, 0, NULL, 0);
            break;
        case FUSE_STATFS: {
            struct fuse_statfs_out out = {0};
            out.st.blocks = out.st.bfree = out.st.bavail = 1024;
            out.st.files = out.st.ffree = 1024;
            out.st.bsize = out.st.frsize = 4096;
            out.st.namelen = 255;
            reply(device, in->unique, 0, &out, sizeof out);
            break;
        }
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            break; // no answer is expected
        case FUSE_DESTROY:
            reply(device, in->unique, 0, NULL, 0);
            return 0;
        default:
            reply(device, in->unique, ENOSYS, NULL, 0);
            break;
        }
    }
}
