// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace platform {

// The sentence telling the user why a file operation failed, from the system's error number.
QString reasonForError(int error);

// Whether a file (not a folder) exists at the path; a link counts by what it points to, and a
// link to nothing counts as a file that cannot be read or written.
bool FileExists(const QString &path);

// What became of a file handed to trashFile.
enum class TrashResult
{
    Trashed, // in the desktop's trash, from where the user can restore it
    NoTrash, // still in its place: no trash could take it (the folder's file system has none,
             // the trash is on another file system, the trash cannot record its name)
    Missing  // nothing to trash: no file at the path (a folder there is left alone)
};

// Moves the file to the desktop's trash: on Linux the freedesktop trash, the home trash or the
// one at the top of the file's own file system (".Trash-<uid>"); on Windows the Recycle Bin.
// Never deletes it: a file no trash can take stays where it is, and the caller decides. On
// NoTrash, reason (when given) gets the sentence telling the user why the trash refused it.
TrashResult trashFile(const QString &path, QString *reason = nullptr);

// Why the file cannot be taken out of its folder, moved or deleted alike (a read-only file
// system, a folder the user may not write, a file marked immutable; on Windows a read-only file
// or one another program holds open); empty when nothing keeps it there, or when there is no
// file. Asked before offering to delete a file for good, so that the offer is never one that
// fails.
QString whyNotRemovable(const QString &path);

// Deletes the file for good; a file already gone is no failure. Throws FileFailure naming the
// file and the reason.
void deleteFileForGood(const QString &path);

// Gives the file a new name in the same folder: another file's name, which the caller has made
// sure no file has, or another spelling of its own name where the folder's file system takes
// both for one file ("alpha.csv" to "Alpha.csv" on FAT). The file keeps its bytes; the rename
// is forced to disk. Throws FileFailure naming the file and the reason; the file then keeps its
// old name.
void renameFile(const QString &from, const QString &to);

// Which stored file a path names at the moment (a link counts by what it points to): a path
// names the same file at two moments exactly when the identities are equal, so a file another
// program put in its place, whatever it holds, is told apart. Invalid when nothing is there.
struct FileIdentity
{
    quint64 volume = 0;
    quint64 file = 0;
    bool valid = false;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};
FileIdentity fileIdentity(const QString &path);

// Whether a file of this name, and the temporary file writeFileSafely writes beside it while
// saving, both fit the longest name the folder's file system allows.
bool fileNameFits(const QString &folder, const QString &fileName);

// The longest name a folder's file system allows, asked once, for many names to be checked
// against it: fileNameFits asks the file system each time.
class FileNameRoom
{
public:
    explicit FileNameRoom(const QString &folder);
    // Whether a file of this name, and the temporary file of its safe save, fit (fileNameFits).
    bool fits(const QString &fileName) const;

private:
    qsizetype m_longest;
};

// The largest file the program reads: far above a lifetime of records (a million plays make
// 16 MB), and small enough that reading one can never exhaust the memory.
constexpr qint64 kLargestReadFile = qint64(256) << 20;

// Opens the file for reading. Only a regular file is opened (a link counts by what it points
// to), and the opening never waits: a FIFO would block the program for good and a device such
// as /dev/zero never ends. A file larger than limit is refused. Throws FileFailure naming the
// file and the reason. Returns the size the opened file had.
qint64 openForReading(QFile &file, const QString &path, qint64 limit = kLargestReadFile);

// The failure for a file of size bytes (or, when it grew while being read, at least size)
// larger than limit.
[[noreturn]] void refuseTooLarge(const QString &path, qint64 size, qint64 limit, bool grew);

// Reads up to size bytes, fewer only at the end of the file. Throws FileFailure.
qint64 readFully(QFile &file, const QString &path, char *data, qint64 size);

// Replaces the file's whole content, or creates it, without ever leaving it half-written: the
// bytes go to a temporary file beside it, which is forced to disk and then renamed over the
// target. On any failure the old file stays byte for byte and FileFailure is thrown. A file
// or folder whose permission bits let no one write is refused, also for root; anything but a
// regular file is refused; a link is followed and stays a link, but a link to nothing is
// refused, so nothing is ever created through it (it may point anywhere).
void writeFileSafely(const QString &path, const QByteArray &bytes);

} // namespace platform
